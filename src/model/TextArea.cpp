#include "model/TextArea.h"

#include <QMap>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

// Little-endian; the caller has checked that the bytes are there.
quint16 readU16(const QByteArray &data, qint64 pos)
{
    return quint16(quint8(data.at(pos)) | quint8(data.at(pos + 1)) << 8);
}

void appendU16(QByteArray &data, quint16 value)
{
    data.append(char(value & 0xFF));
    data.append(char(value >> 8));
}

} // namespace

bool TextArea::read(const QByteArray &data, qint64 textPos, qint64 textEnd)
{
    const qint64 area = textEnd - textPos;
    if (read(data, textPos, textEnd, Cut::AtEndMark, 16 * area))
        return true;
    return read(data, textPos, textEnd, Cut::AtNextOffset, area);
}

bool TextArea::read(const QByteArray &data, qint64 textPos, qint64 textEnd, Cut cut, qint64 budget)
{
    m_position = textPos;
    m_bytes = data.mid(textPos, textEnd - textPos);
    m_texts.clear();
    m_offsets.clear();
    m_runsToEnd = false;
    if (textEnd - textPos <= 4)
        return true;

    const quint16 firstOffset = readU16(data, textPos + 2);
    const int count = quint16(firstOffset / 2 - 1);
    // The offset table (at least its first entry) must lie inside the text area.
    if (textPos + 2 + 2 * qint64(qMax(count, 1)) > textEnd)
        return false;
    // A text is kept up to its first 0xFF, and texts of the same bytes share one copy. Offsets that
    // overlap could still make thousands of texts copy long runs without 0xFF: together the
    // different texts may hold no more bytes than the budget. Each run is searched once.
    QHash<QPair<qint64, qint64>, qint64> lengths;
    QHash<QPair<qint64, qint64>, QByteArray> read;
    auto addText = [&](qint64 from, qint64 to) {
        auto known = lengths.constFind({from, to});
        if (known == lengths.constEnd()) {
            const void *ff = std::memchr(data.constData() + from, 0xFF, size_t(to - from));
            const qint64 length = ff ? static_cast<const char *>(ff) - (data.constData() + from) : to - from;
            known = lengths.insert({from, to}, length);
            if (!ff && to == textEnd)
                m_runsToEnd = true;
        }
        auto text = read.constFind({from, *known});
        if (text == read.constEnd()) {
            budget -= *known;
            if (budget < 0)
                return false;
            text = read.insert({from, *known}, data.mid(from, *known));
        }
        m_texts.append(*text);
        m_offsets.append(from - textPos);
        return true;
    };
    qint64 previous = firstOffset;
    if (textPos + previous > textEnd)
        return false;
    for (int j = 1; j < count; ++j) {
        const qint64 offset = readU16(data, textPos + 2 + 2 * qint64(j));
        if (textPos + offset > textEnd)
            return false;
        // Cut at the next offset, a text whose successor starts before it still runs to the end of the
        // text area (and so to its first 0xFF).
        const qint64 stop = cut == Cut::AtNextOffset && offset >= previous ? textPos + offset : textEnd;
        if (!addText(textPos + previous, stop))
            return false;
        previous = offset;
    }
    return addText(textPos + previous, textEnd);
}

QHash<qint64, qint64> TextArea::readingEnds() const
{
    const qint64 areaSize = m_bytes.size();
    const char *const bytes = m_bytes.constData();
    // Taken in order, each stretch of the area is searched once.
    QList<qint64> starts;
    for (qint64 offset : m_offsets) {
        if (offset >= 0 && offset <= areaSize)
            starts.append(offset);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    QHash<qint64, qint64> endOf;
    qint64 ff = -1;
    for (qint64 start : std::as_const(starts)) {
        if (start > ff) {
            const void *found = std::memchr(bytes + start, 0xFF, size_t(areaSize - start));
            ff = found ? static_cast<const char *>(found) - bytes : areaSize;
        }
        endOf.insert(start, ff);
    }
    return endOf;
}

bool TextArea::keepsWhole(const QList<QByteArray> &current, const QList<int> &origins) const
{
    if (current != m_texts)
        return false;
    const QHash<qint64, qint64> endOf = readingEnds();
    const qint64 areaSize = m_bytes.size();
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        const qint64 offset = m_offsets.at(i);
        const qint64 end = endOf.value(offset, areaSize);
        const bool readsAsShown = end < areaSize && end - offset == m_texts.at(i).size();
        if (!readsAsShown && origins.value(i, -1) != i)
            return false;
    }
    return true;
}

