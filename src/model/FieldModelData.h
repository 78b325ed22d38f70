#pragma once

#include "model/PFile.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

class QIODevice;

// One skeleton bone: after its parts, the view moves by -length along Z, where its children start.
struct ModelBone
{
    float length = 0.0f;
    qint32 parent = -1; // bone index, -1 for none
};

// The rotation of one bone in one frame: degrees about X, Y and Z as the animation file gives them.
using BoneRotation = PVertex;

// The 3D model of one field character as read from char.lgp: skeleton, polygon parts per bone, the
// texture index list of each part, the decoded textures and one animation. Indexes shared by every
// member: a bone index is a position in `bones`; a texture index is a position in the load-time
// `texNames` and a key of `textures`; a texture number is a position in one part's texture index list.
// The multi-maps list a key's values newest first, and a bone's k-th part goes with its k-th list.
class FieldModelData
{
public:
    FieldModelData() = default;

    // Empties every container and marks the model not loaded. Called while a load runs (from an
    // event that load let through), it also stops that load, which then leaves the model empty.
    void clear();
    bool isLoaded() const { return loaded; }
    bool isLoading() const { return loading; }

    // Reads the model of skeleton `hrcName` posed by animation `aName` (any case, any extension) from
    // char.lgp: 1 loaded, 0 not loaded (what was read so far stays, not loaded), 2 not attempted (a
    // name is empty, char.lgp has no path or does not open, or a load of this model runs already).
    qint8 load(QString hrcName, QString aName, bool animate);
    // Position of the entry record named `name` (lower case, with its extension), 0 when unknown.
    static int lgpOffset(const QString &name);

    // The readers take the archive positioned at the entry's size field (the record's byte 20) and
    // read nothing past the entry's data, nor past the device's end.
    bool openHrc(QIODevice *file);
    QString openRsd(QIODevice *file, int boneID);
    bool openA(QIODevice *file, bool animate);
    static QImage openTex(QIODevice *device);

    // Writes what a PlayStation model container holds about model `modelID` to the debug output:
    // 1 printed to its end, 2 refused. Reads and writes no member.
    qint8 loadPS(const QByteArray &data, int modelID) const;

    QMultiMap<int, PFile> parts;
    QMultiMap<int, QList<int>> texIndexes;
    QHash<int, QImage> textures;
    QList<ModelBone> bones;
    int animBoneCount = 0;
    QHash<int, QList<BoneRotation>> frames;
    // Only while a load runs: the resource names of each bone, the texture names (lower case, no
    // extension, each once).
    QMultiMap<int, QStringList> rsdNames;
    QStringList texNames;

private:
    void clearContents();
    // Seeks to byte `offset` of the entry record at `position` when that lies inside the file.
    static bool seekEntry(QIODevice *file, int position, qint64 offset);

    bool loaded = false;
    bool loading = false;
    bool cancelled = false;
};
