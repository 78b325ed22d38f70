#pragma once

#include <QDialog>

class FieldModel;
class QListWidget;

// "Sélection d'une animation": the animations of the current group's model (Data::currentModelID in
// Data::currentAnimNames), the highlighted one played in a preview. The chosen row is the animation's
// number in the model's list.
class AnimEditorDialog : public QDialog
{
    Q_OBJECT
public:
    // `animID` is the row made current first. The preview exists when the setting "OpenGL" is on
    // and this machine can draw with OpenGL.
    explicit AnimEditorDialog(int animID, QWidget *parent = nullptr);

    // The current row; -1 when none.
    int chosenAnimation() const;
    FieldModel *preview() const { return fieldModel; }
    QListWidget *animationList() const { return list; }

private slots:
    void changeModelAnimation();

private:
    FieldModel *fieldModel = nullptr;
    QListWidget *list;
};
