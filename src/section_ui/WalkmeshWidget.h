#pragma once

#include <QOpenGLWidget>

class WalkmeshData;

// The field's walkmesh drawn as a white wire frame with the three axes, turned by three angles (in
// degrees) that the walkmesh dialog's sliders set. The wheel and the middle button change the zoom.
class WalkmeshWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    // `walkmesh` belongs to the field and must outlive the view; it is only read.
    explicit WalkmeshWidget(WalkmeshData *walkmesh, QWidget *parent = nullptr);
    ~WalkmeshWidget() override;

    double zoomValue() const { return zoom; }
    float xRotation() const { return xRot; }
    float yRotation() const { return yRot; }
    float zRotation() const { return zRot; }
    // The scale that the zoom gives the picture: 1 at the zoom the view opened with, or that the
    // middle button last put back (the picture as it opened), twice as large ten wheel notches on.
    double zoomScale() const;

public slots:
    void setXRotation(int angle);
    void setYRotation(int angle);
    void setZRotation(int angle);
    void setZoom(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void setRotation(float &rotation, int angle);
    bool contextIsCurrent() const;

    double zoom = 0.0;
    // The zoom at which the picture is drawn as the view opened: 0 at first, -35 once the middle
    // button has been pressed.
    double homeZoom = 0.0;
    float xRot = 0.0f;
    float yRot = 0.0f;
    float zRot = 0.0f;
    WalkmeshData *walkmesh;
};
