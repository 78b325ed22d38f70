#pragma once

#include <QLabel>

class FieldArchive;
class QEnterEvent;

// The picture of the background layers dialog. While the pointer is over it, its top-left corner
// shows a save icon; a left press there saves the picture shown as an image file.
class ApercuBGLabel : public QLabel
{
    Q_OBJECT
public:
    // `name` is the default file name of an export, read anew at each export; it must outlive the label.
    explicit ApercuBGLabel(const QString *name, QWidget *parent = nullptr);

    bool isHovered() const { return hover; }
    // The source the picture comes from: an export never replaces one of its files. It must outlive
    // the label, or be set back to null first.
    void setFieldArchive(const FieldArchive *archive) { fieldArchive = archive; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void savePixmap();

    const QString *name;
    const FieldArchive *fieldArchive = nullptr;
    bool hover = false;
};
