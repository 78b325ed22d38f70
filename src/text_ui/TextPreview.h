#pragma once

#include "model/Commande.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRgb>
#include <QVector>
#include <QWidget>

class QPainter;
class QTimer;

// The game's dialog window with one page of a dialog text in it, drawn the way the game shows it:
// the window's blended body and grey border, the game font in its eight colours, character names,
// button icons, blinking and colour-cycling letters. The text comes as the game's bytes, which
// are field data: nothing past their end is read, and a code cut short ends the walk.
class TextPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TextPreview(QWidget *parent = nullptr);
    ~TextPreview() override;

    // Pages.
    void setText(const QByteArray &textData, bool resetPage = true);
    void clearText();
    void prevPage();
    void nextPage();
    int currentPageNumber() const;
    int pageCount() const;

    // Windows: the dialog windows the text can be placed in, one of them current.
    void setWindows(const QList<TextWindow> &windows, bool update = true);
    void clearWindows();
    void resetCurrentWin();
    void prevWin();
    void nextWin();
    int currentWinNumber() const;
    int winCount() const;
    // The current window, or a record whose `mark` is 0xFF (every other field 0) when there is none.
    TextWindow currentWindow() const;
    // Where a window's dialog box is drawn: kept inside the preview by the box size.
    QPoint clampedWinPos(const TextWindow &window) const;

    // Cuts the text into pages and sizes the dialog box from the widest line and the tallest page,
    // under the current "jp_txt"; then repaints.
    void layoutText();

    // Draws the window and the current page; true when the drawn part blinks or cycles colours.
    bool drawTextArea(QPainter *painter);
    // One glyph of character table `table` (0 western, 1 Japanese, 2 to 6 the pages after 0xFA to
    // 0xFE) at the pen; moves the pen, wrapping to a new line past the box's width.
    void drawLetter(int &x, int &y, int code, QPainter *painter, quint8 table);
    void drawName(int &x, int &y, const QByteArray &name, QPainter *painter, quint8 table);
    // The 16 x 16 icon of button `id`: 0 circle, 1 triangle, 2 square, 3 cross.
    QPixmap keyIcon(int id) const;

    // Gives the font sheet the colours of text colour `colour` (0 grey to 7 white), or grey's when
    // `blink` is true.
    static void setFontColor(int colour, bool blink);
    // Width of a name encoded with the western table.
    static int nameWidth(const QByteArray &name);
    // An empty dialog window of width x height at the painter's origin: the body blends the four
    // corner colours, the border is built from six greys, the corners are cut. Sizes below 8 draw
    // nothing.
    static void drawWindow(QPainter *painter, int width, int height, QRgb colorTopLeft, QRgb colorTopRight,
                           QRgb colorBottomLeft, QRgb colorBottomRight);

    // Per character table, the first cell of the font sheet; and per table and code, the glyph's
    // advance (low 5 bits) and left offset (high 3 bits).
    static const quint16 charTableStart[7];
    static const quint8 charWidth[7][256];

signals:
    void positionChanged(const QPoint &position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void animate();

private:
    friend class tst_TextPreview;

    // The animation timer shared by every preview: made on first use, owned by the application
    // object and stopped when it is about to quit.
    static QTimer *timer();
    // Glyph width of a code as the layout measures it (13 in fixed-width mode).
    static int glyphWidth(quint8 table, quint8 code, bool spaced);

    QList<TextWindow> windows;
    QByteArray text;
    int currentPage = 0;
    int currentWin = 0;
    QList<int> pagePos;
    int maxW = 0;
    int maxH = 0;
    bool acceptMove = false;
    bool spacedCharacters = false;
    QPoint moveStartPosition;

    static QImage fontImage;
    static const QVector<QRgb> fontColors[8];
    static QList<QByteArray> names;
    static int namesWidth[12];
    static bool blink;
    static int multicolourStep;
    static int multicolour;
    static int fontColor;
};
