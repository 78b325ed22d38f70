#pragma once

class QWheelEvent;

// Whether the OpenGL views can draw here: a context of the application's default format can be
// made current, and it offers the fixed-function pipeline (a compatibility profile, or a version
// before profiles existed). Where not, the views are not made and their place stays empty.
namespace OpenGLSupport {

bool canDraw();

// The wheel's turn in eighths of a degree, along whichever axis the event carries it: a horizontal
// wheel, or a touchpad swiped sideways, turns the views as a vertical wheel does.
int wheelDelta(const QWheelEvent *event);

} // namespace OpenGLSupport
