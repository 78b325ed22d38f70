#pragma once

#include <QDialog>
#include <QRgb>

class QCheckBox;
class QLabel;
class QPushButton;

// The settings dialog "Configuration": where kernel2.bin and char.lgp are read from, the OpenGL
// switch, the four corner colours of the game's dialog window and the Japanese character tables.
// Its controls change only the dialog; accept() alone writes the settings.
class ConfigWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigWindow(QWidget *parent = nullptr);
    ~ConfigWindow() override;

public slots:
    // Stores every choice, reloads the names of kernel2.bin and empties the char.lgp indexes.
    void accept() override;

private slots:
    void kernelAutoChange(bool checked);
    void charAutoChange(bool checked);
    void changeKernelPath();
    void changeCharPath();
    void changeColor();
    void resetColor();

private:
    // Shows `color` on `button` as an icon filled with it, opaque.
    static void setColor(QPushButton *button, QRgb color);
    // Redraws the four colour buttons and the preview of the window from the colour members.
    void setWindowColors();
    void changePath(QLabel *label, const QString &caption, const QString &filter);

    QCheckBox *kernelAutoBox;
    QCheckBox *charAutoBox;
    QLabel *kernelPathLabel;
    QLabel *charPathLabel;
    QPushButton *kernelPathButton;
    QPushButton *charPathButton;
    QCheckBox *disableOpenGLBox;
    QPushButton *colorButtonTopLeft;
    QPushButton *colorButtonTopRight;
    QPushButton *colorButtonBottomLeft;
    QPushButton *colorButtonBottomRight;
    QPushButton *resetColorButton;
    QLabel *windowPreviewLabel;
    // Never shown and in no layout: no widget owns it but the dialog itself.
    QCheckBox *optimizeTextsBox;
    QCheckBox *japaneseBox;
    QRgb colorTopLeft;
    QRgb colorTopRight;
    QRgb colorBottomLeft;
    QRgb colorBottomRight;
};
