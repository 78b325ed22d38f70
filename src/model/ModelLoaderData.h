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
    // modified and its lists differ from those `oldContent` holds, else the section rebuilt from
    // the lists, in which a model record left as stored (moved or not), and each part of a changed
    // one that still holds what it held there, keep the bytes of `oldContent`.
    QByteArray save(const QByteArray &oldContent, const QString &fieldName) const;

    quint16 globalScale = 0;
    QStringList modelNames;
    QStringList hrcNames;
    QList<QStringList> animNames;
    QList<quint16> modelValues;
    QList<quint16> modelScales;
    QList<QList<QRgb>> lightColors;

private:
    // Reads the section's content lying in [start, end) of `fieldData`, as open() does.
    bool read(const QByteArray &fieldData, qint64 start, qint64 end, const QString &fieldName);

    bool opened = false;
    bool modified = false;
};
