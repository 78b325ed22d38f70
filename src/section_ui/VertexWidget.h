#pragma once

#include <QWidget>

class QSpinBox;
struct Vertex;

// One stored position of three signed 16-bit coordinates in three spin boxes "X", "Y" and "Z". The
// box labelled "Y" edits the third stored coordinate and the one labelled "Z" the second.
class VertexWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VertexWidget(QWidget *parent = nullptr);
    ~VertexWidget() override;

    void setValues(const Vertex &vertex);
    Vertex values() const;

private:
    QSpinBox *xSpin;
    QSpinBox *ySpin;
    QSpinBox *zSpin;
};
