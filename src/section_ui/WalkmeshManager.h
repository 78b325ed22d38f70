#pragma once

#include <QDialog>

class WalkmeshData;
class WalkmeshWidget;

// The field's walkmesh in the OpenGL view, with three sliders that turn it about its X, Y and Z
// axes. It only shows: nothing in the walkmesh changes. Without OpenGL (switched off in the
// settings, or no context to be had) an empty widget takes the view's place and the sliders act
// on nothing.
class WalkmeshManager : public QDialog
{
public:
    // `walkmesh` belongs to the field and must outlive the dialog.
    explicit WalkmeshManager(WalkmeshData *walkmesh, QWidget *parent = nullptr);
    ~WalkmeshManager() override;

    // Null without OpenGL.
    WalkmeshWidget *view() const { return walkmeshWidget; }

private:
    WalkmeshWidget *walkmeshWidget = nullptr;
};
