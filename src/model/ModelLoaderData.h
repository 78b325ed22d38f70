#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

// The model list section of a PC field file (section 3): a global scale and, per model, its name,
// its skeleton (HRC) file of char.lgp, a value kept as read, its scale, its animation files and ten
// light colours. The six per-model lists are index-aligned; every entry of lightColors holds ten
// opaque colours.
class ModelLoaderData
{
public:
    static constexpr int LightCount = 10;

    ModelLoaderData() = default;

    bool isOpen() const { return opened; }
    bool isModified() const { return modified; }
    void setModified(bool modified) { this->modified = modified; }

    // Reads section 3 from a whole decompressed PC field file of the field `fieldName`, whose name
    // prefixes every stored model name. Replaces the lists and the global scale and marks the object
    // open; returns false and changes nothing when the section does not lie inside the data or a
    // record runs past its end.
    bool open(const QByteArray &fieldData, const QString &fieldName);

    // The content of section 3 to store: `oldContent` unchanged unless the object is open and
    // modified and its lists differ from those `oldContent` holds (or a model or an animation
    // moved), else the section rebuilt from the lists. In the rebuilt section each model is matched
    // with the record it was read from (`modelOrigins`), and each of its animations with its entry
    // there (`animOrigins`): what still holds what it held there keeps the bytes of `oldContent`,
    // so that a model or an animation only moved keeps them whole.
    QByteArray save(const QByteArray &oldContent, const QString &fieldName) const;

    // The origins in the lists' order: the section saved from them is the one the field's file
    // holds now.
    void resetOrigins();
    // The lists were not read from the section they will be saved against (but from another file):
    // their origins are unknown.
    void clearOrigins();

    quint16 globalScale = 0;
    QStringList modelNames;
    QStringList hrcNames;
    QList<QStringList> animNames;
    QList<quint16> modelValues;
    QList<quint16> modelScales;
    QList<QList<QRgb>> lightColors;
    // Where each model was read from: its record's index in the section that save() is given, -1 for
    // a model added since; and for each model, its animations' entries in that record, -1 for one
    // added. open() numbers them in order; whoever moves, adds or removes models or animations does
    // the same to these. Lists that no longer line up with the names leave the origins unknown: a
    // model then keeps a stored record only where it reads exactly as one, and an animation the first
    // stored entry of its name in its model's record.
    QList<int> modelOrigins;
    QList<QList<int>> animOrigins;

private:
    // Reads the section's content lying in [start, end) of `fieldData`, as open() does.
    bool read(const QByteArray &fieldData, qint64 start, qint64 end, const QString &fieldName);

    bool opened = false;
    bool modified = false;
};
