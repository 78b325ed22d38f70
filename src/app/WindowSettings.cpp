// The "&Paramètres" menu of the main window: the Japanese character tables, the interface language
// and the settings dialog.

#include "app/ConfigWindow.h"
#include "app/Languages.h"
#include "app/Window.h"
#include "app/WindowDialogs.h"
#include "data/AppPath.h"
#include "data/Config.h"
#include "text_ui/TextManager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>

void Window::buildSettingsMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Paramètres"));

    actionJapanese = menu->addAction(tr("Caractères japonais"), this, &Window::jp_txt);
    actionJapanese->setObjectName(QStringLiteral("actionJapanese"));
    actionJapanese->setCheckable(true);
    actionJapanese->setChecked(Config::value(QLatin1String(Config::jp_txt), Config::jp_txtDefault).toBool());

    languageMenu = menu->addMenu(tr("&Langues"));
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    const QString lang = Config::value(QLatin1String(Config::lang)).toString();
    QAction *french = languageMenu->addAction(tr("Français (défaut)"));
    french->setData(QStringLiteral("fr"));
    french->setCheckable(true);
    french->setChecked(lang == QLatin1String("fr"));
    languageMenu->addSeparator();

    // Each entry is labelled in its own language, read from its file; the translator only reads.
    QTranslator translator;
    const QString dir = AppPath::dir() + QLatin1Char('/');
    for (const Languages::Entry &entry : Languages::list()) {
        (void)translator.load(dir + entry.fileName);
        QAction *action = languageMenu->addAction(translator.translate("Window", "Français"));
        action->setData(entry.code);
        action->setCheckable(true);
        action->setChecked(lang == entry.code);
    }
    connect(languageMenu, &QMenu::triggered, this, &Window::change_language);

    QAction *configuration = menu->addAction(tr("Configuration..."), this, &Window::config);
    configuration->setObjectName(QStringLiteral("actionConfig"));
}

void Window::jp_txt(bool checked)
{
    Config::setValue(QLatin1String(Config::jp_txt), checked);
    if (textManagerTool)
        textManagerTool->updateText();
    afficherScripts();
}

void Window::config()
{
    ConfigWindow dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's own box for the same setting: the toggle command does not run a second time.
    actionJapanese->setChecked(Config::value(QLatin1String(Config::jp_txt), Config::jp_txtDefault).toBool());
    // Its preview takes up the window colours too.
    if (textManagerTool)
        textManagerTool->updateText();
    afficherScripts();
}

void Window::change_language(QAction *action)
{
    Config::setValue(QLatin1String(Config::lang), action->data().toString());
    for (QAction *entry : languageMenu->actions())
        entry->setChecked(false);
    action->setChecked(true);
    showRestartInfo();
}

void Window::showRestartInfo()
{
    const char *title = QT_TR_NOOP("Paramètres modifiés");
    const char *text = QT_TR_NOOP("Relancez le programme pour que les paramètres prennent effet.");
    QString shownTitle = QString::fromUtf8(title), shownText = QString::fromUtf8(text);

    // The notice speaks the language chosen, not the one installed at start-up.
    const QString path = Languages::translationPath(Config::value(QLatin1String(Config::lang)).toString());
    QTranslator translator;
    if (!path.isEmpty() && translator.load(path)) {
        const QString translatedTitle = translator.translate("Window", title);
        const QString translatedText = translator.translate("Window", text);
        // A file without these texts keeps the French ones.
        if (!translatedTitle.isEmpty())
            shownTitle = translatedTitle;
        if (!translatedText.isEmpty())
            shownText = translatedText;
    }
    dialogs->information(this, shownTitle, shownText);
}
