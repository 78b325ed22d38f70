#pragma once

// For widget tests only (it needs QtWidgets and Qt's window system interface): input that waits in
// the program's queues until the program next lets events run, so that a test can make it wait
// behind a stretch of a step that lets no events run, as input from the user does.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace QueuedInput {

inline QPoint centreUnlessGiven(QWidget *widget, QPoint pos)
{
    return pos == QPoint(-1, -1) ? widget->rect().center() : pos;
}

// A press and a release of the left button at `pos` of `widget` (its centre by default), posted.
inline void click(QWidget *widget, QPoint pos = QPoint(-1, -1))
{
    const QPointF at = centreUnlessGiven(widget, pos);
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// A press and a release of `key` for `widget`, posted.
inline void key(QWidget *widget, int key, const QString &text = QString())
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// The same click, as the window system hands it over: queued for the widget's window.
inline void windowSystemClick(QWidget *widget, QPoint pos = QPoint(-1, -1))
{
    const QPointF at = centreUnlessGiven(widget, pos);
    QWindow *window = widget->window()->windowHandle();
    const QPointF local = widget->mapTo(widget->window(), at);
    const QPointF global = widget->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The same key, as the window system hands it over: queued for the window of `widget`, for the
// widget that has its focus.
inline void windowSystemKey(QWidget *widget, int key, const QString &text = QString())
{
    QWindow *window = widget->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyPress, key,
                                                                                         Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, QEvent::KeyRelease,
                                                                                         key, Qt::NoModifier, text);
}

// Lets the events run a few times, so that whatever input is still queued is delivered.
inline void deliver()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Input that keeps coming while a step runs, as from a user who goes on clicking or typing on a
// window the step holds: from its creation, at every event pass while `busy` is true, `queue` queues
// its input anew, and counts it. The input queued at the step's last event pass waits behind the
// stretch after it that lets no events run (a load's parts, textures and animation), to be
// delivered once the step is over.
class WhileBusy
{
public:
    WhileBusy(std::function<bool()> busy, std::function<void()> queue)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, busy = std::move(busy), queue = std::move(queue)] {
            if (!busy()) {
                if (m_count > 0)
                    m_timer.stop();
                return;
            }
            ++m_count;
            queue();
        });
        m_timer.start();
    }

    // How many times the input was queued while the step was busy.
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

} // namespace QueuedInput
