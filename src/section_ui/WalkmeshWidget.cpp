/*
 * Draws the walkmesh and three axes with fixed-function OpenGL. Slider slots, the wheel and the
 * middle button change only the stored angles and zoom and ask for a repaint; paintGL then
 * rebuilds the whole transformation from them. The projection stays the identity set in
 * initializeGL, so what ends up outside -1 to 1 on an axis is clipped.
 */
#include "section_ui/WalkmeshWidget.h"

#include "model/WalkmeshData.h"
#include "section_ui/OpenGLSupport.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// One OpenGL unit is 4096 walkmesh units.
constexpr float Unit = 1.0f / 4096.0f;
// The angles are kept within 16 whole turns.
constexpr qint64 FullRange = 5760;
// Wheel notches that double the picture's size.
constexpr double NotchesPerDoubling = 10.0;

struct Axis
{
    float end[3];
    float color[3];
};

// X blue, Y green, Z red; the negative halves darker.
constexpr Axis Axes[6] = {
    {{1, 0, 0}, {0, 0, 1}},     {{-1, 0, 0}, {0, 0, 0.5f}}, {{0, 1, 0}, {0, 1, 0}},
    {{0, -1, 0}, {0, 0.5f, 0}}, {{0, 0, 1}, {1, 0, 0}},     {{0, 0, -1}, {0.5f, 0, 0}},
};

} // namespace

WalkmeshWidget::WalkmeshWidget(WalkmeshData *walkmesh, QWidget *parent) : QOpenGLWidget(parent), walkmesh(walkmesh)
{
    setFixedSize(640, 480);
}

WalkmeshWidget::~WalkmeshWidget() = default;

// Only the distance from homeZoom counts: 10 notches above it give 2, 10 below give 0.5. The
// bounds keep the result between 2^-40 and 2^40.
double WalkmeshWidget::zoomScale() const
{
    // Bounded so that a long spin of the wheel cannot make the scale infinite or zero.
    return std::exp2(std::clamp(zoom - homeZoom, -400.0, 400.0) / NotchesPerDoubling);
}

void WalkmeshWidget::setRotation(float &rotation, int angle)
{
    // Into 0..5760 as adding or taking away whole ranges would: -5760 gives 0, 11520 gives 5760.
    qint64 value = angle;
    if (value < 0) {
        // The remainder keeps the sign of the value: -90 stays -90 and becomes 5670 once the range
        // is added.
        value %= FullRange;
        if (value < 0)
            value += FullRange;
    } else if (value > FullRange) {
        // Taking 1 away and adding it back keeps 5760 itself reachable: 5761 gives 1, while 11520
        // does not drop to 0.
        value = (value - 1) % FullRange + 1;
    }
    // An unchanged angle causes no repaint.
    if (float(value) == rotation)
        return;
    rotation = float(value);
    update();
}

void WalkmeshWidget::setXRotation(int angle)
{
    setRotation(xRot, angle);
}

void WalkmeshWidget::setYRotation(int angle)
{
    setRotation(yRot, angle);
}

void WalkmeshWidget::setZRotation(int angle)
{
    setRotation(zRot, angle);
}

void WalkmeshWidget::setZoom(int value)
{
    zoom = double(value) / 4096.0;
}

void WalkmeshWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        zoom = -35.0;
        // Moving both values together makes their difference 0, which brings the scale back to 1.
        homeZoom = zoom;
        update();
    }
}

void WalkmeshWidget::wheelEvent(QWheelEvent *event)
{
    zoom += double(OpenGLSupport::wheelDelta(event) / 120);
    update();
}

// The GL calls here act on whichever context is current, so each GL method checks first that it is
// this widget's own.
bool WalkmeshWidget::contextIsCurrent() const
{
    return context() != nullptr && QOpenGLContext::currentContext() == context();
}

void WalkmeshWidget::initializeGL()
{
    if (!contextIsCurrent())
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    // Triangles are drawn as outlines, which gives the wire frame.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void WalkmeshWidget::resizeGL(int width, int height)
{
    if (!contextIsCurrent())
        return;
    glViewport(0, 0, width, height);
}

void WalkmeshWidget::paintGL()
{
    if (!contextIsCurrent())
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL applies the last call to a vertex first: scaling, then the turns about Z, Y and X.
    // Another order would give a different picture for the same angles.
    glRotatef(xRot, 1, 0, 0);
    glRotatef(yRot, 0, 1, 0);
    glRotatef(zRot, 0, 0, 1);
    const double scale = zoomScale();
    glScaled(scale, scale, scale);

    glBegin(GL_LINES);
    for (const Axis &axis : Axes) {
        glColor3f(axis.color[0], axis.color[1], axis.color[2]);
        glVertex3f(0, 0, 0);
        glVertex3f(axis.end[0], axis.end[1], axis.end[2]);
    }
    glEnd();

    // The axes are already drawn, so they show even without a walkmesh.
    if (!walkmesh->isOpen())
        return;
    glBegin(GL_TRIANGLES);
    for (const Triangle &triangle : walkmesh->triangles) {
        for (const WalkmeshVertex &v : triangle.vertices) {
            glColor3ub(255, 255, 255);
            // A coordinate of 4096 lands at 1.0, the tip of an axis, and -2048 at -0.5.
            glVertex3f(v.x * Unit, v.y * Unit, v.z * Unit);
        }
    }
    glEnd();
}
