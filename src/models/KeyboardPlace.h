#pragma once

#include <QPointer>
#include <QWidget>

// Where the keyboard is: the active window and the widget of it that has the keyboard. Disabling a
// window takes the keyboard from its widgets (and from the tool windows it owns), and a message box
// takes it while it is open, parented to a window that may not be the one the user typed in; neither
// gives it back, and a box that closes leaves no window active where there is no window manager.
// A step that does either takes the place before and gives it back once the windows take input again.
class KeyboardPlace
{
public:
    KeyboardPlace() = default;
    // The place now. A window given the keyboard back whose activation is still on its way counts as
    // the active one. `greyed`, a window about to be disabled, keeps the widget of its own that has
    // its focus as well, active or not.
    static KeyboardPlace now(QWidget *greyed = nullptr);

    // Each window's widget gets its focus back, unless another of that window took it meanwhile, and
    // the window that was active is made the active one again, unless it is gone, hidden, still
    // disabled or under another's modal dialog. A window still disabled is left as it is. With
    // `dialogClosing`, given back as a modal dialog closes, the window is activated again even while
    // it still counts as active: the dialog's closing takes that away right after.
    void giveBack(bool dialogClosing = false) const;

    // From now on, for the whole application: each modal dialog (a message box, a question, an
    // editor run modally) gives the keyboard back, once it closes, to the place it found when it
    // opened. Without a window manager nothing else would, and the next keys would reach no widget.
    // Made once; later calls do nothing.
    static void followModalDialogs();

private:
    struct Focus
    {
        QPointer<QWidget> window;
        QPointer<QWidget> widget;
        // Whether the window takes input again and the widget gets its focus back.
        bool refocus() const;
    };
    Focus active;
    Focus greyed;
};
