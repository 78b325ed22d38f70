/*
 * Builds a dialog that places a walkmesh view beside three rotation sliders. The view is made only
 * if the setting and the platform allow it, and the sliders are then connected straight to its
 * rotation slots.
 */
#include "section_ui/WalkmeshManager.h"

#include "data/Config.h"
#include "section_ui/OpenGLSupport.h"
#include "section_ui/WalkmeshWidget.h"

#include <QGridLayout>
#include <QSlider>

WalkmeshManager::WalkmeshManager(WalkmeshData *walkmesh, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QDialog::tr("Zones"));

    // The setting is read first, so no trial context is created when OpenGL is switched off.
    if (Config::value(Config::OpenGL, Config::OpenGLDefault).toBool() && OpenGLSupport::canDraw())
        walkmeshWidget = new WalkmeshWidget(walkmesh);
    QWidget *viewCell = walkmeshWidget != nullptr ? static_cast<QWidget *>(walkmeshWidget) : new QWidget(this);

    // Vertical, 0 to 360 degrees, at 0.
    auto slider = [this](const char *name) {
        auto *s = new QSlider(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 360);
        s->setValue(0);
        return s;
    };
    QSlider *xSlider = slider("xSlider");
    QSlider *ySlider = slider("ySlider");
    QSlider *zSlider = slider("zSlider");

    auto *layout = new QGridLayout(this);
    // The view was made without a parent; adding it to the dialog's layout makes the dialog its
    // owner.
    layout->addWidget(viewCell, 0, 0);
    layout->addWidget(xSlider, 0, 1);
    layout->addWidget(ySlider, 0, 2);
    layout->addWidget(zSlider, 0, 3);

    // Without a view there is no receiver to connect to.
    if (walkmeshWidget != nullptr) {
        connect(xSlider, &QSlider::valueChanged, walkmeshWidget, &WalkmeshWidget::setXRotation);
        connect(ySlider, &QSlider::valueChanged, walkmeshWidget, &WalkmeshWidget::setYRotation);
        connect(zSlider, &QSlider::valueChanged, walkmeshWidget, &WalkmeshWidget::setZRotation);
    }
}

WalkmeshManager::~WalkmeshManager() = default;
