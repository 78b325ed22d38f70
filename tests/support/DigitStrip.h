#pragma once

#include <QImage>

// Draws the digit strip of the opcode tree's position badges, ":/images/chiffres.png": the
// digits 0 to 9 from left to right, each in a 5 x 9 cell, grey strokes with a near-black shade on
// a transparent background. The committed image is this drawing; a test compares the two, and
// setting CORVANE_WRITE_DIGIT_STRIP to a file name makes that test write the drawing there.
namespace DigitStrip {

QColor strokeColor();
QColor shadeColor();
QImage draw();

} // namespace DigitStrip
