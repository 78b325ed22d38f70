#include "models/KeyboardPlace.h"

#include <QApplication>
#include <QEvent>
#include <QHash>

namespace {
// The window last made active again, until the window system says so.
QPointer<QWidget> activating;

// The place each modal dialog open now found when it was shown, given back once it is hidden.
class ModalDialogWatch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        if (type == QEvent::Show) {
            if (widget->isWindow() && widget->isModal())
                places.insert(widget, KeyboardPlace::now());
        } else if (const auto it = places.find(widget); it != places.end()) {
            // Whatever its modality is by now: every dialog found modal when shown gives its place back.
            const KeyboardPlace place = *it;
            places.erase(it);
            place.giveBack(true);
        }
        return false;
    }

private:
    QHash<const QObject *, KeyboardPlace> places;
};
} // namespace

void KeyboardPlace::followModalDialogs()
{
    static QPointer<ModalDialogWatch> watch;
    if (watch || !qApp)
        return;
    watch = new ModalDialogWatch(qApp);
    qApp->installEventFilter(watch);
}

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

void KeyboardPlace::giveBack(bool dialogClosing) const
{
    greyed.refocus();
    // A window that still counts as active as the dialog over it closes loses that right after: it
    // is activated again all the same.
    if (!active.refocus() || !active.window->isVisible() ||
        (!dialogClosing && QApplication::activeWindow() == active.window))
        return;
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != active.window)
        return;
    activating = active.window;
    active.window->activateWindow();
}
