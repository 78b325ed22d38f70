#pragma once

#include <QList>
#include <QRgb>
#include <QWidget>

// A strip of ten colour swatches, 10 pixels apart; the one under the cursor is framed in red, and a
// click on a swatch opens the colour dialog to replace it. The owner reads the colours back.
class ColorDisplay : public QWidget
{
public:
    explicit ColorDisplay(QWidget *parent = nullptr);

    const QList<QRgb> &colors() const { return colorList; }
    void setColors(const QList<QRgb> &colors);

    // The swatch a release at `x` picks among `count` colours: -1 for none.
    static int swatchAt(int x, qsizetype count);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRgb> colorList;
};
