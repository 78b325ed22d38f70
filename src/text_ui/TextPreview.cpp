/*
 * Draws the bytes of a text as a dialog box on a 320 by 224 picture. It walks the codes twice:
 * layoutText goes through the whole text to find the box size and the start of each page, and
 * drawTextArea draws the current page at each paint. Both walks must give a code the same width,
 * or the glyphs no longer fit the box. The font, the names, the blink state and the timer are
 * static and shared by the previews, so drawTextArea resets the drawing state before it uses it.
 * When there is a current window, its record gives the box its place and size, and the mouse can
 * drag it.
 */
#include "text_ui/TextPreview.h"

#include "codec/FF7Text.h"
#include "data/Config.h"
#include "data/Data.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

// The images live in a static library, whose registration the linker would otherwise drop.
static void initPreviewResources()
{
    // Stands in a function outside any namespace, because the macro declares a global function and
    // does not work inside one.
    Q_INIT_RESOURCE(resources);
}

namespace {

constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 224;
// The box stays this far inside the preview; the bottom limit is one pixel inside.
constexpr int RightLimit = 312;
constexpr int BottomLimit = 223;
constexpr int Margin = 8;
// Layout's box limits, two pixels past the preview on purpose: the game's own box can be so big.
constexpr int MaxBoxWidth = 322;
constexpr int MaxBoxHeight = 226;
constexpr int LineHeight = 16;
constexpr int CellSize = 12;
constexpr int CellsPerRow = 21;
// The advance of a glyph in spaced mode. The spaced widths 130 and 52 used below are ten and four
// times this.
constexpr int FixedAdvance = 13;
// Mark of a record that stands for no window. currentWindow returns it, and callers test it before
// they use the position or size.
constexpr quint8 NoWindow = 0xFF;

// The two western glyphs drawn for the codes 0xE2 to 0xE4.
constexpr quint8 glyphPairs[3][2] = {{0x0C, 0x00}, {0x0E, 0x02}, {0xA9, 0x02}};

// Where char is signed, a byte such as 0xFF would read as -1 and fail the comparisons with codes.
// The position must lie inside the array.
inline quint8 byteAt(const QByteArray &bytes, qsizetype pos)
{
    return quint8(bytes.at(pos));
}

// Bytes that the code at `pos` takes with its arguments, or 0 when they run past the end.
int codeSize(const QByteArray &text, qsizetype pos)
{
    const quint8 c = byteAt(text, pos);
    if (c < 0xFA || c == 0xFF)
        return 1;
    if (pos + 1 >= text.size())
        return 0;
    int size = 2;
    if (c == 0xFE) {
        // The byte after 0xFE decides the length: FE DD takes 3 bytes, FE E2 takes 6, any other
        // pair 2. A text that ends right after FE DD gives 0, and both walks stop there instead of
        // reading past the end.
        const quint8 a = byteAt(text, pos + 1);
        size = a == 0xDD ? 3 : a == 0xE2 ? 6 : 2;
    }
    return pos + size <= text.size() ? size : 0;
}

bool endsPage(quint8 c)
{
    return c == 0xFF || c == 0xE8 || c == 0xE9;
}

QRgb settingColor(const char *key, QRgb defaultValue)
{
    return Config::colorValue(QString::fromLatin1(key), defaultValue);
}

} // namespace

// An indexed image: setFontColor recolours it by changing its colour table, without touching the
// pixels.
QImage TextPreview::fontImage;
// Letter, shadow, transparent; grey, blue, red, purple, green, cyan, yellow, white.
const QVector<QRgb> TextPreview::fontColors[8] = {
    {qRgb(0x6A, 0x6A, 0x6A), qRgb(0x08, 0x08, 0x08), 0}, {qRgb(0x00, 0x62, 0xBD), qRgb(0x00, 0x08, 0x18), 0},
    {qRgb(0xBD, 0x00, 0x00), qRgb(0x18, 0x00, 0x00), 0}, {qRgb(0xE6, 0x00, 0xE6), qRgb(0x20, 0x00, 0x20), 0},
    {qRgb(0x5A, 0xE6, 0x7B), qRgb(0x08, 0x20, 0x10), 0}, {qRgb(0x00, 0xE6, 0xE6), qRgb(0x00, 0x20, 0x20), 0},
    {qRgb(0xE6, 0xE6, 0x00), qRgb(0x20, 0x20, 0x00), 0}, {qRgb(0xE6, 0xE6, 0xE6), qRgb(0x20, 0x20, 0x20), 0},
};
// Nine character names, then the three party members, in the order of the codes from 0xEA. An
// empty list also means that no preview has loaded the shared data yet.
QList<QByteArray> TextPreview::names;
int TextPreview::namesWidth[12] = {};
bool TextPreview::blink = true;
int TextPreview::multicolourStep = 0;
// The colour of the next letter while the multicolour effect is on, or -1 when it is off.
int TextPreview::multicolour = -1;
int TextPreview::fontColor = 7;

