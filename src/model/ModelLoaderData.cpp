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

// Whether two lists of numbers hold the same: Qt compares two empty ones with memcmp, and one of
// them may have no storage at all.
bool sameNumbers(const QList<quint16> &a, const QList<quint16> &b)
{
    return a.size() == b.size() && (a.isEmpty() || a == b);
}

// Where one stored model record lies: from its name's length to the end of its last animation,
// with the start of its fixed part (right after the name) and of each animation entry.
struct StoredRecord
{
    qint64 start = 0;
    qint64 fixed = 0;
    QList<qint64> anims; // each entry's start; the last one ends where the record does
    qint64 end = 0;
};

// The records of a section's content, as read() walks them; false when one runs past the end.
bool storedRecords(const QByteArray &content, QList<StoredRecord> &records)
{
    const qint64 end = content.size();
    if (end < 6)
        return false;
    const int count = SectionLocator::u16(content, 2);
    qint64 p = 6;
    for (int model = 0; model < count; ++model) {
        if (p + 2 > end)
            return false;
        StoredRecord record;
        record.start = p;
        record.fixed = p + 2 + SectionLocator::u16(content, p);
        if (record.fixed + RecordFixedSize - 2 > end)
            return false;
        const int animCount = SectionLocator::u16(content, record.fixed + 14);
        qint64 r = record.fixed + RecordFixedSize - 2;
        for (int a = 0; a < animCount; ++a) {
            if (r + 2 > end)
                return false;
            record.anims.append(r);
            r += 2 + SectionLocator::u16(content, r) + 2;
            if (r > end)
                return false;
        }
        record.end = r;
        records.append(record);
        p = r;
    }
    return true;
}

// Whether four stored scale digits read back as `scale` under the global scale `global`.
bool scaleReadsAs(const QByteArray &digits, quint16 global, quint16 scale)
{
    bool ok = false;
    const int value = fieldText(digits.constData(), ScaleSize).toInt(&ok);
    return (ok ? quint16(value) : global) == scale;
}

// 0, 1, ... n - 1.
QList<int> inOrder(qsizetype n)
{
    QList<int> order;
    order.reserve(n);
    for (int i = 0; i < n; ++i)
        order.append(i);
    return order;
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
    resetOrigins();
    opened = true;
    return true;
}

void ModelLoaderData::resetOrigins()
{
    modelOrigins = inOrder(hrcNames.size());
    animOrigins.clear();
    for (qsizetype i = 0; i < hrcNames.size(); ++i)
        animOrigins.append(inOrder(animNames.value(i).size()));
}

void ModelLoaderData::clearOrigins()
{
    modelOrigins.clear();
    animOrigins.clear();
}

