/*
 * Draws one skeleton, posed by a frame of its animation, in an OpenGL widget that the mouse turns.
 * A load fills the model data and may start the timer; from then on the timer, the setters and the
 * mouse handlers only change the frame, the angles or the eye distance and ask for a paint. Each
 * paint turns that state into one matrix per bone, then draws the bone's parts under it. The
 * projection is set once, in initializeGL, so painting changes only the model-view matrix.
 */
#include "models/FieldModel.h"

#include "data/Config.h"
#include "section_ui/OpenGLSupport.h"

#include <QMouseEvent>
#include <QOpenGLTexture>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

constexpr int FullTurn = 5760; // sixteenths of a degree
constexpr int FrameInterval = 30;

} // namespace

FieldModel::FieldModel(QWidget *parent) : QOpenGLWidget(parent)
{
    setFixedSize(304, 214);
    connect(&timer, &QTimer::timeout, this, &FieldModel::animate);
}

bool FieldModel::isAvailable()
{
    // The drawing test runs only when the setting is on.
    return Config::value(Config::OpenGL, Config::OpenGLDefault).toBool() && OpenGLSupport::canDraw();
}

qint8 FieldModel::load(const QString &hrcName, const QString &aName, bool animate)
{
    // The load below lets events run, so a second call can arrive inside the first. It is turned
    // away before clear(), which would empty the model being filled.
    if (loading)
        return 2;
    clear();
    loading = true;
    const qint8 result = data.load(hrcName, aName, animate);
    loading = false;
    if (result == 1) {
        update();
        // A single frame needs no timer: the update() above already shows it.
        if (animate && data.frames.size() > 1)
            timer.start(FrameInterval);
    }
    return result;
}

qint8 FieldModel::load(const QByteArray &psData, int modelID)
{
    return data.loadPS(psData, modelID);
}

void FieldModel::clear()
{
    timer.stop();
    currentFrame = 0;
    data.clear();
    // The clear colour is set where a context is current: initializeGL and paintGL. The emptied view
    // is painted again, so that a model that then fails to load leaves no picture of the one before.
    update();
}

// Folds an angle by whole turns into 0 to 5760, both ends included: -8 becomes 5752 and 5768
// becomes 8, while 5760 stays as it is.
int FieldModel::normalised(int angle)
{
    while (angle < 0)
        angle += FullTurn;
    while (angle > FullTurn)
        angle -= FullTurn;
    return angle;
}

void FieldModel::setXRotation(int angle)
{
    angle = normalised(angle);
    if (angle != xRot) {
        xRot = angle;
        update();
    }
}

void FieldModel::setYRotation(int angle)
{
    angle = normalised(angle);
    if (angle != yRot) {
        yRot = angle;
        update();
    }
}

void FieldModel::setZRotation(int angle)
{
    angle = normalised(angle);
    if (angle != zRot) {
        zRot = angle;
        update();
    }
}

void FieldModel::animate()
{
    // While the view is hidden the timer keeps ticking but the frame stands still, so playing
    // resumes where it stopped. The empty check also keeps the modulo below from dividing by zero.
    if (!isVisible() || data.frames.isEmpty())
        return;
    currentFrame = (currentFrame + 1) % int(data.frames.size());
    update();
}

void FieldModel::mousePressEvent(QMouseEvent *event)
{
    // The first move is measured from here; otherwise the model would jump by the gap since the
    // previous drag.
    lastPos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        distance = -35;
        update();
    }
}

void FieldModel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - lastPos.x();
    const int dy = pos.y() - lastPos.y();
    // Eight sixteenths are half a degree per pixel, so a 20-pixel drag turns the model by 10
    // degrees. The left button wins when both are held.
    if (event->buttons() & Qt::LeftButton)
        setXRotation(xRot + 8 * dy);
    else if (event->buttons() & Qt::RightButton)
        setZRotation(zRot + 8 * dx);
    else
        setYRotation(yRot + 8 * dx);
    lastPos = pos;
}

void FieldModel::wheelEvent(QWheelEvent *event)
{
    // A wheel step of 120 moves the eye one unit along X: from -35, a positive step gives -34,
    // nearer the origin.
    distance += OpenGLSupport::wheelDelta(event) / 120;
    update();
}

void FieldModel::initializeGL()
{
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of a triangle are drawn, whatever its winding.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Aspect 1 on a 304 x 214 view: the picture is stretched sideways, as the editor always drew it.
    gluPerspective(70, 1, 1, 1000);
}

