#pragma once

#include <QDialog>

// Picks a set of game-controller buttons as a 16-bit mask: one check box per name of
// Data::keyNames, box i for bit i.
class KeyEditorDialog : public QDialog
{
    Q_OBJECT
public:
    KeyEditorDialog(quint16 keys, QWidget *parent = nullptr);
    ~KeyEditorDialog() override;

    // The mask as the boxes stand now.
    quint16 keys() const;
};