TextPreview::TextPreview(QWidget *parent) : QWidget(parent)
{
    // Gives the count of pages its first entry, so the preview has one page before any text is
    // set.
    pagePos.append(0);
    connect(timer(), &QTimer::timeout, this, &TextPreview::animate);
    setFixedSize(PreviewWidth, PreviewHeight);
    clearText();

    // Filled once for the process: later previews reuse the font, the names and their widths.
    if (!names.isEmpty())
        return;
    initPreviewResources();
    // The first preview loads what every preview shares; a sheet that does not load is not retried.
    fontImage = QImage(QStringLiteral(":/images/font.png"));
    QStringList charNames = Data::charNames;
    // Ensures that the indexes 9 to 11 exist even when the character list is shorter than
    // expected.
    while (charNames.size() < 12)
        charNames.append(QString());
    charNames[9] = tr("Membre 1");
    charNames[10] = tr("Membre 2");
    charNames[11] = tr("Membre 3");
    // The names codes show western names whatever table the user chose.
    for (int i = 0; i < 12; ++i) {
        FF7Text name;
        name.setText(charNames.at(i), false);
        names.append(name.getData());
        namesWidth[i] = nameWidth(names.last());
    }
}

TextPreview::~TextPreview() = default;

QTimer *TextPreview::timer()
{
    // A static QObject would outlive the application object; this one goes with it.
    static QPointer<QTimer> shared;
    // The pointer turns null by itself if the timer is deleted with the application object. The
    // application must exist at the first call, since it becomes the parent.
    if (shared.isNull()) {
        shared = new QTimer(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, shared.data(), &QTimer::stop);
    }
    return shared.data();
}

void TextPreview::setText(const QByteArray &textData, bool resetPage)
{
    text = textData;
    // Without a reset the page index is kept even if the new text has fewer pages; drawTextArea
    // then starts from the beginning of the text.
    if (resetPage)
        currentPage = 0;
    layoutText();
}

void TextPreview::clearText()
{
    text.clear();
    maxW = 0;
    maxH = 0;
}

void TextPreview::prevPage()
{
    if (currentPage > 0) {
        --currentPage;
        update();
    }
}

void TextPreview::nextPage()
{
    if (currentPage + 1 < pageCount()) {
        ++currentPage;
        update();
    }
}

int TextPreview::currentPageNumber() const
{
    // The index counts from 0 and the number shown from 1; 0 means that there is no page.
    return pagePos.isEmpty() ? 0 : currentPage + 1;
}

int TextPreview::pageCount() const
{
    return int(pagePos.size());
}

void TextPreview::setWindows(const QList<TextWindow> &windows, bool update)
{
    this->windows = windows;
    // Keeps the selected window when it still exists: with index 2 and a new list of two windows
    // it becomes 1. The inner qMax holds the upper bound at 0 for an empty list.
    currentWin = qBound(0, currentWin, qMax(0, winCount() - 1));
    // The parameter hides the method of the same name, hence the explicit this.
    if (update)
        this->update();
}

void TextPreview::clearWindows()
{
    windows.clear();
}

void TextPreview::resetCurrentWin()
{
    currentWin = 0;
}

void TextPreview::prevWin()
{
    if (currentWin > 0) {
        --currentWin;
        update();
    }
}

void TextPreview::nextWin()
{
    if (currentWin + 1 < winCount()) {
        ++currentWin;
        update();
    }
}

int TextPreview::currentWinNumber() const
{
    return windows.isEmpty() ? 0 : currentWin + 1;
}

int TextPreview::winCount() const
{
    return int(windows.size());
}

TextWindow TextPreview::currentWindow() const
{
    // Checks the index itself, so an empty list is answered by a record marked NoWindow. The
    // result is a copy: a change must be written back into the list.
    if (currentWin >= 0 && currentWin < windows.size())
        return windows.at(currentWin);
    TextWindow none;
    none.mark = NoWindow;
    return none;
}

