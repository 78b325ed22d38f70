#include "models/InputHold.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

// What waits in the queues: what the window system has already sent, what it still holds for the
// program (a round trip with it brings that in) and the events posted. Timers and socket notifiers
// are left for later: this is no step of its own.
void InputHold::dropQueuedInput()
{
    const QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    QCoreApplication::processEvents(flags);
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    if (platform && platform->hasCapability(QPlatformIntegration::SyncState)) {
        platform->sync();
        QCoreApplication::processEvents(flags);
    }
    QWindowSystemInterface::flushWindowSystemEvents(flags);
}

InputHold::InputHold(QWidget *window) : window(window), held(window->isEnabled())
{
    if (!held)
        return;
    keyboard = KeyboardPlace::now(window);
    window->setEnabled(false);
}

InputHold::~InputHold()
{
    if (!held || !window)
        return;
    // The input that came while the window showed it would take none reaches it still held, where
    // it is dropped, instead of acting once the window takes input again.
    dropQueuedInput();
    if (!window)
        return;
    window->setEnabled(true);
    // Disabling took the focus away, from this window and from those it owns.
    keyboard.giveBack();
}
