/*
 * Shows a field's background in a scroll pane and opens the layers dialog on a left click. A call
 * to fill remembers the archive and field, asks the field for its picture, and falls back to an
 * error picture when that comes back null. The pointers and the error flag left by the last fill
 * or clear decide whether a click does anything. Both pointers are borrowed, so clear must run
 * before their objects are destroyed.
 */
#include "section_ui/ApercuBG.h"

#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "section_ui/BGDialog.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStaticText>

ApercuBG::ApercuBG(QWidget *parent) : QScrollArea(parent)
{
    setAlignment(Qt::AlignCenter);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = palette();
    pal.setBrush(QPalette::Active, QPalette::Window, QBrush(Qt::black));
    pal.setBrush(QPalette::Inactive, QPalette::Window, QBrush(Qt::black));
    pal.setBrush(QPalette::Disabled, QPalette::Window, QBrush(pal.color(QPalette::Disabled, QPalette::Text)));
    setPalette(pal);
}

ApercuBG::~ApercuBG() = default;

void ApercuBG::clear()
{
    // The scroll area owns its widget and deletes the previous one here, so the old picture goes
    // with its label.
    setWidget(new QWidget());
    setCursor(Qt::ArrowCursor);
    fieldArchive = nullptr;
    field = nullptr;
    error = false;
}

QPixmap ApercuBG::errorPixmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QPixmap();
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(0, 0, 0, 255));
    QFont font;
    font.setPixelSize(44);
    const QString text = QScrollArea::tr("Erreur");
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    QPainter painter(&pixmap);
    painter.setPen(QColor(255, 255, 255, 255));
    painter.setFont(font);
    // Centres the text: in a 320-pixel width, a 120-pixel text starts at x = 100.
    painter.drawStaticText((width - textWidth) / 2, (height - textHeight) / 2, QStaticText(text));
    painter.end();
    return pixmap;
}

void ApercuBG::fill(FieldArchive *fieldArchive, Field *field)
{
    this->fieldArchive = fieldArchive;
    this->field = field;

    QImage image;
    if (fieldArchive != nullptr && field != nullptr) {
        if (fieldArchive->isLgp()) {
            image = field->openBackgroundPC(fieldArchive->getFieldData(field, true));
        } else {
            const QByteArray dat = fieldArchive->getFieldData(field, true);
            const QByteArray mim = fieldArchive->getFileMim(field, true);
            image = field->openBackgroundPS(mim, dat);
        }
    }

    const int availableWidth = width() - 2;
    const int availableHeight = height() - 2;
    QPixmap shown;
    if (image.isNull()) {
        shown = errorPixmap(availableWidth, availableHeight);
        setCursor(Qt::ArrowCursor);
        error = true;
    } else {
        shown = QPixmap::fromImage(image);
        setCursor(Qt::PointingHandCursor);
        error = false;
    }

    auto *label = new QLabel();
    // Pictures are only ever shrunk, with their proportions kept: with 320 x 240 available, a 640
    // x 240 picture becomes 320 x 120, while a 200 x 100 one stays as it is.
    if (shown.width() <= availableWidth && shown.height() <= availableHeight)
        label->setPixmap(shown);
    else
        label->setPixmap(shown.scaled(availableWidth, availableHeight, Qt::KeepAspectRatio, Qt::FastTransformation));
    setWidget(label);
}

void ApercuBG::showBGDialog()
{
    // After clear the error flag is false, so the null tests are what stop a click on the empty
    // pane.
    if (error || fieldArchive == nullptr || field == nullptr)
        return;
    BGDialog dialog(fieldArchive, field, this);
    dialog.exec();
}

void ApercuBG::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        showBGDialog();
}
