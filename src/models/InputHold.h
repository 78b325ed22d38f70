#pragma once

#include <QPointer>
#include <QWidget>

// While a step lets events run (a preview load, a picker being built or run), a window takes no
// input and its widgets show it; the widget that had its keyboard focus gets it back afterwards.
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
    QPointer<QWidget> focus;
    bool held;
};