QPoint TextPreview::clampedWinPos(const TextWindow &window) const
{
    int px = window.x, py = window.y;
    // The right and bottom limits come first and the margin last, so the margin wins for a box
    // that is too big. At x = 300 a box 100 wide moves to 212; one 322 wide would get -10 and ends
    // at 8.
    if (px + maxW > RightLimit)
        px = RightLimit - maxW;
    if (py + maxH > BottomLimit)
        py = BottomLimit - maxH;
    return QPoint(qMax(px, Margin), qMax(py, Margin));
}

void TextPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TextWindow window = currentWindow();
    if (window.mark == NoWindow) {
        acceptMove = false;
        return;
    }
    // The hit test uses the place where the box is drawn, which can differ from the position in
    // the record.
    const QPoint corner = clampedWinPos(window);
    const QPoint pos = event->position().toPoint();
    acceptMove = QRect(corner, QSize(maxW, maxH)).contains(pos);
    if (acceptMove) {
        moveStartPosition = pos;
        setCursor(Qt::ClosedHandCursor);
    }
}

void TextPreview::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag that began inside the box, with the left button held.
    if (!acceptMove || !(event->buttons() & Qt::LeftButton))
        return;
    TextWindow window = currentWindow();
    if (window.mark == NoWindow)
        return;
    const QPoint pos = event->position().toPoint();
    // Applies the limits of clampedWinPos to one axis. With x at 200 and a box 100 wide, a move of
    // 20 to the right gives 220, which is cut to 212.
    const auto fit = [](int value, int size, int limit) {
        value = qint16(qMax(value, 0));
        if (value + size > limit)
            value = limit - size;
        return qMax(value, Margin);
    };
    const int nx = fit(window.x + pos.x() - moveStartPosition.x(), maxW, RightLimit);
    const int ny = fit(window.y + pos.y() - moveStartPosition.y(), maxH, BottomLimit);
    // Sent before the record is changed: a slot called directly still reads the former position
    // from currentWindow.
    emit positionChanged(QPoint(nx, ny));
    // Each event carries on from the last one; without this the whole distance would be added
    // again at every move.
    moveStartPosition = pos;
    window.x = qint16(nx);
    window.y = qint16(ny);
    // The index is valid here, since one out of range gave a NoWindow record and returned above.
    windows[currentWin] = window;
    update();
}

void TextPreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (acceptMove) {
        acceptMove = false;
        unsetCursor();
    }
}

int TextPreview::nameWidth(const QByteArray &name)
{
    int width = 0;
    for (const char byte : name) {
        const quint8 c = quint8(byte);
        // Only bytes that are plain glyphs in the western table count; higher ones, such as the
        // end byte 0xFF, add no width.
        if (c <= 0xDF)
            width += glyphWidth(0, c, false);
    }
    return width;
}

int TextPreview::glyphWidth(quint8 table, quint8 code, bool spaced)
{
    if (spaced)
        return FixedAdvance;
    // One byte packs two widths: the low five bits are the advance and the top three the empty
    // columns before the glyph. An entry of 0x4A gives 10 + 2 = 12 pixels.
    const quint8 entry = charWidth[table][code];
    return (entry & 0x1F) + (entry >> 5);
}

