/*
 * Turns the tutorial and sound blocks of a game file into a list of byte arrays, turns scripts
 * into editable text and back, and rebuilds the blocks with their offset table. Both readers work
 * out where the slots start and leave the cutting to sliceEntries(); they fill the same list, and
 * the mode they record later decides the table that save() writes. Editing goes through
 * parseScript() and parseText(), which share compileLine(): the decoder compiles each line it is
 * about to emit and falls back to raw bytes when the result differs. fitsTable() is to be asked
 * before save(), which leaves out what its table cannot address.
 */
#include "model/TutData.h"

#include "codec/FF7Text.h"
#include "model/SectionLocator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>

#include <algorithm>

namespace {

constexpr int TutTableSize = 18; // nine u16 offsets
// Also the first offset that cannot be stored: a real entry starts at 0xFFFE at the latest.
constexpr quint16 AbsentSlot = 0xFFFF;
constexpr int ScriptHeaderSize = 32;

constexpr quint8 OpPause = 0x00;
// The fourteen buttons take the codes 0x02 to 0x0F, right below OpText.
constexpr quint8 OpFirstButton = 0x02;
constexpr quint8 OpText = 0x10;
constexpr quint8 OpFinish = 0x11;
constexpr quint8 OpMove = 0x12;
// Has two roles: an instruction of its own between others, and the closing byte of a dialog text.
constexpr quint8 OpNop = 0xFF;

// The order is the encoding: a name's index plus OpFirstButton is its code, so "[OK]" at index 7
// is 0x09.
const char *const buttonNames[14] = {"[UP]", "[DOWN]", "[LEFT]", "[RIGHT]", "[MENU]", "[CANCEL]", "[CHANGE]",
                                     "[OK]", "[R1]", "[R2]",   "[L1]",   "[L2]",    "[START]",  "[SELECT]"};

quint8 byteAt(const QByteArray &data, qint64 pos)
{
    return quint8(data.at(pos));
}

void appendU16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void appendU32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Cuts the entries out of `data`: entry k starts at starts[k] (-1: absent) and runs to the next greater
// start, or to `end`. An entry that starts at or past `end` is empty.
QList<QByteArray> sliceEntries(const QByteArray &data, const QList<qint64> &starts, qint64 end)
{
    QList<qint64> sorted;
    for (qint64 s : starts) {
        if (s >= 0 && s < end)
            sorted.append(s);
    }
    // Sorting a copy leaves `starts` in slot order, which gives the entries their ids.
    std::sort(sorted.begin(), sorted.end());

    // Slots that start at the same byte share one copy of their entry: a table of thousands of
    // such slots then costs no more than the bytes of the data once.
    QHash<qint64, QByteArray> slices;
    QList<QByteArray> entries;
    entries.reserve(starts.size());
    for (qint64 s : starts) {
        if (s < 0 || s >= end) {
            entries.append(QByteArray());
            continue;
        }
        auto slice = slices.constFind(s);
        if (slice == slices.constEnd()) {
            // upper_bound steps over equal starts, so a shared offset does not cut its own entry
            // to nothing. With starts 30, 18, 18 and end 40, the entries are bytes 30 to 39, then
            // 18 to 29 twice.
            const auto next = std::upper_bound(sorted.cbegin(), sorted.cend(), s);
            const qint64 stop = next == sorted.cend() ? end : *next;
            slice = slices.insert(s, data.mid(s, stop - s));
        }
        entries.append(*slice);
    }
    return entries;
}

// A decimal operand of PAUSE( ) or MOVE( ): its low 16 bits, 0 when it is not a number.
void appendNumber(QByteArray &out, const QString &text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Wraps instead of clamping: 70000 is stored as 4464 and -1 as 65535.
    appendU16(out, ok ? quint16(value & 0xFFFF) : 0);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The bytecode of one line of a tutorial's text form.
QByteArray compileLine(const QString &line)
{
    QByteArray out;
    if (line.isEmpty())
        return out;
    if (line.startsWith(QLatin1String("MOVE(")) && line.endsWith(QLatin1Char(')'))) {
        out.append(char(OpMove));
        // Takes what lies between the brackets: "MOVE(1,2)" has 9 characters, so 3 are taken from
        // index 5. Operands after the second are ignored.
        const QStringList parts = line.mid(5, line.size() - 6).split(QLatin1Char(','));
        if (parts.size() < 2) {
            // Zero operands keep the instruction at its full five bytes, so the code after it is
            // still read from the right place.
            out.append(4, '\0');
        } else {
            appendNumber(out, parts.at(0));
            appendNumber(out, parts.at(1));
        }
        return out;
    }
    if (line.startsWith(QLatin1String("PAUSE(")) && line.endsWith(QLatin1Char(')'))) {
        out.append(char(OpPause));
        appendNumber(out, line.mid(6, line.size() - 7));
        return out;
    }
    if (line == QLatin1String("{FINISH}"))
        return QByteArray(1, char(OpFinish));
    if (line == QLatin1String("{NOP}"))
        return QByteArray(1, char(OpNop));
    // The names must be tried before the hexadecimal form: "[CANCEL]" starts with the hexadecimal
    // digits C and A and would otherwise compile to the byte 0xCA.
    for (int b = 0; b < 14; ++b) {
        if (line == QLatin1String(buttonNames[b]))
            return QByteArray(1, char(OpFirstButton + b));
    }
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
        // Only the two characters after the bracket count. When either is not a hexadecimal digit,
        // the line compiles to nothing.
        const int hi = line.size() > 1 ? hexDigit(line.at(1)) : -1;
        const int lo = line.size() > 2 ? hexDigit(line.at(2)) : -1;
        if (hi >= 0 && lo >= 0)
            out.append(char(hi << 4 | lo));
        return out;
    }
    out.append(char(OpText));
    out.append(FF7Text(line).getData());
    out.append(char(OpNop));
    return out;
}

// A dialog text on one line: the line feed and the page breaks become the codec's escapes.
QString textLine(const QByteArray &bytes)
{
    QString text = FF7Text(bytes).getText(false);
    // The page breaks go first because their patterns contain line feeds: once the lone line feeds
    // were replaced, neither pattern would match.
    text.replace(QLatin1String("\n{NEW PAGE 2}\n"), QLatin1String("{xe9}"));
    text.replace(QLatin1String("\n{NEW PAGE}\n"), QLatin1String("{xe8}"));
    text.replace(QLatin1String("\n"), QLatin1String("{xe7}"));
    return text;
}

QString rawLines(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes)
        out += QStringLiteral("[%1]\n").arg(int(quint8(c)), 2, 16, QLatin1Char('0'));
    return out;
}

} // namespace

