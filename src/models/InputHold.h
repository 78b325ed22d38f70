#pragma once

#include "models/KeyboardPlace.h"

#include <QPointer>
#include <QWidget>

// While a step lets events run (a preview load, a picker being built or run), a window takes no
// input and its widgets show it; afterwards the keyboard is back where it was (KeyboardPlace), on the
// widget of this window that had its focus and on the one that had the keyboard, in whichever window,
// which is made the active one again (a message box shown during the step may have left none active).
// Input that reached the window meanwhile, also where the step let no events run for it and it
// still waits in the queues when the step ends, is dropped: the window takes input again only once
// that input has been delivered to it held. A window already kept from input is left to whoever
// did it.
class InputHold
{
public:
    explicit InputHold(QWidget *window);
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // Delivers the input that waits in the queues, which the windows that take none drop: whoever
    // keeps a window from input by other means calls it before giving the window input back.
    static void dropQueuedInput();

private:
    QPointer<QWidget> window;
    KeyboardPlace keyboard;
    bool held;
};
