#pragma once

// For widget tests only (it needs QtWidgets): the main window with its dialogs answered by a
// ScriptedDialogs, and small helpers to reach its rows and actions.

#include "app/Window.h"
#include "data/Config.h"
#include "data/Data.h"
#include "support/ArchiveFixture.h"
#include "support/LgpBuilder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempAppDir.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace WindowFixture {

// What each window test starts from: a program folder of its own (settings, translations), a scratch
// folder for its files, no game install and no field names; stop() puts everything back.
class Environment
{
public:
    bool start()
    {
        m_app = std::make_unique<TempAppDir>();
        m_dir = std::make_unique<QTemporaryDir>();
        Data::ff7DataPathCache = QStringLiteral("");
        Data::ff7AppPathCache = QStringLiteral("");
        Data::fieldNames.clear();
        return m_dir->isValid();
    }
    void stop()
    {
        Config::remove();
        m_dir.reset();
        m_app.reset();
        Data::fieldNames.clear();
        Data::ff7DataPathCache = QString();
        Data::ff7AppPathCache = QString();
    }
    QString dir() const { return m_dir->path(); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString appDir() const { return m_app->path(); }
    QString appPath(const QString &name) const { return m_app->filePath(name); }

private:
    std::unique_ptr<TempAppDir> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A new main window whose message boxes and file dialogs go to `dialogs`.
inline std::unique_ptr<Window> window(ScriptedDialogs *&dialogs, bool show = true)
{
    auto w = std::make_unique<Window>();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    w->setDialogs(std::move(scripted));
    if (show) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
    }
    return w;
}

// A window on the LGP archive written at `file`, of PC fields given by name and number of empty
// groups, its first field in list order shown.
inline std::unique_ptr<Window> openLgp(ScriptedDialogs *&dialogs, const QString &file,
                                       const QList<QPair<QByteArray, int>> &fields)
{
    LgpBuilder lgp;
    for (const auto &f : fields)
        lgp.addEntry(f.first, ArchiveFixture::pcField(f.second));
    ArchiveFixture::writeFile(file, lgp.build());
    auto w = window(dialogs);
    w->ouvrir(file, false);
    return w;
}

inline QAction *action(const Window *w, const char *name)
{
    return w->findChild<QAction *>(QLatin1String(name));
}

// The enabled state an action keeps while it is hidden (a hidden action reads as disabled).
inline bool enabledWhenShown(QAction *action)
{
    const bool visible = action->isVisible();
    action->setVisible(true);
    const bool enabled = action->isEnabled();
    action->setVisible(visible);
    return enabled;
}

// The field-list row named `name`, or null.
inline QTreeWidgetItem *row(const Window *w, const QString &name)
{
    const QList<QTreeWidgetItem *> found = w->getFieldList()->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Shows the field of row `name`; false when there is no such row or it does not open.
inline bool show(Window *w, const QString &name)
{
    QTreeWidgetItem *item = row(w, name);
    if (!item)
        return false;
    w->getFieldList()->setCurrentItem(item);
    return w->getField() != nullptr;
}

} // namespace WindowFixture
