/*
 * Gives a list widget its editing actions and puts four of them on a tool bar. addTo() builds them
 * in a fixed order, at() finds one again by its position in that order, and enable() switches them
 * together with the tool bar and context menu. No state is kept here: the widget's own action list
 * is the only record.
 */
#include "script_ui/ListEditActions.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QWidget>

void ListEditActions::addTo(QWidget *list, QToolBar *toolBar, const Texts &texts)
{
    auto makeAction = [list](const QString &iconPath, const QString &text, const QKeySequence &shortcut) {
        QAction *action = iconPath.isEmpty() ? new QAction(text, list) : new QAction(QIcon(iconPath), text, list);
        action->setShortcut(shortcut);
        // Limits a shortcut to the list that has the focus, so several lists in one window can
        // share keys such as Ctrl+C without ambiguity.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return action;
    };
    auto makeSeparator = [list] {
        auto *separator = new QAction(list);
        separator->setSeparator(true);
        return separator;
    };
    QAction *firstAction = makeAction(QString(), texts.first, texts.firstShortcut);
    QAction *addAction =
        makeAction(QStringLiteral(":/images/plus.png"), texts.add, QKeySequence(QStringLiteral("Ctrl++")));
    QAction *delAction = makeAction(QStringLiteral(":/images/minus.png"), texts.del, QKeySequence(Qt::Key_Delete));
    QAction *separator1 = makeSeparator();
    QAction *cutAction =
        makeAction(QStringLiteral(":/images/cut.png"), texts.cut, QKeySequence(QStringLiteral("Ctrl+X")));
    QAction *copyAction =
        makeAction(QStringLiteral(":/images/copy.png"), texts.copy, QKeySequence(QStringLiteral("Ctrl+C")));
    QAction *pasteAction =
        makeAction(QStringLiteral(":/images/paste.png"), texts.paste, QKeySequence(QStringLiteral("Ctrl+V")));
    QAction *separator2 = makeSeparator();
    QAction *upAction =
        makeAction(QStringLiteral(":/images/up.png"), texts.up, QKeySequence(QStringLiteral("Shift+Up")));
    QAction *downAction =
        makeAction(QStringLiteral(":/images/down.png"), texts.down, QKeySequence(QStringLiteral("Shift+Down")));
    // This order is what at() relies on, and separators count too: they take positions 3 and 7, so
    // cut is 4 and up is 8. An action put on the list earlier would shift them all.
    list->addActions({firstAction, addAction, delAction, separator1, cutAction, copyAction, pasteAction, separator2,
                      upAction, downAction});

    toolBar->setIconSize(QSize(14, 14));
    toolBar->addAction(addAction);
    addAction->setStatusTip(texts.addTip);
    toolBar->addAction(delAction);
    delAction->setStatusTip(texts.delTip);
    toolBar->addSeparator();
    toolBar->addAction(upAction);
    upAction->setStatusTip(texts.upTip);
    toolBar->addAction(downAction);
    downAction->setStatusTip(texts.downTip);
}

QAction *ListEditActions::at(const QWidget *list, int position)
{
    const QList<QAction *> actions = list->actions();
    return position >= 0 && position < actions.size() ? actions.at(position) : nullptr;
}

void ListEditActions::enable(QWidget *list, QToolBar *toolBar, bool enabled)
{
    toolBar->setEnabled(enabled);
    for (QAction *action : list->actions())
        action->setEnabled(enabled);
    // Qt builds the context menu from the widget's actions under this policy; without it a
    // right-click opens no menu on the list.
    list->setContextMenuPolicy(enabled ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}