// The result of open() is not kept here; isOpen() tells whether the data was read.
TutData::TutData(const QByteArray &data, bool tutFileMode)
{
    open(data, tutFileMode);
}

// The reference points into the list, so it must not be kept across a call that changes the
// entries.
const QByteArray &TutData::data(int i) const
{
    Q_ASSERT(i >= 0 && i < entries.size());
    return entries.at(i);
}

void TutData::setData(int i, const QByteArray &bytes)
{
    Q_ASSERT(i >= 0 && i < entries.size());
    if (i < 0 || i >= entries.size())
        return;
    entries[i] = bytes;
    modified = true;
}

// The ids of the entries after i go down by one.
void TutData::removeTut(int i)
{
    if (i >= 0 && i < entries.size())
        entries.removeAt(i);
    modified = true;
}

bool TutData::insertTut(int i)
{
    if (entries.size() >= (tutFileMode ? MaxTutFileEntries : MaxFieldEntries))
        return false;
    // The index is clamped to the list, and the entries from there on move up one id. The new
    // entry holds one byte because an empty one would be saved as an absent slot in a tutorial
    // file.
    entries.insert(qBound(0, i, int(entries.size())), QByteArray(1, char(OpFinish)));
    modified = true;
    return true;
}

// Looks at the first bytes only, so an empty entry counts as a tutorial, and so does an index
// outside the list.
bool TutData::isTut(int i) const
{
    if (i < 0 || i >= entries.size())
        return true;
    const QByteArray &entry = entries.at(i);
    return !entry.startsWith("AKAO") && !entry.startsWith("KAO");
}

