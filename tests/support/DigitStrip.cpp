/*
 * Draws ten digits pixel by pixel from a table of stroke patterns, each with a shade that is the
 * same pattern moved one pixel right and down. The colours come from the two public functions, so
 * a caller can compare pixels with the very values used here.
 */
#include "support/DigitStrip.h"

#include <QPainter>

namespace {

// 4 x 8 strokes per digit; the shade falls one pixel right and down, filling the 5 x 9 cell.
const char *const glyphs[10][8] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {".#..", "##..", ".#..", ".#..", ".#..", ".#..", ".#..", "###."},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "#...", "####"},
    {"###.", "...#", "...#", ".##.", "...#", "...#", "...#", "###."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#.", "..#."},
    {"####", "#...", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", "#..#", ".##."},
    {"####", "...#", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", "#..#", ".###", "...#", "...#", ".##."},
};

// The range tests come first because the drawing loop asks for x or y of -1, 4 and 8, which lie
// outside the table; those count as no stroke.
bool stroke(int digit, int x, int y)
{
    return x >= 0 && x < 4 && y >= 0 && y < 8 && glyphs[digit][y][x] == '#';
}

} // namespace

namespace DigitStrip {

QColor strokeColor()
{
    return QColor(119, 119, 119);
}

QColor shadeColor()
{
    return QColor(8, 8, 8);
}

QImage draw()
{
    QImage strip(50, 9, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int digit = 0; digit < 10; ++digit) {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 5; ++x) {
                // A stroke wins over a shade. In digit 0, pixel (3, 1) is a stroke although (2, 0)
                // would shade it, while (2, 1) is empty and takes the shade of (1, 0).
                if (stroke(digit, x, y))
                    painter.fillRect(5 * digit + x, y, 1, 1, strokeColor());
                else if (stroke(digit, x - 1, y - 1))
                    painter.fillRect(5 * digit + x, y, 1, 1, shadeColor());
            }
        }
    }
    // Closes the painter before the strip is returned, so no painting is still active on the image
    // handed out.
    painter.end();
    return strip;
}

} // namespace DigitStrip
