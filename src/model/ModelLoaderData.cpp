#include "model/ModelLoaderData.h"

#include "model/SectionLocator.h"

#include <QtEndian>

namespace {

constexpr int HrcSize = 8;
constexpr int ScaleSize = 4;
constexpr int RecordFixedSize = 48; // after the stored name: value, HRC name, scale, count, lights
constexpr quint16 MaxScale = 9999;  // the largest scale its four digits can hold

// Latin-1 text of a fixed-width field, up to its first NUL byte.
QString fieldText(const char *p, qint64 size)
{
    return QString::fromLatin1(p, int(qstrnlen(p, size_t(size))));
}

// Latin-1 bytes of a name whose length is stored as a u16.
QByteArray lengthBoundLatin1(const QString &text)
{
    return text.toLatin1().left(0xFFFF);
}

void appendU16(QByteArray &out, quint16 value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    out.append(bytes, 2);
}

} // namespace

bool ModelLoaderData::open(const QByteArray &fieldData, const QString &fieldName)
{
    SectionLocator::Range range;
    if (!SectionLocator::isPC(fieldData) || !SectionLocator::pcSection(fieldData, 3, range))
        return false;
    return read(fieldData, range.start, range.end, fieldName);
}

bool ModelLoaderData::read(const QByteArray &fieldData, qint64 start, qint64 end, const QString &fieldName)
{
    if (end - start < 6)
        return false;
    const char *data = fieldData.constData();
    const qint64 prefix = fieldName.size();
    const quint16 count = SectionLocator::u16(fieldData, start + 2);
    const quint16 scale = SectionLocator::u16(fieldData, start + 4);

    QStringList names, hrcs;
    QList<QStringList> anims;
    QList<quint16> values, scales;
    QList<QList<QRgb>> lights;

    qint64 p = start + 6;
    for (int model = 0; model < count; ++model) {
        if (p + 2 > end)
            return false;
        const qint64 nameSize = SectionLocator::u16(fieldData, p);
        const qint64 q = p + nameSize;
        if (q + RecordFixedSize > end)
            return false;
        names.append(nameSize > prefix ? fieldText(data + p + 2 + prefix, nameSize - prefix) : QString());
        values.append(SectionLocator::u16(fieldData, q + 2));
        hrcs.append(fieldText(data + q + 4, HrcSize));
        bool ok = false;
        const int modelScale = fieldText(data + q + 12, ScaleSize).toInt(&ok);
        scales.append(ok ? quint16(modelScale) : scale);
        const quint16 animCount = SectionLocator::u16(fieldData, q + 16);

        QList<QRgb> colors;
        colors.reserve(LightCount);
        for (int j = 0; j < LightCount; ++j) {
            const qint64 c = q + 18 + 3 * j;
            colors.append(qRgb(quint8(data[c]), quint8(data[c + 1]), quint8(data[c + 2])));
        }

        QStringList animList;
        qint64 r = q + RecordFixedSize;
        for (int a = 0; a < animCount; ++a) {
            if (r + 2 > end)
                return false;
            const qint64 animSize = SectionLocator::u16(fieldData, r);
            if (r + 2 + animSize + 2 > end)
                return false;
            animList.append(fieldText(data + r + 2, animSize));
            r += animSize + 4;
        }
        lights.append(colors);
        anims.append(animList);
        p = r;
    }

    globalScale = scale;
    modelNames = names;
    hrcNames = hrcs;
    animNames = anims;
    modelValues = values;
    modelScales = scales;
    lightColors = lights;
    opened = true;
    return true;
}

QByteArray ModelLoaderData::save(const QByteArray &oldContent, const QString &fieldName) const
{
    if (!opened || !modified)
        return oldContent;
    // Lists that are still those the section holds (the editor accepted without a change, or a
    // change put back) keep the stored bytes, which the rebuild would not all give back.
    ModelLoaderData stored;
    if (stored.read(oldContent, 0, oldContent.size(), fieldName) && stored.globalScale == globalScale &&
        stored.modelNames == modelNames && stored.hrcNames == hrcNames && stored.animNames == animNames &&
        stored.modelValues == modelValues && stored.modelScales == modelScales && stored.lightColors == lightColors)
        return oldContent;

    const int count = int(qMin<qsizetype>(hrcNames.size(), 0xFFFF));
    QByteArray out;
    appendU16(out, 0);
    appendU16(out, quint16(count));
    appendU16(out, globalScale);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = lengthBoundLatin1(fieldName + modelNames.value(i));
        appendU16(out, quint16(name.size()));
        out += name;
        appendU16(out, modelValues.value(i));
        out += hrcNames.at(i).toLatin1().left(HrcSize).leftJustified(HrcSize, '\0');
        // A scale that does not fit its four digits is clamped, never cut to its first digits.
        out += QByteArray::number(qMin(modelScales.value(i), MaxScale)).leftJustified(ScaleSize, '\0');
        const QStringList anims = animNames.value(i);
        const int animCount = int(qMin<qsizetype>(anims.size(), 0xFFFF));
        appendU16(out, quint16(animCount));
        const QList<QRgb> colors = lightColors.value(i);
        for (int j = 0; j < LightCount; ++j) {
            const QRgb c = colors.value(j, qRgb(0, 0, 0));
            out += char(qRed(c));
            out += char(qGreen(c));
            out += char(qBlue(c));
        }
        for (int a = 0; a < animCount; ++a) {
            const QByteArray anim = lengthBoundLatin1(anims.at(a));
            appendU16(out, quint16(anim.size()));
            out += anim;
            appendU16(out, 1);
        }
    }
    return out;
}
