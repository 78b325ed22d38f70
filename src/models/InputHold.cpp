#include "models/InputHold.h"

InputHold::InputHold(QWidget *window) : window(window), held(window->isEnabled())
{
    if (!held)
        return;
    focus = window->focusWidget();
    window->setEnabled(false);
}

InputHold::~InputHold()
{
    if (!held || !window)
        return;
    window->setEnabled(true);
    // Disabling took the focus away; nothing could take it meanwhile.
    if (focus && !window->focusWidget())
        focus->setFocus(Qt::OtherFocusReason);
}