QByteArray TextArea::layOut(const QList<QByteArray> &current, const QList<int> &origins, bool &openEnd) const
{
    openEnd = false;
    const qint64 areaSize = m_bytes.size();
    const char *const old = m_bytes.constData();
    const qsizetype n = current.size();

    const QHash<qint64, qint64> endOf = readingEnds();
    const auto holds = [&](qint64 offset, const QByteArray &text) {
        return offset >= 0 && offset <= areaSize && endOf.value(offset) - offset == text.size() &&
               std::memcmp(old + offset, text.constData(), size_t(text.size())) == 0;
    };

    // The stored offset each text keeps (-1: bytes of its own). An untouched text keeps its own; any
    // other may share a stored text that reads the same and ends with its own 0xFF, never the bytes
    // that run on past the area, which the game would read on for it too.
    QList<qint64> keptAt(n, -1);
    QSet<qsizetype> wanted;
    for (qsizetype i = 0; i < n; ++i) {
        const int origin = origins.value(i, -1);
        if (origin >= 0 && origin < m_texts.size() && current.at(i) == m_texts.at(origin) &&
            holds(m_offsets.at(origin), current.at(i)))
            keptAt[i] = m_offsets.at(origin);
        else
            wanted.insert(current.at(i).size());
    }
    if (!wanted.isEmpty()) {
        // Only the stored texts as long as one looked for are compared, and no more bytes than the
        // reader allows the texts of an area.
        QHash<QByteArray, qint64> byContent;
        qint64 budget = 16 * areaSize;
        QList<qint64> starts = endOf.keys();
        std::sort(starts.begin(), starts.end());
        for (qint64 start : std::as_const(starts)) {
            const qint64 end = endOf.value(start);
            const qint64 length = end - start;
            if (end == areaSize || !wanted.contains(length))
                continue;
            budget -= length;
            if (budget < 0)
                break;
            const QByteArray bytes = QByteArray::fromRawData(old + start, length);
            if (!byContent.contains(bytes))
                byContent.insert(bytes, start);
        }
        for (qsizetype i = 0; i < n; ++i) {
            if (keptAt.at(i) < 0)
                keptAt[i] = byContent.value(current.at(i), -1);
        }
    }

    // The kept texts that end at the same place lie on one stretch of the area, which starts with the
    // first of them; each stretch is written once, with its end mark.
    QMap<qint64, qint64> stretchStart;
    for (qint64 offset : std::as_const(keptAt)) {
        if (offset < 0)
            continue;
        const qint64 end = endOf.value(offset);
        const auto known = stretchStart.constFind(end);
        if (known == stretchStart.constEnd() || *known > offset)
            stretchStart.insert(end, offset);
    }
    // The reader counts the texts from the first offset: the first text starts the text bytes. One
    // that is the tail of a stretch gets bytes of its own.
    if (n > 0 && keptAt.at(0) >= 0 && stretchStart.value(endOf.value(keptAt.at(0))) != keptAt.at(0))
        keptAt[0] = -1;

    QByteArray body;
    QHash<qint64, qint64> placed; // stretch (by its end) -> where it starts in body
    QList<qint64> ownAt(n, -1);
    const auto putStretch = [&](qint64 end) {
        const qint64 start = stretchStart.value(end);
        placed.insert(end, body.size());
        body.append(old + start, end < areaSize ? end - start + 1 : end - start);
    };
    const auto putOwn = [&](qsizetype i) {
        ownAt[i] = body.size();
        body.append(current.at(i));
        body.append(char(0xFF));
    };
    // A stretch that runs to the end of the area goes last, where it may run on as it did. When it
    // holds the first text it comes first; anything after it would be read on, so it gets its end mark.
    if (n > 0) {
        if (keptAt.at(0) < 0) {
            putOwn(0);
        } else {
            const qint64 end = endOf.value(keptAt.at(0));
            putStretch(end);
            if (end == areaSize) {
                openEnd = stretchStart.size() == 1 && !keptAt.contains(-1);
                if (!openEnd)
                    body.append(char(0xFF));
            }
        }
    }
    for (auto it = stretchStart.cbegin(); it != stretchStart.cend(); ++it) {
        if (it.key() != areaSize && !placed.contains(it.key()))
            putStretch(it.key());
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (keptAt.at(i) < 0 && ownAt.at(i) < 0)
            putOwn(i);
    }
    if (stretchStart.contains(areaSize) && !placed.contains(areaSize)) {
        putStretch(areaSize);
        openEnd = true;
    }

    QByteArray area;
    appendU16(area, quint16(n));
    for (qsizetype i = 0; i < n; ++i) {
        qint64 at = ownAt.at(i);
        if (at < 0) {
            const qint64 end = endOf.value(keptAt.at(i));
            at = placed.value(end) + keptAt.at(i) - stretchStart.value(end);
        }
        const qint64 offset = 2 + 2 * qint64(n) + at;
        if (offset > 0xFFFF)
            return QByteArray();
        appendU16(area, quint16(offset));
    }
    area.append(body);
    return area;
}

QByteArray TextArea::layOutAnew(const QList<QByteArray> &current)
{
    bool openEnd = false;
    return TextArea().layOut(current, {}, openEnd);
}

TextArea::RunOn TextArea::runOn(const QByteArray &section, qint64 from, const QByteArray *following)
{
    RunOn run;
    const qsizetype ff = section.indexOf(char(0xFF), from);
    if (ff >= 0) {
        run.bytes = section.mid(from, ff - from);
        return run;
    }
    run.bytes = section.mid(from);
    if (following) {
        const qsizetype next = following->indexOf(char(0xFF));
        if (next >= 0) {
            run.bytes.append(following->left(next));
            return run;
        }
        run.bytes.append(*following);
    }
    run.open = true;
    return run;
}