void TextPreview::layoutText()
{
    maxW = 0;
    maxH = 0;
    pagePos.clear();
    pagePos.append(0);
    // Read at each layout, so a change of this setting shows as soon as the text is laid out
    // again.
    const bool jp = Config::value(Config::jp_txt, Config::jp_txtDefault).toBool();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    // Drawing starts at x = 8, y = 6. The width starts at 18, which leaves 10 pixels on the right,
    // and the height at 22, one line of 16 below the top 6. Glyphs adding up to 50 pixels make a
    // box 68 wide.
    int x = 18, h = 22;
    bool spaced = false;

    while (pos < size && byteAt(text, pos) != 0xFF) {
        const int bytes = codeSize(text, pos);
        if (bytes == 0)
            break;
        const quint8 c = byteAt(text, pos);
        const quint8 a = bytes > 1 ? byteAt(text, pos + 1) : 0;
        // In the Japanese table every code up to 0xE6 is a glyph. In the western one 0xE0 to 0xE4
        // are not, and fall to the next branches. The order of the chain matters, as each test
        // relies on the lower codes being gone.
        if (c <= 0xE6 && (jp || c <= 0xDF || c >= 0xE5)) {
            x += glyphWidth(jp ? 1 : 0, c, spaced);
        } else if (c == 0xE0) {
            x += spaced ? 130 : 30;
        } else if (c == 0xE1) {
            x += spaced ? 52 : 12;
        } else if (c <= 0xE4) {
            const quint8 *pair = glyphPairs[c - 0xE2];
            x += spaced ? 2 * FixedAdvance : glyphWidth(0, pair[0], false) + glyphWidth(0, pair[1], false);
        } else if (c == 0xE7) {
            // Keeps the widest line so far; the last line is counted after the loop.
            maxW = qMax(maxW, x);
            h += LineHeight;
            x = 18;
        } else if (c == 0xE8 || c == 0xE9) {
            maxH = qMax(maxH, h);
            maxW = qMax(maxW, x);
            // The next page starts after the break byte, so drawTextArea never meets the break
            // that opened its page.
            pagePos.append(int(pos + 1));
            x = 18;
            h = 22;
        } else if (c <= 0xF5) {
            const int k = c - 0xEA;
            if (k < names.size())
                x += spaced ? FixedAdvance * int(names.at(k).size()) : namesWidth[k];
        } else if (c <= 0xF9) {
            // A key icon is 16 pixels wide and is followed by a gap of one.
            x += 17;
        } else if (c == 0xFA) {
            if (jp)
                x += glyphWidth(2, a, spaced);
            else if (a <= 0xD1)
                x += spaced ? FixedAdvance : 1;
        } else if (c <= 0xFD) {
            // The codes 0xFB to 0xFD select the glyph tables 3 to 5.
            if (jp)
                x += glyphWidth(c - 0xF8, a, spaced);
        } else if (a <= 0xD1) {
            if (jp)
                x += glyphWidth(6, a, spaced);
        } else if (a == 0xDE || a == 0xDF || a == 0xE1) {
            if (a == 0xE1)
                x += spaced ? 52 : 12;
            x += jp ? glyphWidth(1, 0x33, spaced) : glyphWidth(0, 0x10, spaced);
        } else if (a == 0xE9) {
            spaced = !spaced;
        }
        pos += bytes;
    }
    // The last page has no break after it, so its size is added here. The box fits the largest
    // page, not the current one, and an empty text still gives 18 by 22.
    maxH = qMin(qMax(maxH, h), MaxBoxHeight);
    maxW = qMin(qMax(maxW, x), MaxBoxWidth);
    update();
}

