#pragma once

// Whether the OpenGL views can draw here: a context of the application's default format can be
// made current, and it offers the fixed-function pipeline (a compatibility profile, or a version
// before profiles existed). Where not, the views are not made and their place stays empty.
namespace OpenGLSupport {

bool canDraw();

} // namespace OpenGLSupport
