#pragma once

#include <QDialog>

class QCheckBox;

// Asks which sections of a field file the import takes over. parts() gives them as a mask of
// Field::ImportPart bits; the dialog itself opens no file and touches no field.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    // The model-list box is enabled (and starts ticked) only with `modelsAvailable`, and hidden with
    // `hideModels`.
    ImportDialog(bool modelsAvailable, bool hideModels, QWidget *parent = nullptr);

    // The bits of the ticked boxes, shown or not.
    int parts() const;

private:
    QCheckBox *scriptsBox;
    QCheckBox *soundsBox;
    QCheckBox *cameraBox;
    QCheckBox *walkmeshBox;
    QCheckBox *encountersBox;
    QCheckBox *gatewaysBox;
    QCheckBox *modelsBox;
};
