#pragma once

#include "model/FieldModelData.h"

#include <QMatrix4x4>
#include <QOpenGLWidget>
#include <QPoint>
#include <QTimer>

class QOpenGLTexture;

// The OpenGL view of one field model of char.lgp: its skeleton's parts posed by one animation, with
// fixed-function GL. The mouse turns the model (left: X, right: Z, other buttons: Y), the wheel moves
// the eye and the middle button puts it back. No view keeps a GL object between two paints, so the
// views need not share their contexts.
class FieldModel : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit FieldModel(QWidget *parent = nullptr);

    // Whether the views are made: the setting "OpenGL" is on (the default) and a context with the
    // fixed-function pipeline can be made here. Without them their place stays empty.
    static bool isAvailable();

    // Shows skeleton `hrcName` posed by animation `aName`, played every 30 ms when `animate` and the
    // animation has several frames: 1 shown, 0 not loaded, 2 nothing read (a load of this view runs,
    // a name is empty, or char.lgp has no path or does not open).
    qint8 load(const QString &hrcName, const QString &aName, bool animate);
    // Dumps a PlayStation model container to the debug output; changes nothing of the view.
    qint8 load(const QByteArray &data, int modelID);
    // Stops the animation, goes back to frame 0, empties the model and asks for the empty paint.
    void clear();
    // Bones of the skeleton the last load read, even when a later step of that load failed.
    int nbBones() const { return int(data.bones.size()); }

    void setXRotation(int angle);
    void setYRotation(int angle);
    void setZRotation(int angle);
    int xRotation() const { return xRot; }
    int yRotation() const { return yRot; }
    int zRotation() const { return zRot; }
    int cameraDistance() const { return distance; }
    int frame() const { return currentFrame; }
    bool isPlaying() const { return timer.isActive(); }
    // True while a load of this view runs (and lets events run).
    bool isLoading() const { return loading; }
    const FieldModelData &modelData() const { return data; }

    // The view transform: the eye at (distance, 0, 0) looking at the origin with Z up, then the
    // view's turns about X, Y and Z (sixteenths of a degree).
    static QMatrix4x4 viewMatrix(int distance, int xRot, int yRot, int zRot);
    // The model-view matrix each bone's parts are drawn with in frame `frame`, by bone index: bone 0
    // alone, unturned, when the animation moves fewer than two bones; none when the frame is missing.
    static QList<QMatrix4x4> boneMatrices(const FieldModelData &model, int frame, const QMatrix4x4 &view);

public slots:
    void animate();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void paintGL() override;

private:
    void drawP(int boneID, QHash<int, QOpenGLTexture *> &boundTextures);
    static int normalised(int angle);

    bool loading = false;
    int distance = -35;
    int currentFrame = 0;
    FieldModelData data;
    QTimer timer; // after the model: it stops before the model goes
    int xRot = 4320;
    int yRot = 1440;
    int zRot = 0;
    QPoint lastPos;
};