bool TutData::hasTut() const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (isTut(i))
            return true;
    }
    return false;
}

bool TutData::open(const QByteArray &data, bool tutFileMode)
{
    // The parameter hides the member of the same name, which the readers set once they succeed.
    // Neither reader touches `modified`.
    return tutFileMode ? openTutFile(data) : openField(data);
}

bool TutData::openField(const QByteArray &data)
{
    SectionLocator::Range section;
    const bool found = SectionLocator::isPC(data) ? SectionLocator::pcSection(data, 1, section)
                                                  : SectionLocator::datSection(data, 1, section);
    // Requires at least one byte after the section, and a full header, so that the counts read
    // below lie inside the data.
    if (!found || section.end >= data.size() || section.size() < ScriptHeaderSize)
        return false;

    const qint64 s = section.start;
    const qint64 entityCount = byteAt(data, s + 2);
    const qint64 blockCount = SectionLocator::u16(data, s + 6);
    // The block table follows the header and 8 bytes per entity. With 3 entities and 2 blocks it
    // starts at 32 + 24 = 56 and takes 8 bytes, so the section must hold at least 64.
    const qint64 table = s + ScriptHeaderSize + 8 * entityCount;
    if (table + 4 * blockCount > section.end)
        return false;

    QList<qint64> starts;
    starts.reserve(blockCount);
    for (qint64 k = 0; k < blockCount; ++k)
        starts.append(s + SectionLocator::u32(data, table + 4 * k));

    entries = sliceEntries(data, starts, section.end);
    tutFileMode = false;
    opened = true;
    return true;
}

