/*
 * Shows a vertex in three spin boxes and builds one back from them, swapping the second and third
 * coordinates both ways.
 */
#include "section_ui/VertexWidget.h"

#include "model/MiscInfoData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {
QSpinBox *coordinateSpin(const char *name)
{
    auto *spin = new QSpinBox;
    // The whole signed 16-bit range, so the casts in values() lose nothing.
    spin->setRange(-32768, 32767);
    spin->setObjectName(QLatin1String(name));
    return spin;
}
} // namespace

VertexWidget::VertexWidget(QWidget *parent) : QWidget(parent)
{
    xSpin = coordinateSpin("xSpin");
    ySpin = coordinateSpin("ySpin");
    zSpin = coordinateSpin("zSpin");

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("X")));
    layout->addWidget(xSpin);
    layout->addWidget(new QLabel(tr("Y")));
    layout->addWidget(ySpin);
    layout->addWidget(new QLabel(tr("Z")));
    layout->addWidget(zSpin);
}

VertexWidget::~VertexWidget() = default;

void VertexWidget::setValues(const Vertex &vertex)
{
    // A vertex with x 1, y 2, z 3 shows as 1, 3, 2. values() makes the same swap, so both must
    // change together.
    xSpin->setValue(vertex.x);
    ySpin->setValue(vertex.z);
    zSpin->setValue(vertex.y);
}

Vertex VertexWidget::values() const
{
    Vertex vertex;
    vertex.x = qint16(xSpin->value());
    vertex.z = qint16(ySpin->value());
    vertex.y = qint16(zSpin->value());
    return vertex;
}