QMatrix4x4 FieldModel::viewMatrix(int distance, int xRot, int yRot, int zRot)
{
    QMatrix4x4 view;
    view.lookAt(QVector3D(float(distance), 0, 0), QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    // Each rotate multiplies on the right, so a vertex is turned about Z first, then Y, then X.
    // The factor is 1/16: the initial xRot of 4320 gives 270 degrees.
    view.rotate(float(xRot) * 0.0625f, 1, 0, 0);
    view.rotate(float(yRot) * 0.0625f, 0, 1, 0);
    view.rotate(float(zRot) * 0.0625f, 0, 0, 1);
    return view;
}

QList<QMatrix4x4> FieldModel::boneMatrices(const FieldModelData &model, int frame, const QMatrix4x4 &view)
{
    if (model.animBoneCount < 2)
        return {view};
    // A frame out of range gives an empty list here, so count is 0 and no matrix is returned.
    const QList<BoneRotation> rotations = model.frames.value(frame);
    // The walk keeps its own stack: a deep skeleton never reaches the GL matrix stack's limit.
    const qsizetype count = qMin<qsizetype>(model.animBoneCount, qMin(rotations.size(), model.bones.size()));
    QList<QMatrix4x4> matrices;
    matrices.reserve(count);
    struct Level
    {
        int bone;
        QMatrix4x4 end; // where the bone's children start
    };
    QList<Level> stack{{-1, view}};
    for (qsizetype i = 0; i < count; ++i) {
        const ModelBone &bone = model.bones.at(i);
        // Closes branches until the parent is on top, which needs parents listed before their
        // children. With parents -1, 0, 1, 0, the fourth bone drops bones 2 and 1 and starts from
        // the end of bone 0.
        while (!stack.isEmpty() && stack.last().bone != bone.parent)
            stack.removeLast();
        // A bone whose parent's branch is closed starts from the view, as a root.
        QMatrix4x4 m = stack.isEmpty() ? view : stack.last().end;
        const BoneRotation &r = rotations.at(i);
        m.rotate(r.y, 0, 1, 0);
        m.rotate(r.x, 1, 0, 0);
        m.rotate(r.z, 0, 0, 1);
        // The matrix is kept before the shift along -Z: the bone's own parts are drawn at its
        // start, and only its children begin at its end.
        matrices.append(m);
        m.translate(0, 0, -bone.length);
        stack.append({int(i), m});
    }
    return matrices;
}

void FieldModel::paintGL()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!data.isLoaded())
        return;

    const QList<QMatrix4x4> matrices = boneMatrices(data, currentFrame, viewMatrix(distance, xRot, yRot, zRot));
    // Textures live for this paint only, one per texture index however many groups use it.
    QHash<int, QOpenGLTexture *> boundTextures;
    for (qsizetype i = 0; i < matrices.size(); ++i) {
        glLoadMatrixf(matrices.at(i).constData());
        drawP(int(i), boundTextures);
    }
    // Deleted here because the context is current during the paint.
    qDeleteAll(boundTextures);
    glLoadIdentity();
}

void FieldModel::drawP(int boneID, QHash<int, QOpenGLTexture *> &boundTextures)
{
    // Parts and texture lists are paired by position, so both must hold a bone's entries in the
    // same order. A part without a list gets an empty one.
    const QList<PFile> parts = data.parts.values(boneID);
    const QList<QList<int>> texLists = data.texIndexes.values(boneID);

    // Carried from corner to corner: a corner naming no entry repeats the last value.
    QRgb colour = 0;
    PTexCoord texCoord;
    PVertex position;

    for (qsizetype k = 0; k < parts.size(); ++k) {
        const PFile &part = parts.at(k);
        const QList<int> texList = texLists.value(k);
        for (const PGroup &group : part.groups) {
            QOpenGLTexture *texture = nullptr;
            const bool textured = group.textured != 0 && group.textureNumber < texList.size();
            if (textured) {
                const int key = group.textureNumber >= 0 ? texList.at(group.textureNumber) : -1;
                texture = boundTextures.value(key, nullptr);
                const QImage image = data.textures.value(key);
                // With no image under the key, texture stays null and the group shows its vertex
                // colours alone.
                if (!texture && !image.isNull()) {
                    // The image's first row is the texture's first row: v = 0 at the top.
                    texture = new QOpenGLTexture(QOpenGLTexture::Target2D);
                    texture->setData(image, QOpenGLTexture::GenerateMipMaps);
                    texture->setMinMagFilters(QOpenGLTexture::NearestMipMapNearest, QOpenGLTexture::Nearest);
                    texture->setWrapMode(QOpenGLTexture::Repeat);
                    boundTextures.insert(key, texture);
                }
                if (texture) {
                    glEnable(GL_TEXTURE_2D);
                    texture->bind();
                }
            }

            qsizetype first = 0, end = 0;
            part.polygonRange(group, first, end);
            // The texture is bound before this point, since GL accepts no bind between glBegin and
            // glEnd.
            glBegin(GL_TRIANGLES);
            for (qsizetype p = first; p < end; ++p) {
                for (quint16 corner : part.polys.at(p).vertexIndex) {
                    // Colours and positions share the group's firstVertex; texture coordinates
                    // start from their own base.
                    const qsizetype c = PFile::entry(group.firstVertex, corner, part.vertexColors.size());
                    if (c >= 0)
                        colour = part.vertexColors.at(c);
                    glColor3ub(GLubyte(qRed(colour)), GLubyte(qGreen(colour)), GLubyte(qBlue(colour)));
                    if (textured) {
                        const qsizetype t = PFile::entry(group.firstTexCoord, corner, part.texCoords.size());
                        if (t >= 0)
                            texCoord = part.texCoords.at(t);
                        glTexCoord2d(texCoord.u, texCoord.v);
                    }
                    const qsizetype v = PFile::entry(group.firstVertex, corner, part.vertices.size());
                    if (v >= 0)
                        position = part.vertices.at(v);
                    // This call emits the corner with the colour and texture coordinate current at
                    // that moment, so it comes last.
                    glVertex3f(position.x, position.y, position.z);
                }
            }
            glEnd();
            // Left bound and enabled, the texture would also cover a following untextured group.
            if (texture) {
                texture->release();
                glDisable(GL_TEXTURE_2D);
            }
        }
    }
}
