#pragma once

// For the tests of the OpenGL views only (it needs corvane_ui): a case that draws, or that needs the
// views to exist, starts with CORVANE_NEED_OPENGL(). The tests' display gives a context with the
// fixed-function pipeline (xvfb-run with Mesa), so a context that cannot be made there is a fault
// and the case fails, never passes unseen. A person who runs the tests without OpenGL on purpose
// sets CORVANE_TEST_NO_OPENGL=1, and those cases are skipped instead.

#include "section_ui/OpenGLSupport.h"

#include <QTest>

namespace OpenGLTest {

inline bool leftOut()
{
    return qEnvironmentVariableIntValue("CORVANE_TEST_NO_OPENGL") == 1;
}

} // namespace OpenGLTest

#define CORVANE_NEED_OPENGL()                                                                                          \
    do {                                                                                                               \
        if (OpenGLTest::leftOut())                                                                                     \
            QSKIP("CORVANE_TEST_NO_OPENGL=1: the cases that need OpenGL are left out");                                \
        if (!OpenGLSupport::canDraw())                                                                                 \
            QFAIL("no OpenGL context with the fixed-function pipeline here (CORVANE_TEST_NO_OPENGL=1 leaves out the "  \
                  "cases that need one)");                                                                             \
    } while (false)