bool TutData::openTutFile(const QByteArray &data)
{
    QList<qint64> starts;
    // Data too short for the table still opens, as a file without entries.
    if (data.size() >= TutTableSize) {
        for (int k = 0; k < MaxTutFileEntries; ++k) {
            const quint16 offset = SectionLocator::u16(data, 2 * k);
            // An offset that points into the table is raised to 18, so that no entry contains
            // table bytes.
            starts.append(offset == AbsentSlot ? -1 : qMax<qint64>(offset, TutTableSize));
        }
    }
    entries = sliceEntries(data, starts, data.size());
    // Absent slots after the last entry are not entries; those between entries keep their place.
    while (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    tutFileMode = true;
    opened = true;
    return true;
}

QString TutData::parseSound(const QByteArray &entry) const
{
    // A field that the entry is too short to hold reads as 0.
    const auto u16At = [&entry](qint64 pos) -> int {
        return pos + 2 <= entry.size() ? SectionLocator::u16(entry, pos) : 0;
    };
    // arg() fills the lowest-numbered marker left, so the size, passed last, lands in %4 although
    // that marker comes first in the text.
    return QCoreApplication::translate("QObject", "totalLength=%4\nid=%1\nlength=%2\nnbCanaux=%3\n")
               .arg(u16At(4))
               .arg(u16At(6))
               .arg(u16At(20) / 2 + 1)
               .arg(entry.size()) +
           QString::fromLatin1(entry.mid(8, 8).toHex()) + QLatin1Char('\n') +
           QString::fromLatin1(entry.mid(16, 4).toHex()) + QLatin1Char('\n');
}

// Walks the entry one instruction at a time. `line` stays null when an instruction is cut short,
// which sends its bytes to the raw form.
QString TutData::parseScript(int i) const
{
    if (i < 0 || i >= entries.size())
        return QString();
    const QByteArray &entry = entries.at(i);
    if (!isTut(i))
        return parseSound(entry);

    QString out;
    const qint64 size = entry.size();
    qint64 pos = 0;
    while (pos < size) {
        const quint8 op = byteAt(entry, pos);
        qint64 length = 1;
        QString line;
        if (op == OpPause) {
            length = 3;
            if (pos + length <= size)
                line = QStringLiteral("PAUSE(%1)").arg(SectionLocator::u16(entry, pos + 1));
        } else if (op == OpMove) {
            length = 5;
            if (pos + length <= size)
                line = QStringLiteral("MOVE(%1,%2)")
                           .arg(SectionLocator::u16(entry, pos + 1))
                           .arg(SectionLocator::u16(entry, pos + 3));
        } else if (op == OpText) {
            // The search starts after the opcode, and the closing byte is counted in `length` but
            // not passed to the codec.
            const qint64 end = entry.indexOf(char(OpNop), pos + 1);
            if (end < 0) {
                length = size - pos; // no closing byte: only the byte form gives these bytes back
            } else {
                length = end + 1 - pos;
                line = textLine(entry.mid(pos + 1, end - pos - 1));
            }
        } else if (op >= OpFirstButton && op < OpFirstButton + 14) {
            line = QLatin1String(buttonNames[op - OpFirstButton]);
        } else if (op == OpFinish) {
            line = QStringLiteral("{FINISH}");
        } else if (op == OpNop) {
            line = QStringLiteral("{NOP}");
        } else {
            line = QStringLiteral("[%1]").arg(int(op), 2, 16, QLatin1Char('0'));
        }

        // A cut operand leaves fewer bytes than the nominal length: a PAUSE with 2 bytes left is
        // written as two raw lines.
        length = qMin(length, size - pos);
        const QByteArray bytes = entry.mid(pos, length);
        // The bytes 00 1e 00 give "PAUSE(30)", which compiles back to them and is kept.
        if (!line.isNull() && compileLine(line) == bytes)
            out += line + QLatin1Char('\n');
        else
            out += rawLines(bytes);
        pos += length;
    }
    return out;
}

// Replaces the whole entry, so `text` must be a full script. The summary that parseScript() gives
// for a sound is no such form: its lines would compile as dialog texts.
void TutData::parseText(int i, const QString &text)
{
    Q_ASSERT(i >= 0 && i < entries.size());
    if (i < 0 || i >= entries.size())
        return;
    QByteArray out;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        out += compileLine(line);
    entries[i] = out;
    modified = true;
}

// Must follow the same placement as save(): empty entries take no room, and the others lie end to
// end from byte 18.
bool TutData::fitsTable() const
{
    if (!tutFileMode)
        return true;
    qint64 offset = TutTableSize;
    for (int k = 0; k < entries.size(); ++k) {
        const QByteArray &entry = entries.at(k);
        if (entry.isEmpty())
            continue;
        if (k >= MaxTutFileEntries || offset >= AbsentSlot)
            return false;
        offset += entry.size();
    }
    return true;
}

QByteArray TutData::save(QByteArray &toc, quint32 firstPos) const
{
    toc.clear();
    QByteArray joined;
    if (!tutFileMode) {
        for (const QByteArray &entry : entries)
            joined += entry;
        // An empty entry points at the end of the blocks, where it reads back empty: at its own place
        // it would share its offset with the next entry and read back as that entry's copy.
        const quint32 end = firstPos + quint32(joined.size());
        // With firstPos 100 and entries of 5, 0 and 3 bytes, the table holds 100, 108 and 105.
        // openField() adds the section's start to each offset, so firstPos has to count from
        // there.
        quint32 place = firstPos;
        for (const QByteArray &entry : entries) {
            appendU32(toc, entry.isEmpty() ? end : place);
            place += quint32(entry.size());
        }
        return joined;
    }

    qDebug() << "tutos" << entries.size();
    for (int k = 0; k < MaxTutFileEntries; ++k) {
        const qint64 offset = TutTableSize + joined.size();
        if (k >= entries.size() || entries.at(k).isEmpty()) {
            appendU16(toc, AbsentSlot); // an empty slot reads back as absent
        } else if (offset >= AbsentSlot) {
            qWarning() << "TutData::save: tutorial" << k << "does not fit the 16-bit offsets of a tutorial file";
            // The entry's bytes are not joined either, so the offset stays too high and every
            // later entry that is not empty is left out as well.
            appendU16(toc, AbsentSlot);
        } else {
            appendU16(toc, quint16(offset));
            joined += entries.at(k);
        }
    }
    qDebug() << "toc" << toc.toHex();
    return joined;
}