// Draws the current page and returns true when it holds a blinking or multicolour code, which
// tells paintEvent whether the timer is needed.
bool TextPreview::drawTextArea(QPainter *painter)
{
    if (text.isEmpty())
        return false;
    const bool jp = Config::value(Config::jp_txt, Config::jp_txtDefault).toBool();
    const TextWindow window = currentWindow();
    // Cleared at each paint: a page may end with spaced or multicolour text still switched on.
    spacedCharacters = false;
    multicolour = -1;
    if (window.mark != NoWindow) {
        // From here on the coordinates count from the corner of the box, not of the preview.
        painter->translate(clampedWinPos(window));
        // The record comes from a script: its box never grows past the preview.
        maxW = qMin<int>(window.w, PreviewWidth);
        maxH = qMin<int>(window.h, PreviewHeight);
    }
    drawWindow(painter, maxW, maxH, settingColor(Config::windowColorTopLeft, Config::windowColorTopLeftDefault),
               settingColor(Config::windowColorTopRight, Config::windowColorTopRightDefault),
               settingColor(Config::windowColorBottomLeft, Config::windowColorBottomLeftDefault),
               settingColor(Config::windowColorBottomRight, Config::windowColorBottomRightDefault));
    setFontColor(7, false);

    int x = 8, y = 6;
    bool blinking = false, animated = false;
    int savedColor = fontColor;
    const qsizetype size = text.size();
    // The page index is checked because setText can keep one that the new text no longer has.
    qsizetype pos = currentPage >= 0 && currentPage < pagePos.size() ? pagePos.at(currentPage) : 0;

    while (pos < size && !endsPage(byteAt(text, pos))) {
        const int bytes = codeSize(text, pos);
        if (bytes == 0)
            break;
        const quint8 c = byteAt(text, pos);
        const quint8 a = bytes > 1 ? byteAt(text, pos + 1) : 0;
        const bool grey = blinking && !blink;
        // The code and its first argument are already read, so no branch below has to move the
        // position.
        pos += bytes;
        if (c <= 0xE6 && (jp || c <= 0xDF || c >= 0xE5)) {
            drawLetter(x, y, c, painter, jp ? 1 : 0);
        } else if (c == 0xE0) {
            x += spacedCharacters ? 130 : 30;
        } else if (c == 0xE1) {
            x += spacedCharacters ? 52 : 12;
        } else if (c <= 0xE4) {
            drawLetter(x, y, glyphPairs[c - 0xE2][0], painter, 0);
            drawLetter(x, y, glyphPairs[c - 0xE2][1], painter, 0);
        } else if (c == 0xE7) {
            x = 8;
            y += LineHeight;
            // Stops when the next line has no room. In a box 38 high the second line, at y = 22,
            // is below the limit of 23 and is drawn; a third, at 38, is not.
            if (y >= maxH - 15)
                break;
        } else if (c <= 0xF5) {
            if (c - 0xEA < names.size())
                drawName(x, y, names.at(c - 0xEA), painter, 0);
        } else if (c <= 0xF9) {
            painter->drawPixmap(x, y, keyIcon(c - 0xF6));
            x += 17;
        } else if (c == 0xFA) {
            if (jp)
                drawLetter(x, y, a, painter, 2);
            else if (a <= 0xD1)
                x += spacedCharacters ? FixedAdvance : 1;
        } else if (c <= 0xFD) {
            if (jp)
                drawLetter(x, y, a, painter, c - 0xF8);
        } else if (a <= 0xD1) {
            if (jp)
                drawLetter(x, y, a, painter, 6);
        } else if (a <= 0xD9) {
            // The arguments 0xD2 to 0xD9 select the colours 0 to 7.
            setFontColor(a - 0xD2, grey);
        } else if (a == 0xDA) {
            blinking = !blinking;
            setFontColor(fontColor, blinking && !blink);
            animated = true;
        } else if (a == 0xDB) {
            // The first code turns the effect on and saves the colour, because drawLetter
            // overwrites fontColor at each letter. The second turns it off and brings the saved
            // colour back.
            if (multicolour == -1) {
                savedColor = fontColor;
                multicolour = multicolourStep;
            } else {
                multicolour = -1;
                setFontColor(savedColor, grey);
            }
            animated = true;
        } else if (a == 0xDE || a == 0xDF || a == 0xE1) {
            if (a == 0xE1)
                x += spacedCharacters ? 52 : 12;
            if (jp)
                drawLetter(x, y, 0x33, painter, 1);
            else
                drawLetter(x, y, 0x10, painter, 0);
        } else if (a == 0xE9) {
            spacedCharacters = !spacedCharacters;
        }
    }
    return animated;
}

// Moves x and y on for the caller, so successive calls write along the line.
void TextPreview::drawLetter(int &x, int &y, int code, QPainter *painter, quint8 table)
{
    const int cell = charTableStart[table] + code;
    const quint8 entry = charWidth[table][code];
    const int offset = entry >> 5, advance = entry & 0x1F;
    // A glyph that would cross the right edge of the box goes to the next line whole. maxW must
    // hold the size of the box being drawn.
    if (x + offset + advance > maxW) {
        x = 8;
        y += LineHeight;
    }
    if (multicolour != -1) {
        setFontColor(multicolour, false);
        // Each letter takes the next of the eight colours, and after 7 comes 0.
        multicolour = (multicolour + 1) % 8;
    }
    // Spaced glyphs stand at the left of their cell, without their offset, so each starts 13
    // pixels after the last.
    if (!spacedCharacters)
        x += offset;
    // The sheet is a grid of 12-pixel cells, 21 to a row: cell 25 is in column 4 of row 1 and is
    // copied from (48, 12).
    painter->drawImage(QPoint(x, y), fontImage.copy((cell % CellsPerRow) * CellSize, (cell / CellsPerRow) * CellSize,
                                                    CellSize, CellSize));
    x += spacedCharacters ? FixedAdvance : advance;
}

void TextPreview::drawName(int &x, int &y, const QByteArray &name, QPainter *painter, quint8 table)
{
    for (const char byte : name)
        drawLetter(x, y, quint8(byte), painter, table);
}

QPixmap TextPreview::keyIcon(int id) const
{
    return QPixmap(QStringLiteral(":/images/keys.png")).copy(16 * id, 0, 16, 16);
}

void TextPreview::setFontColor(int colour, bool blink)
{
    // In the hidden phase of a blink the grey table is used, but fontColor keeps the real colour,
    // so the next phase can restore it.
    fontImage.setColorTable(fontColors[blink ? 0 : colour]);
    fontColor = colour;
}

