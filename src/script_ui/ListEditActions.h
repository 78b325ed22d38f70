#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QToolBar;
class QWidget;

// The edit actions the group list and the opcode list share: the same ten entries of actions() (the
// context menu shows them in that order), the same icons and shortcuts, the same four tool-bar
// buttons. Each list gives its own translated texts and connects the actions to its own slots.
class ListEditActions
{
public:
    // Where each action stands in the list's actions().
    enum Position {
        First = 0, // modify or rename
        Add = 1,
        Del = 2,
        Cut = 4,
        Copy = 5,
        Paste = 6,
        Up = 8,
        Down = 9,
    };

    struct Texts
    {
        QString first;
        QKeySequence firstShortcut;
        QString add, del, cut, copy, paste, up, down;
        // The status tips of the tool-bar buttons.
        QString addTip, delTip, upTip, downTip;
    };

    // Adds the actions to `list`, which owns them, and puts add, delete, a separator, up and down on
    // `toolBar`.
    static void addTo(QWidget *list, QToolBar *toolBar, const Texts &texts);
    // The action at `position` of the list's actions(), null past the end.
    static QAction *at(const QWidget *list, int position);
    // Turns every action of `list`, its tool bar and its context menu on or off.
    static void enable(QWidget *list, QToolBar *toolBar, bool enabled);
};
