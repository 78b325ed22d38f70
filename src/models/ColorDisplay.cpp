#include "models/ColorDisplay.h"

#include "models/InputHold.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int SwatchWidth = 10;
}

ColorDisplay::ColorDisplay(QWidget *parent) : QWidget(parent)
{
    setFixedSize(101, 11);
    setMouseTracking(true);
}

void ColorDisplay::setColors(const QList<QRgb> &colors)
{
    colorList = colors;
    update();
}

int ColorDisplay::swatchAt(int x, qsizetype count)
{
    // Truncated toward zero: a release up to 9 pixels left of the strip still takes the first swatch.
    const int swatch = x / SwatchWidth;
    if (count <= 0 || swatch < 0)
        return -1;
    return int(qMin<qsizetype>(swatch, count - 1));
}

void ColorDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    const int swatch = swatchAt(event->position().toPoint().x(), colorList.size());
    if (swatch < 0)
        return;
    // The events that follow the dialog's "OK" run before it returns: the window takes no input
    // until the colour is in, so that no other page takes the strip meanwhile.
    const InputHold hold(window());
    QColorDialog dialog(QColor(colorList.at(swatch)).toRgb(), this);
    dialog.setWindowTitle(QCoreApplication::translate("QWidget", "Choisir une nouvelle couleur"));
    dialog.setEnabled(true); // a window of its own, made while its parent takes no input
    if (dialog.exec() == QDialog::Accepted) {
        const QColor colour = dialog.selectedColor();
        if (colour.isValid())
            colorList[swatch] = colour.rgb() | 0xFF000000;
    }
    update();
}

void ColorDisplay::mouseMoveEvent(QMouseEvent *)
{
    update();
}

void ColorDisplay::enterEvent(QEnterEvent *)
{
    update();
}

void ColorDisplay::leaveEvent(QEvent *)
{
    update();
}

void ColorDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 0), 0));
    for (int i = 0; i < colorList.size(); ++i) {
        const int x = SwatchWidth * i;
        painter.drawRect(x, 0, SwatchWidth, SwatchWidth);
        painter.fillRect(x + 1, 1, SwatchWidth - 1, SwatchWidth - 1, QColor(colorList.at(i) | 0xFF000000));
    }
    // The frame follows the cursor's column, wherever the cursor is.
    int column = mapFromGlobal(QCursor::pos()).x() / SwatchWidth * SwatchWidth;
    if (column == width() - 1)
        column -= SwatchWidth;
    painter.setPen(QPen(QColor(255, 0, 0), 0));
    painter.drawRect(column, 0, SwatchWidth, SwatchWidth);
}
