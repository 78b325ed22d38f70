#include "models/KeyboardPlace.h"

#include <QApplication>

namespace {
// The window last made active again, until the window system says so.
QPointer<QWidget> activating;
} // namespace

KeyboardPlace KeyboardPlace::now(QWidget *greyed)
{
    KeyboardPlace place;
    QWidget *window = QApplication::activeWindow();
    if (window)
        activating.clear();
    else if (activating && activating->isVisible())
        window = activating;
    if (window)
        place.active = {window, window->focusWidget()};
    if (greyed)
        place.greyed = {greyed, greyed->focusWidget()};
    return place;
}

bool KeyboardPlace::Focus::refocus() const
{
    if (!window || !window->isEnabled())
        return false;
    // A widget that the step gave the focus to keeps it. In a window that is not active, this only
    // marks the widget to get the keyboard once the window is.
    if (widget && !window->focusWidget() && widget->window() == window && widget->isVisibleTo(window) &&
        widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
    return true;
}

void KeyboardPlace::giveBack() const
{
    greyed.refocus();
    if (!active.refocus() || !active.window->isVisible() || QApplication::activeWindow() == active.window)
        return;
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != active.window)
        return;
    activating = active.window;
    active.window->activateWindow();
}