QByteArray ModelLoaderData::save(const QByteArray &oldContent, const QString &fieldName) const
{
    if (!opened || !modified)
        return oldContent;
    const int count = int(qMin<qsizetype>(hrcNames.size(), 0xFFFF));
    // The origins count only while they line up with the lists.
    const bool modelsKnown = modelOrigins.size() == hrcNames.size();
    const auto animsKnown = [&](int i) {
        return modelsKnown && animOrigins.size() == hrcNames.size() &&
               animOrigins.at(i).size() == animNames.value(i).size();
    };
    bool moved = false;
    for (int i = 0; modelsKnown && i < hrcNames.size() && !moved; ++i) {
        moved = modelOrigins.at(i) != i;
        for (int a = 0; animsKnown(i) && a < animOrigins.at(i).size() && !moved; ++a)
            moved = animOrigins.at(i).at(a) != a;
    }

    // Lists that are still those the section holds, in their places (the editor accepted without a
    // change, or a change put back), keep the stored bytes, which the rebuild would not all give back.
    ModelLoaderData stored;
    if (stored.read(oldContent, 0, oldContent.size(), fieldName) && !moved && stored.globalScale == globalScale &&
        stored.modelNames == modelNames && stored.hrcNames == hrcNames && stored.animNames == animNames &&
        sameNumbers(stored.modelValues, modelValues) && sameNumbers(stored.modelScales, modelScales) &&
        stored.lightColors == lightColors)
        return oldContent;

    // Otherwise the section is rebuilt, and each model is matched with the record it was read from:
    // what the user did not change keeps its stored bytes as long as they read back the same there.
    QList<StoredRecord> records;
    const bool storedOpen = stored.opened && storedRecords(oldContent, records);
    if (!storedOpen)
        records.clear();
    const auto bytesOf = [&](qint64 from, qint64 to) { return oldContent.mid(from, to - from); };
    const auto storedScale = [&](int j) { return bytesOf(records.at(j).fixed + 10, records.at(j).fixed + 14); };
    const auto origin = [&](int i) {
        const int j = modelsKnown ? modelOrigins.at(i) : -1;
        return j >= 0 && j < records.size() ? j : -1;
    };
    const auto sameModel = [&](int i, int j) {
        return stored.modelNames.value(j) == modelNames.value(i) && stored.hrcNames.value(j) == hrcNames.value(i) &&
               stored.modelValues.value(j) == modelValues.value(i) && stored.animNames.value(j) == animNames.value(i) &&
               stored.lightColors.value(j) == lightColors.value(i) &&
               scaleReadsAs(storedScale(j), globalScale, modelScales.value(i));
    };
    // A model that reads exactly as its own record keeps it; then one that reads exactly as another
    // record left over takes it (its origins were not kept, or it was made again as it was); then
    // each model left takes its own record, for the parts of it that still read the same.
    QList<int> from(count, -1);
    QList<bool> used(records.size(), false);
    const auto take = [&](int i, int j) {
        from[i] = j;
        used[j] = true;
    };
    for (int i = 0; i < count; ++i) {
        const int j = origin(i);
        if (j >= 0 && !used.at(j) && sameModel(i, j))
            take(i, j);
    }
    for (int i = 0; i < count; ++i) {
        if (from.at(i) >= 0)
            continue;
        int same = i < records.size() && !used.at(i) && sameModel(i, i) ? i : -1;
        for (int j = 0; j < records.size() && same < 0; ++j) {
            if (!used.at(j) && sameModel(i, j))
                same = j;
        }
        if (same >= 0)
            take(i, same);
    }
    for (int i = 0; i < count; ++i) {
        const int j = origin(i);
        if (from.at(i) < 0 && j >= 0 && !used.at(j))
            take(i, j);
    }

    QByteArray out;
    if (storedOpen)
        out += oldContent.left(2);
    else
        appendU16(out, 0);
    appendU16(out, quint16(count));
    appendU16(out, globalScale);
    for (int i = 0; i < count; ++i) {
        const int j = from.at(i);
        const StoredRecord *at = j >= 0 ? &records.at(j) : nullptr;
        if (at && stored.modelNames.value(j) == modelNames.value(i)) {
            out += bytesOf(at->start, at->fixed);
        } else {
            const QByteArray name = lengthBoundLatin1(fieldName + modelNames.value(i));
            appendU16(out, quint16(name.size()));
            out += name;
        }
        appendU16(out, modelValues.value(i));
        if (at && stored.hrcNames.value(j) == hrcNames.value(i))
            out += bytesOf(at->fixed + 2, at->fixed + 10);
        else
            out += hrcNames.at(i).toLatin1().left(HrcSize).leftJustified(HrcSize, '\0');
        if (at && scaleReadsAs(storedScale(j), globalScale, modelScales.value(i)))
            out += storedScale(j);
        else // a scale that does not fit its four digits is clamped, never cut to its first digits
            out += QByteArray::number(qMin(modelScales.value(i), MaxScale)).leftJustified(ScaleSize, '\0');
        const QStringList anims = animNames.value(i);
        const int animCount = int(qMin<qsizetype>(anims.size(), 0xFFFF));
        appendU16(out, quint16(animCount));
        const QList<QRgb> colors = lightColors.value(i);
        for (int k = 0; k < LightCount; ++k) {
            const QRgb c = colors.value(k, qRgb(0, 0, 0));
            out += char(qRed(c));
            out += char(qGreen(c));
            out += char(qBlue(c));
        }
        // Each animation keeps the entry it was read from while it still holds the same name; without
        // its origins (or in a record that is not the model's own), the first entry of its name left.
        const QStringList storedAnims = at ? stored.animNames.value(j) : QStringList();
        const bool known = animsKnown(i) && j == origin(i);
        QList<bool> taken(storedAnims.size(), false);
        for (int a = 0; a < animCount; ++a) {
            int e = -1;
            if (known) {
                const int k = animOrigins.at(i).at(a);
                if (k >= 0 && k < storedAnims.size() && !taken.at(k) && storedAnims.at(k) == anims.at(a))
                    e = k;
            } else {
                for (int k = 0; k < storedAnims.size() && e < 0; ++k) {
                    if (!taken.at(k) && storedAnims.at(k) == anims.at(a))
                        e = k;
                }
            }
            if (e >= 0) {
                taken[e] = true;
                out += bytesOf(at->anims.at(e), e + 1 < at->anims.size() ? at->anims.at(e + 1) : at->end);
                continue;
            }
            const QByteArray anim = lengthBoundLatin1(anims.at(a));
            appendU16(out, quint16(anim.size()));
            out += anim;
            appendU16(out, 1);
        }
    }
    return out;
}