void TextPreview::animate()
{
    blink = !blink;
    // Counts down from 7 to 0 and wraps. As drawLetter counts up, a colour moves one letter
    // forward at each step.
    if (--multicolourStep < 0)
        multicolourStep = 7;
    repaint();
}

void TextPreview::paintEvent(QPaintEvent *)
{
    // The page is drawn into a pixmap first, so that a disabled widget can have the whole picture
    // greyed by the style.
    QPixmap page(width(), height());
    QPainter pagePainter(&page);
    pagePainter.setBrush(Qt::black);
    pagePainter.drawRect(0, 0, width(), height());
    const bool animated = drawTextArea(&pagePainter);
    // The painter must let go of the pixmap before the pixmap is drawn on the widget.
    pagePainter.end();

    QPainter painter(this);
    if (isEnabled()) {
        painter.drawPixmap(QPointF(0, 0), page);
    } else {
        QStyleOption option;
        option.initFrom(this);
        painter.drawPixmap(QPointF(0, 0), style()->generatedIconPixmap(QIcon::Disabled, page, &option));
    }
    painter.end();

    // The timer runs only while the page just painted needs it. Its tick of 100 ms calls animate,
    // whose repaint comes back here, so a still page stops it.
    QTimer *animation = timer();
    if (!animation->isActive() && animated)
        animation->start(100);
    else if (animation->isActive() && !animated)
        animation->stop();
}

void TextPreview::drawWindow(QPainter *painter, int width, int height, QRgb colorTopLeft, QRgb colorTopRight,
                             QRgb colorBottomLeft, QRgb colorBottomRight)
{
    // Below 8 pixels the border's draws overlap and run backwards.
    if (width < 8 || height < 8)
        return;
    const int w = width, h = height;

    // Four pixels, one for each corner colour; smooth scaling to the size of the box blends them
    // into the gradient.
    QImage corners(2, 2, QImage::Format_ARGB32);
    corners.setPixel(0, 0, colorTopLeft);
    corners.setPixel(1, 0, colorTopRight);
    corners.setPixel(0, 1, colorBottomLeft);
    corners.setPixel(1, 1, colorBottomRight);
    painter->setBrush(
        QBrush(QPixmap::fromImage(corners.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    painter->setPen(Qt::NoPen);
    // Leaves three pixels on each side for the border, which the calls below draw in six greys.
    painter->drawRect(3, 3, w - 6, h - 6);

    // A pen of width 0 is always one pixel wide in Qt, whatever the painter's scale.
    const auto grey = [painter](int level) { painter->setPen(QPen(QColor(level, level, level), 0)); };
    grey(123);
    painter->drawPoint(1, 1);
    painter->drawPoint(2, 2);
    painter->drawLine(0, 2, 0, h - 4);
    painter->drawPoint(1, h - 3);
    painter->drawPoint(2, h - 4);
    painter->drawPoint(w - 2, 2);
    painter->drawLine(w - 3, 3, w - 3, h - 4);
    painter->drawPoint(w - 2, h - 3);
    grey(198);
    painter->drawLine(1, 2, 1, h - 4);
    painter->drawPoint(2, h - 3);
    painter->drawPoint(w - 3, 2);
    painter->drawLine(w - 2, 3, w - 2, h - 4);
    painter->drawPoint(w - 3, h - 3);
    grey(49);
    painter->drawLine(2, 3, 2, h - 5);
    painter->drawPoint(0, h - 3);
    painter->drawPoint(1, h - 2);
    painter->drawPoint(w - 2, 1);
    painter->drawLine(w - 1, 2, w - 1, h - 3);
    painter->drawPoint(w - 2, h - 2);
    grey(148);
    painter->drawLine(2, 0, w - 4, 0);
    painter->drawPoint(w - 3, 1);
    painter->drawPoint(w - 4, 2);
    painter->drawPoint(2, h - 2);
    painter->drawLine(3, h - 3, w - 4, h - 3);
    painter->drawPoint(w - 3, h - 2);
    grey(222);
    painter->drawLine(2, 1, w - 4, 1);
    painter->drawLine(3, h - 2, w - 4, h - 2);
    grey(74);
    // The ends count from the far edge. At the smallest width, 8, this line runs from 3 to 3 and
    // is a single pixel.
    painter->drawLine(3, 2, w - 5, 2);
    painter->drawPoint(w - 3, 0);
    painter->drawLine(2, h - 1, w - 3, h - 1);
}
