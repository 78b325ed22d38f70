#include "codec/FF7Text.h"

#include <QHash>

namespace {

constexpr quint8 EndOfText = 0xFF;
constexpr int WesternTable = 0;
constexpr int JapaneseTable = 2;
constexpr int FirstPage = 3; // the page after 0xFA; 0xFB to 0xFE lead to pages 4 to 7
constexpr int PageCount = 5;
const QChar Pilcrow(0x00B6);

// The tables as strings, and the reverse look-ups of their one-character entries, built once.
struct Lookup
{
    QString entries[8][256];
    // Character -> lowest code holding it, for the western and the Japanese base tables.
    QHash<QChar, quint8> western, japanese;
    // Character -> (page lead byte << 8) | code, the first one in page order 0xFA to 0xFE.
    QHash<QChar, quint16> pages;
};

const Lookup &lookup()
{
    static const Lookup l = [] {
        Lookup t;
        for (int table = 0; table < 8; ++table)
            for (int code = 0; code < 256; ++code)
                t.entries[table][code] = FF7Text::getCaract(quint8(code), quint8(table));
        // Codes 0x00 to 0xFE; the lowest code wins, so insert only what is not there yet.
        for (int code = 0; code < 0xFF; ++code) {
            const QString &w = t.entries[WesternTable][code];
            if (w.size() == 1 && !t.western.contains(w.at(0)))
                t.western.insert(w.at(0), quint8(code));
            const QString &j = t.entries[JapaneseTable][code];
            if (j.size() == 1 && !t.japanese.contains(j.at(0)))
                t.japanese.insert(j.at(0), quint8(code));
        }
        for (int page = 0; page < PageCount; ++page)
            for (int code = 0; code < 0xFF; ++code) {
                const QString &e = t.entries[FirstPage + page][code];
                if (e.size() == 1 && !t.pages.contains(e.at(0)))
                    t.pages.insert(e.at(0), quint16(((0xFA + page) << 8) | code));
            }
        return t;
    }();
    return l;
}

// The tables used when the caller names none; western until told otherwise.
bool s_japanese = false;

bool japaneseMode()
{
    return s_japanese;
}

QString hex2(quint8 byte)
{
    return QStringLiteral("%1").arg(int(byte), 2, 16, QLatin1Char('0'));
}

QString escape(quint8 byte)
{
    return QStringLiteral("{x") + hex2(byte) + QLatin1Char('}');
}

// Memory references name the banks 1, 3, 11, 13 and 15 by a code of 0 to 4.
const int memoryBanks[5] = {1, 3, 11, 13, 15};

quint8 bankCode(quint32 bank)
{
    switch (bank) {
    case 1:
    case 2:
        return 0;
    case 3:
    case 4:
        return 1;
    case 11:
    case 12:
        return 2;
    case 13:
    case 14:
        return 3;
    case 15:
    case 7:
        return 4;
    default:
        return 0;
    }
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Reads a run of decimal digits at `pos` and moves `pos` past it; gives its value, capped far above
// any number a tag holds. False when there is no digit.
bool readNumber(QStringView text, qsizetype &pos, quint32 &value)
{
    const qsizetype start = pos;
    value = 0;
    while (pos < text.size() && isAsciiDigit(text.at(pos))) {
        value = qMin<quint32>(value * 10 + (text.at(pos).unicode() - '0'), 1000000);
        ++pos;
    }
    return pos > start;
}

// A number stored in one byte of a tag: past 255 it does not fit, and 0xFF would end the text where
// it is stored. Such a tag stays characters, so that what was typed is what is stored.
bool fitsTagByte(quint32 value)
{
    return value < EndOfText;
}

bool skip(QStringView text, qsizetype &pos, QLatin1String literal)
{
    if (!text.mid(pos).startsWith(literal))
        return false;
    pos += literal.size();
    return true;
}

// "{MEMORY:var[bank][address];size=size}" at the start of `rest`, letter case exact, with an address
// and a size that fit their bytes. Gives the length matched, or 0.
qsizetype matchMemory(QStringView rest, quint8 &address, quint8 &bank, quint8 &size)
{
    qsizetype pos = 0;
    quint32 bankNumber = 0, addressNumber = 0, sizeNumber = 0;
    if (!skip(rest, pos, QLatin1String("{MEMORY:var[")) || !readNumber(rest, pos, bankNumber) ||
        !skip(rest, pos, QLatin1String("][")) || !readNumber(rest, pos, addressNumber) ||
        !skip(rest, pos, QLatin1String("];size=")) || !readNumber(rest, pos, sizeNumber) ||
        !skip(rest, pos, QLatin1String("}")) || !fitsTagByte(addressNumber) || !fitsTagByte(sizeNumber))
        return 0;
    address = quint8(addressNumber);
    bank = bankCode(bankNumber);
    size = quint8(sizeNumber);
    return pos;
}

QByteArray bytes(std::initializer_list<quint8> codes)
{
    QByteArray out;
    for (quint8 c : codes)
        out.append(char(c));
    return out;
}

// The page break that a line feed opens when what follows it (`next`) is the break's tag and a
// second line feed, letter case ignored: gives its code and the characters it takes after the first
// line feed, or 0.
qsizetype pageBreakAfter(QStringView next, quint8 &code)
{
    if (next.startsWith(QLatin1String("{New Page}\n"), Qt::CaseInsensitive)) {
        code = 0xE8;
        return 11;
    }
    if (next.startsWith(QLatin1String("{NEW PAGE 2}\n"), Qt::CaseInsensitive)) {
        code = 0xE9;
        return 13;
    }
    return 0;
}

// Encodes the tag, escape or lone brace at the start of `rest` (which begins with "{"), in the
// order in which the forms are tried, and gives the number of characters it took.
qsizetype encodeBrace(QStringView rest, bool jp, QByteArray &out)
{
    const Lookup &l = lookup();
    const QString *western = l.entries[WesternTable];
    const QString *page7 = l.entries[FirstPage + 4];

    // Names and buttons.
    for (int code = 0xEA; code <= 0xF9; ++code) {
        if (rest.startsWith(western[code], Qt::CaseInsensitive)) {
            out += bytes({quint8(code)});
            return western[code].size();
        }
    }
    // Colours, blink, multicolour, pause, variables and scrolling.
    for (int code = 0xD2; code <= 0xE1; ++code) {
        if (code != 0xDD && rest.startsWith(page7[code], Qt::CaseInsensitive)) {
            out += bytes({0xFE, quint8(code)});
            return page7[code].size();
        }
    }
    quint8 address = 0, bank = 0, length = 0;
    const qsizetype memory = matchMemory(rest, address, bank, length);
    if (memory > 0) {
        out += bytes({0xFE, 0xE2, address, bank, length, 0x00});
        return memory;
    }
    if (rest.startsWith(page7[0xE9], Qt::CaseInsensitive)) {
        out += bytes({0xFE, 0xE9});
        return page7[0xE9].size();
    }
    if (rest.size() >= 10 && rest.startsWith(QLatin1String("{PAUSE"), Qt::CaseInsensitive) &&
        rest.at(9) == QLatin1Char('}') && isAsciiDigit(rest.at(6)) && isAsciiDigit(rest.at(7)) &&
        isAsciiDigit(rest.at(8))) {
        const int value = rest.mid(6, 3).toInt();
        if (fitsTagByte(quint32(value))) {
            out += bytes({0xFE, 0xDD, quint8(value)});
            return 10;
        }
    }
    if (!jp) {
        if (rest.startsWith(western[0xE0], Qt::CaseInsensitive)) {
            out += bytes({0xE0});
            return western[0xE0].size();
        }
        for (int code = 0xE2; code <= 0xE4; ++code) {
            if (rest.startsWith(western[code])) {
                out += bytes({quint8(code)});
                return western[code].size();
            }
        }
    }
    if (rest.size() >= 5 && rest.at(1) == QLatin1Char('x') && rest.at(4) == QLatin1Char('}')) {
        const int hi = hexValue(rest.at(2)), lo = hexValue(rest.at(3));
        if (hi >= 0 && lo >= 0 && (hi << 4 | lo) != EndOfText) {
            out += bytes({quint8(hi << 4 | lo)});
            return 5;
        }
    }
    // A brace that starts no tag. The Japanese table has no brace, and 0x5B reads there as a
    // kana, so there it is left out like any character without a code.
    if (!jp)
        out += bytes({0x5B});
    return 1;
}

// Whether the encoder would read more than a brace from the "{" at the start of `rest`: a tag or an
// escape, or a page break when a line feed read on its own comes right before it.
bool braceStartsCode(QStringView rest, bool afterLineFeed, bool jp)
{
    QByteArray scratch;
    quint8 code = 0;
    return encodeBrace(rest, jp, scratch) > 1 || (afterLineFeed && pageBreakAfter(rest, code) > 0);
}

} // namespace

FF7Text::FF7Text(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf(char(EndOfText));
    data = end < 0 ? bytes : bytes.left(end);
}

FF7Text::FF7Text(const QString &text)
{
    setText(text);
}

void FF7Text::setJapaneseDefault(bool jp)
{
    s_japanese = jp;
}

bool FF7Text::japaneseDefault()
{
    return s_japanese;
}

QString FF7Text::getCaract(quint8 code, quint8 table)
{
    int index = 0;
    if (table == JapaneseTable)
        index = 1;
    else if (table >= FirstPage && table < FirstPage + PageCount)
        index = table - 1;
    return QString::fromUtf8(tables[index][code]);
}

QString FF7Text::getText(bool simplified) const
{
    const bool jp = japaneseMode();
    const Lookup &l = lookup();
    const QString *base = l.entries[jp ? JapaneseTable : WesternTable];
    const QString *page7 = l.entries[FirstPage + 4];
    const qsizetype size = data.size();
    const auto byteAt = [this](qsizetype pos) { return quint8(data.at(pos)); };

    QString text;
    text.reserve(size);
    qsizetype p = 0;
    // The braces that stand for the brace code, each with whether a line feed code comes right
    // before it; and where the text ended after the last line feed code.
    struct Brace
    {
        qsizetype at;
        quint8 code;
        bool afterLineFeed;
    };
    QList<Brace> braces;
    qsizetype lineFeedEnd = -1;
    // Codes that each stand for one character (most of a text) go straight into the text, a run at
    // a time. In the editable form a brace is looked at on its own.
    const auto single = [&](quint8 c) {
        return c < 0xFA && base[c].size() == 1 &&
               !(simplified ? (c == 0xE0 || c == 0xE1 || c == 0xE7 || c == 0xE8) : base[c].front() == QLatin1Char('{'));
    };
    while (p < size && byteAt(p) != EndOfText) {
        const quint8 c = byteAt(p);
        if (single(c)) {
            qsizetype q = p + 1;
            while (q < size && single(byteAt(q)))
                ++q;
            const qsizetype at = text.size();
            text.resize(at + (q - p));
            QChar *out = text.data() + at;
            for (; p < q; ++p)
                *out++ = base[byteAt(p)].front();
            if (out[-1] == QLatin1Char('\n'))
                lineFeedEnd = text.size();
            continue;
        }
        if (c >= 0xFA && c <= 0xFD) {
            if (p + 1 >= size) {
                text += simplified ? QString(Pilcrow) : escape(c);
                break;
            }
            const quint8 n = byteAt(p + 1);
            const QString &entry = l.entries[FirstPage + (c - 0xFA)][n];
            if (jp && !entry.isEmpty())
                text += entry;
            else
                text += simplified ? QString(Pilcrow) : escape(c) + escape(n);
            p += 2;
        } else if (c == 0xFE) {
            if (p + 1 >= size) {
                text += simplified ? QString(Pilcrow) : escape(c);
                break;
            }
            const quint8 n = byteAt(p + 1);
            if (n == 0xE2) {
                if (!simplified) {
                    if (p + 5 < size && byteAt(p + 5) == 0 && byteAt(p + 3) <= 4) {
                        text += QStringLiteral("{MEMORY:var[%2][%1];size=%3}")
                                    .arg(int(byteAt(p + 2)))
                                    .arg(memoryBanks[byteAt(p + 3)])
                                    .arg(int(byteAt(p + 4)));
                    } else {
                        text += QStringLiteral("{xfe}{xe2}");
                        for (qsizetype k = p + 2; k <= p + 5 && k < size; ++k)
                            text += escape(byteAt(k));
                    }
                }
                p += 6;
            } else if (n == 0xDD) {
                if (!simplified) {
                    if (p + 2 >= size) {
                        text += QStringLiteral("{xfe}{xdd}");
                        break;
                    }
                    text += QStringLiteral("{PAUSE%1}").arg(int(byteAt(p + 2)), 3, 10, QLatin1Char('0'));
                }
                p += 3;
            } else {
                const QString &entry = page7[n];
                // Without the Japanese tables only the control tags from 0xD2 on are read.
                const bool readable = !entry.isEmpty() && (jp || n >= 0xD2);
                if (!readable || (simplified && n >= 0xD2))
                    text += simplified ? QString(Pilcrow) : escape(c) + escape(n);
                else
                    text += entry;
                p += 2;
            }
        } else {
            if (simplified && (c == 0xE0 || c == 0xE1 || c == 0xE7 || c == 0xE8))
                text += QLatin1Char(' ');
            else if (base[c].isEmpty())
                text += simplified ? QString(Pilcrow) : escape(c);
            else {
                if (!simplified && base[c] == QLatin1String("{"))
                    braces.append({text.size(), c, lineFeedEnd == text.size()});
                text += base[c];
            }
            p += 1;
        }
    }
    if (braces.isEmpty())
        return text;

    // A brace code followed by codes that spell a tag or an escape would come back as that tag's
    // code after the next edit: there the brace is written as its own escape, which reads back as
    // the brace. No tag holds a brace past its first character, so whether one starts at a brace
    // does not depend on how the later braces are written.
    QString editable;
    editable.reserve(text.size() + 4 * braces.size());
    const QStringView all(text);
    qsizetype from = 0;
    for (const Brace &brace : std::as_const(braces)) {
        editable += all.mid(from, brace.at - from);
        if (braceStartsCode(all.mid(brace.at), brace.afterLineFeed, jp))
            editable += escape(brace.code);
        else
            editable += QLatin1Char('{');
        from = brace.at + 1;
    }
    editable += all.mid(from);
    return editable;
}

void FF7Text::setText(const QString &string)
{
    setText(string, japaneseMode());
}

void FF7Text::setText(const QString &string, bool jp)
{
    const Lookup &l = lookup();
    const QHash<QChar, quint8> &baseCodes = jp ? l.japanese : l.western;
    const QStringView text(string);
    const qsizetype size = text.size();

    QByteArray out;
    out.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar ch = text.at(i);
        const QStringView rest = text.mid(i);
        if (ch == QLatin1Char('\n')) {
            quint8 code = 0;
            const qsizetype taken = pageBreakAfter(rest.mid(1), code);
            out.append(char(taken > 0 ? code : 0xE7));
            i += 1 + taken;
            continue;
        }
        if (ch == QLatin1Char('{')) {
            i += encodeBrace(rest, jp, out);
            continue;
        }
        const auto found = baseCodes.constFind(ch);
        if (found != baseCodes.constEnd()) {
            out.append(char(found.value()));
        } else if (jp) {
            const auto inPage = l.pages.constFind(ch);
            if (inPage != l.pages.constEnd()) {
                out.append(char(inPage.value() >> 8));
                out.append(char(inPage.value() & 0xFF));
            }
        }
        i += 1;
    }
    data = out;
}

QString FF7Text::getShortText() const
{
    const QString text = getText(true).simplified();
    if (text.size() > 70)
        return text.left(35) + QStringLiteral("...") + text.right(35);
    return text;
}

bool FF7Text::search(const QRegularExpression &regexp) const
{
    return regexp.isValid() && regexp.match(getText(false)).hasMatch();
}
