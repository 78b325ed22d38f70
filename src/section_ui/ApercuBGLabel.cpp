#include "section_ui/ApercuBGLabel.h"

#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/FileRights.h"
#include "section_ui/ExportTarget.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
const QRect iconSquare(0, 0, 32, 32);
}

ApercuBGLabel::ApercuBGLabel(const QString *name, QWidget *parent) : QLabel(parent), name(name) {}

void ApercuBGLabel::enterEvent(QEnterEvent *)
{
    hover = true;
    update(iconSquare);
}

void ApercuBGLabel::leaveEvent(QEvent *)
{
    hover = false;
    update(iconSquare);
}

void ApercuBGLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!isEnabled() || !hover)
        return;
    QPainter painter(this);
    const QPixmap icon = QApplication::style()
                             ->standardIcon(QStyle::SP_DialogSaveButton)
                             .pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off);
    painter.drawPixmap(0, 0, icon);
    painter.end();
}

void ApercuBGLabel::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && pos.x() >= 0 && pos.x() <= 31 && pos.y() >= 0 && pos.y() <= 31)
        savePixmap();
}

void ApercuBGLabel::savePixmap()
{
    const QString folder = Config::value(QString::fromLatin1(Config::saveBGPath)).toString();
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    // The field's name comes from the game file: it must not lead the offered path elsewhere.
    QString fileName = name != nullptr ? *name : QString();
    fileName.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QStringLiteral(".."));
    const QString proposed = prefix + fileName + QStringLiteral(".png");
    const QString path = exportTarget(
        this, tr("Enregistrer le background"), proposed,
        tr("Image PNG (*.png);;Image JPG (*.jpg);;Image BMP (*.bmp);;Portable Pixmap (*.ppm)"), fieldArchive);
    if (path.isEmpty())
        return;
    // The picture is made first, then written whole beside the target and renamed over it, so a
    // failed export leaves any file of that name as it was. The format follows the name's suffix;
    // none writes nothing. A failure names the file and says why.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QString reason;
    if (pixmap().isNull())
        reason = tr("il n'y a pas d'image à enregistrer");
    else if (format.isEmpty() || !buffer.open(QIODevice::WriteOnly) || !pixmap().save(&buffer, format.constData()))
        reason = tr("son extension ne désigne aucun format d'image que le programme sache écrire");
    else if (FileRights::writeWhole(path, bytes, &reason) == FileRights::Written)
        reason.clear();
    if (!reason.isEmpty()) {
        QMessageBox::warning(this, tr("Erreur"),
                             tr("L'image n'a pas pu être enregistrée.") + QLatin1String("\n\n") +
                                 FileRights::aboutFile(path, reason));
        return;
    }
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    Config::setValue(QString::fromLatin1(Config::saveBGPath), slash == -1 ? path : path.left(slash));
}
