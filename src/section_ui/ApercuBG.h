#pragma once

#include <QPixmap>
#include <QScrollArea>

class Field;
class FieldArchive;

// The pane of the main window that shows the background of the field open, drawn from the game's
// own data every time a field is shown (the PC field file, or a PlayStation DAT file with its .MIM
// companion), scaled down to fit; an error picture when it cannot be drawn.
class ApercuBG : public QScrollArea
{
public:
    explicit ApercuBG(QWidget *parent = nullptr);
    ~ApercuBG() override;

    // Shows nothing and forgets the field: called before the archive goes away.
    void clear();
    // Draws and shows the background of `field`, which belongs to `fieldArchive`.
    void fill(FieldArchive *fieldArchive, Field *field);
    static QPixmap errorPixmap(int width, int height);
    // Opens the background layers dialog on the field shown; nothing while no picture is shown.
    void showBGDialog();

    FieldArchive *currentArchive() const { return fieldArchive; }
    Field *currentField() const { return field; }
    bool hasError() const { return error; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    FieldArchive *fieldArchive = nullptr;
    Field *field = nullptr;
    bool error = false;
};
