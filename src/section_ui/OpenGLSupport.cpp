#include "section_ui/OpenGLSupport.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

namespace OpenGLSupport {

int wheelDelta(const QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    return qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
}

bool canDraw()
{
    // An OpenGL widget needs both OpenGL and a platform that composes widgets through it; where
    // the second is missing (the offscreen platform, even with a display's GLX at hand) showing one
    // crashes inside the toolkit.
    if (QGuiApplication::instance() == nullptr)
        return false;
    const QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    if (platform == nullptr || !platform->hasCapability(QPlatformIntegration::OpenGL) ||
        !platform->hasCapability(QPlatformIntegration::RhiBasedRendering))
        return false;

    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create() || context.isOpenGLES())
        return false;
    const QSurfaceFormat format = context.format();
    if (format.profile() == QSurfaceFormat::CoreProfile)
        return false;
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    context.doneCurrent();
    return true;
}

} // namespace OpenGLSupport
