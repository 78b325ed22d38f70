/*
 * Checks a game text codec in both directions: bytes to readable text, and readable text back to
 * bytes. A global setting chooses between the western and the Japanese tables and is read at each
 * call, so init() puts it back to western before every test and the tests switch it as they need.
 * Some tests compare exact results from tables of rows; others run through whole ranges of codes
 * or random strings and ask that decoding and encoding give the same bytes back. getText(false)
 * gives the editable form used for those round trips, getText(true) a one-line form meant for
 * display. The byte 0xFF ends a text, so the round trips leave it out.
 */
#include "codec/FF7Text.h"
#include "data/Config.h"
#include "support/TempAppDir.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

// The setting is global and stays as set until the next call, so a test that needs a given
// language must set it before it decodes or encodes.
void setJapanese(bool jp)
{
    Config::setValue(QStringLiteral("jp_txt"), jp);
}

// fromHex() skips characters that are not hexadecimal digits, so the rows may put spaces between
// bytes to show where a code ends.
QByteArray hex(const char *bytes)
{
    return QByteArray::fromHex(bytes);
}

// The western codes of printable ASCII characters: 0x00 to 0x5E stand for 0x20 to 0x7E.
QByteArray ascii(const QString &text)
{
    // "C" is 0x43 and becomes 0x23; "{" is 0x7B and becomes 0x5B. Characters outside that range,
    // such as the ellipsis, must be given as bytes with hex() instead.
    QByteArray out;
    for (QChar c : text)
        out.append(char(c.unicode() - 0x20));
    return out;
}

// Decodes bytes that sit at the very end of a heap block of their own size, so that any read
// past them is caught by the address sanitizer (a QByteArray of its own always has a spare NUL).
QString decodeExact(const QByteArray &bytes, bool simplified)
{
    std::unique_ptr<char[]> block(new char[size_t(qMax<qsizetype>(bytes.size(), 1))]);
    memcpy(block.get(), bytes.constData(), size_t(bytes.size()));
    // fromRawData() wraps the block without copying it, which is what puts the end of the data at
    // the end of the allocation. The block is declared before the text, so it is freed after it.
    const FF7Text text(QByteArray::fromRawData(block.get(), bytes.size()));
    return text.getText(simplified);
}

QByteArray encodeText(const QString &text)
{
    return FF7Text(text).getData();
}

// Goes through the editable form; the one-line form loses information and cannot be used for this.
QByteArray roundTrip(const QByteArray &bytes)
{
    return encodeText(FF7Text(bytes).getText(false));
}

// The sign that the one-line form shows in place of a code it has no text for, such as 0x5F, or
// 0xFA 0x10 in western mode.
QString pilcrow()
{
    return QString(QChar(0x00B6));
}

} // namespace

// The fixture sets up the configuration once for the whole run and the language before each row.
// The _data slots supply the rows of the tests whose names they carry.
class tst_FF7Text : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The temporary application directory is made before the configuration is set up and
        // removed after it, so the configuration never works without it.
        appDir.reset(new TempAppDir);
        Config::set();
    }
    void cleanupTestCase()
    {
        Config::remove();
        appDir.reset();
    }
    void init() { setJapanese(false); }

    void tables_data();
    void tables();
    void tableNumbers();
    void everyCodeRoundTrips_data();
    void everyCodeRoundTrips();
    void randomBytesRoundTrip_data();
    void randomBytesRoundTrip();
    void spelledTags_data();
    void spelledTags();
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void byteConstructor();
    void storedIndexStaysWithTheText();
    void longText();
    void settingReadAtEveryCall();
    void shortText_data();
    void shortText();
    void search();
    void truncatedAndGarbage();

private:
    // Held by pointer so that the directory exists only from initTestCase() to cleanupTestCase(),
    // not for as long as the test object.
    std::unique_ptr<TempAppDir> appDir;
};

void tst_FF7Text::tables_data()
{
    // Table 1 has no row because it is no table of its own: tableNumbers() shows that it gives the
    // western entries. The pages for the lead bytes 0xFA to 0xFE are tables 3 to 7.
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("nonEmpty");
    QTest::addColumn<QByteArray>("sha1");
    // SHA-1 of the 256 UTF-8 entries joined by NUL bytes, computed once from the reference tables.
    QTest::newRow("western") << 0 << 227 << QByteArray("5a6e269a42d4468d699de273c7bd6deaaade876f");
    QTest::newRow("japanese") << 2 << 247 << QByteArray("e1dbcc9e5cb6a18e73a629ffb37943e26a7f414b");
    QTest::newRow("page 0xfa") << 3 << 210 << QByteArray("109db1175cd62b9987e0ec55bb395ee9f5f43a92");
    QTest::newRow("page 0xfb") << 4 << 231 << QByteArray("db90637bafb08068a00c0e488b39bc5e5f17a5be");
    QTest::newRow("page 0xfc") << 5 << 210 << QByteArray("7816b5fa2ef2b34d37eeeea084d4cf6ca5917ca0");
    QTest::newRow("page 0xfd") << 6 << 210 << QByteArray("1c7e4229e3e8106d4f2a540211520b2fe865a283");
    QTest::newRow("page 0xfe") << 7 << 226 << QByteArray("68092d26b6654c73001b9595ec48303c851f59b2");
}

void tst_FF7Text::tables()
{
    QFETCH(int, table);
    QFETCH(int, nonEmpty);
    QFETCH(QByteArray, sha1);
    QByteArray joined;
    int count = 0;
    for (int code = 0; code < 256; ++code) {
        const QString entry = FF7Text::getCaract(quint8(code), quint8(table));
        // The NUL between entries keeps their borders in the hash: without it, text moved from the
        // end of one entry to the start of the next would go unnoticed.
        if (code)
            joined.append('\0');
        joined.append(entry.toUtf8());
        count += entry.isEmpty() ? 0 : 1;
    }
    // Compared before the hash because it says more: a wrong count points to an entry lost or
    // filled in, while the hash only tells that something differs.
    QCOMPARE(count, nonEmpty);
    QCOMPARE(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex(), sha1);
}

void tst_FF7Text::tableNumbers()
{
    for (int code = 0; code < 256; ++code) {
        const QString western = FF7Text::getCaract(quint8(code), 0);
        // Numbers that name no table fall back to the western one instead of reading outside the
        // tables; 1, 8 and 255 stand for the gap, the first number past the end and the largest.
        QCOMPARE(FF7Text::getCaract(quint8(code), 1), western);
        QCOMPARE(FF7Text::getCaract(quint8(code), 8), western);
        QCOMPARE(FF7Text::getCaract(quint8(code), 255), western);
    }
    // Without a table number the western table is used: 0x28 + 0x20 is 0x48, "H".
    QCOMPARE(FF7Text::getCaract(0x28), QStringLiteral("H"));
    QCOMPARE(FF7Text::getCaract(0x3F, 2), QString(QChar(0x3000)));
    QCOMPARE(FF7Text::getCaract(0xE6, 4), QStringLiteral("割"));
    // The entry just after the last character of this page. 0xE6 is 230, which agrees with the 231
    // filled entries that tables_data() expects.
    QCOMPARE(FF7Text::getCaract(0xE7, 4), QString());
    // Empty because 0xFE 0xDD is not a character: it starts a pause code, whose value is in the
    // byte that follows.
    QCOMPARE(FF7Text::getCaract(0xDD, 7), QString());
    QCOMPARE(FF7Text::getCaract(0xE9, 7), QStringLiteral("{SPACED CHARACTERS}"));
}

void tst_FF7Text::everyCodeRoundTrips_data()
{
    QTest::addColumn<bool>("jp");
    QTest::newRow("western") << false;
    QTest::newRow("japanese") << true;
}

// Every code of the base table and of every page decodes to its entry (or its escape) and
// encodes back to the same bytes; so do the pause and memory codes.
void tst_FF7Text::everyCodeRoundTrips()
{
    QFETCH(bool, jp);
    setJapanese(jp);
    const quint8 base = jp ? 2 : 0;
    // Stops before 0xFA, the first of the five lead bytes; each code below it is a whole text by
    // itself.
    for (int c = 0; c < 0xFA; ++c) {
        const QByteArray bytes(1, char(c));
        const QString entry = FF7Text::getCaract(quint8(c), base);
        const QString decoded = FF7Text(bytes).getText(false);
        // A code without an entry is shown as an escape with two lower-case digits, so 0x5F gives
        // "{x5f}". It keeps the byte visible and lets the encoder restore it.
        QCOMPARE(decoded, entry.isEmpty() ? QStringLiteral("{x%1}").arg(c, 2, 16, QChar('0')) : entry);
        QCOMPARE(roundTrip(bytes), bytes);
    }
    for (int lead = 0xFA; lead <= 0xFE; ++lead) {
        for (int n = 0; n < 0xFF; ++n) {
            // These two start longer codes, pause and memory, so a pair alone would be a cut code.
            // They are tested with their full length below.
            if (lead == 0xFE && (n == 0xDD || n == 0xE2))
                continue;
            const QByteArray bytes = QByteArray(1, char(lead)) + char(n);
            // Lead byte 0xFA uses table 3, 0xFB table 4, and so on to 0xFE, which uses table 7.
            const QString entry = FF7Text::getCaract(quint8(n), quint8(lead - 0xFA + 3));
            // The pages hold Japanese characters, which western mode shows as escapes. From 0xD2
            // on, page 0xFE holds control tags such as "{GREY}", and those read the same in both
            // modes.
            const bool readable = !entry.isEmpty() && (jp || (lead == 0xFE && n >= 0xD2));
            const QString decoded = FF7Text(bytes).getText(false);
            if (readable)
                QCOMPARE(decoded, entry);
            else
                QCOMPARE(decoded, QStringLiteral("{x%1}{x%2}").arg(lead, 2, 16).arg(n, 2, 16, QChar('0')));
            QCOMPARE(roundTrip(bytes), bytes);
        }
    }
    // The value is written with three digits, so 5 gives "{PAUSE005}". It stops at 0xFE because
    // 0xFF would end the text.
    for (int v = 0; v < 0xFF; ++v) {
        const QByteArray pause = hex("fedd") + char(v);
        QCOMPARE(FF7Text(pause).getText(false), QStringLiteral("{PAUSE%1}").arg(v, 3, 10, QChar('0')));
        QCOMPARE(roundTrip(pause), pause);
    }
    // Indexed by the code stored in the bytes: 0 stands for bank 1, 1 for 3, 2 for 11, 3 for 13
    // and 4 for 15.
    const int banks[5] = {1, 3, 11, 13, 15};
    for (int code = 0; code < 5; ++code) {
        for (int value : {0, 1, 0x7F, 0xFE}) {
            // A memory code is six bytes: 0xFE, 0xE2, the address, the bank code, the size and a
            // zero. Taking the size as 0xFE minus the address makes most samples differ in the two
            // fields, so a swap would be seen: address 1 goes with size 253.
            const QByteArray memory = hex("fee2") + char(value) + char(code) + char(0xFE - value) + '\0';
            QCOMPARE(FF7Text(memory).getText(false),
                     QStringLiteral("{MEMORY:var[%1][%2];size=%3}").arg(banks[code]).arg(value).arg(0xFE - value));
            QCOMPARE(roundTrip(memory), memory);
        }
    }
}

void tst_FF7Text::randomBytesRoundTrip_data()
{
    // Same two languages, so the rows are shared with the exhaustive test.
    everyCodeRoundTrips_data();
}

// Any byte string without 0xFF comes back whole through the editable form, also where its western
// "{" codes and what follows them spell a tag, an escape or a page break in plain characters.
void tst_FF7Text::randomBytesRoundTrip()
{
    QFETCH(bool, jp);
    setJapanese(jp);
    // Tags and escapes spelled in western character codes, whole or cut, and the line feeds and
    // page breaks around which a spelled page break would read.
    const QList<QByteArray> spelled = {
        ascii("{CLOUD}"), ascii("{red}"), ascii("{Red XIII}"), ascii("{x41}"), ascii("{x5b}"), ascii("{xff}"),
        ascii("{XFE}"), ascii("{PAUSE}"), ascii("{PAUSE005}"), ascii("{pause254}"), ascii("{PAUSE255}"),
        ascii("{PAUSE300}"), ascii("{MEMORY:var[1][5];size=1}"), ascii("{MEMORY:var[15][300];size=1}"),
        ascii("{memory:var[1][5];size=1}"), ascii("{NEW PAGE}"), ascii("{new page 2}"), ascii("{CHOICE}"),
        ascii("{, }"), ascii("{.\"}"), hex("5b a9 02 5d"), ascii("{SPACED CHARACTERS}"), ascii("{"), ascii("{{"),
        hex("e7"), hex("e8"), hex("e9"), hex("e7 e7")};
    // Fixed seeds give the same strings at every run, so a failure can be repeated. The language
    // changes the seed, and with it the strings.
    QRandomGenerator random(jp ? 1234 : 5678);
    for (int k = 0; k < 3000; ++k) {
        QByteArray bytes;
        // A minimum to reach rather than an exact length: a spelled piece is added whole and may
        // carry the string past it. Zero gives the empty text.
        const int length = random.bounded(40);
        while (bytes.size() < length) {
            // Two draws in eight add a spelled piece, one adds a lead byte and the rest add an
            // ordinary byte, so that tags often end up cut by, or next to, codes of several bytes.
            switch (random.bounded(8)) {
            case 0:
            case 1: {
                const QByteArray &piece = spelled.at(random.bounded(int(spelled.size())));
                // One piece in four is cut at a random place, possibly to nothing. What comes next
                // may then complete the tag by chance, a case that fixed rows would hardly cover.
                bytes += random.bounded(4) == 0 ? piece.left(random.bounded(int(piece.size()) + 1)) : piece;
                break;
            }
            case 2: // the lead bytes of two-byte and control codes
                bytes.append(char(0xFA + random.bounded(5)));
                // Gives 0xFA to 0xFE. The byte added next becomes the second half of the pair, or
                // is missing if the string ends here.
                break;
            default:
                // bounded() leaves out its limit, so the largest byte is 0xFE and the terminator
                // never appears.
                bytes.append(char(random.bounded(0xFF)));
            }
        }
        const QString text = FF7Text(bytes).getText(false);
        QVERIFY2(encodeText(text) == bytes, qPrintable(bytes.toHex(' ') + " -> " + text));
    }
}

void tst_FF7Text::spelledTags_data()
{
    // Each row is read both ways: the bytes must decode to the text, and the text must encode to
    // those same bytes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QByteArray lf = hex("e7");
    auto row = [](const char *name, const QByteArray &bytes, const QString &text) {
        QTest::newRow(name) << bytes << text;
    };
    // A brace that would read back as more than itself is written as its own escape.
    row("name", hex("5b 23 2c 2f 35 24 5d"), "{x5b}CLOUD}");
    row("name lower case", ascii("{cloud}"), "{x5b}cloud}");
    row("colour", ascii("{RED}"), "{x5b}RED}");
    row("escape", ascii("{x41}"), "{x5b}x41}");
    row("escape of the brace", ascii("{x5b}"), "{x5b}x5b}");
    row("escape upper-case digits", ascii("{xFA}"), "{x5b}xFA}");
    row("pause", ascii("{PAUSE005}"), "{x5b}PAUSE005}");
    row("pause tag", ascii("{pause}"), "{x5b}pause}");
    row("memory", ascii("{MEMORY:var[1][5];size=1}"), "{x5b}MEMORY:var[1][5];size=1}");
    row("choice", ascii("{CHOICE}"), "{x5b}CHOICE}");
    row("comma tag", ascii("{, }"), "{x5b}, }");
    // Given as bytes because the ellipsis, 0xA9, is not an ASCII character that ascii() could
    // convert.
    row("ellipsis tag", hex("5b a9 02 5d"), QString::fromUtf8("{x5b}…\"}"));
    row("in a sentence", ascii("Hi {CLOUD}!"), "Hi {x5b}CLOUD}!");
    // Only the second brace opens something that reads as a tag; the first is followed by another
    // brace and can stay as it is.
    row("two braces", ascii("{{CLOUD}"), "{{x5b}CLOUD}");
    // The page break tag includes the line feeds around it, so these bytes would come back as the
    // single code 0xE8 if the brace were not escaped.
    row("page break between line feeds", lf + ascii("{NEW PAGE}") + lf, "\n{x5b}NEW PAGE}\n");
    row("page break any case", lf + ascii("{new Page}") + lf, "\n{x5b}new Page}\n");
    row("second page break", lf + ascii("{NEW PAGE 2}") + lf, "\n{x5b}NEW PAGE 2}\n");
    row("text around a page break", ascii("a") + lf + ascii("{NEW PAGE}") + lf + ascii("b"),
        "a\n{x5b}NEW PAGE}\nb");
    // Everywhere else the brace shows as itself.
    row("lone brace", ascii("{"), "{");
    row("unclosed", ascii("{CLOUD"), "{CLOUD");
    row("no tag", ascii("{Hello}"), "{Hello}");
    // The code 0xEA shows as "{CLOUD}" after a plain brace. The encoder finds no tag at the first
    // brace, takes it alone, and then reads the tag, so no escape is needed.
    row("brace before a tag", hex("5b ea"), "{{CLOUD}");
    row("brace before an escape", hex("5b 5f"), "{{x5f}");
    row("brace before a page break", hex("5b e8"), "{\n{NEW PAGE}\n");
    // 0xFF can never be part of a text, so the encoder does not take this for an escape and the
    // brace can be shown plainly.
    row("escape of 0xff", ascii("{xff}"), "{xff}");
    row("escape with a capital X", ascii("{X41}"), "{X41}");
    row("pause past 255", ascii("{PAUSE300}"), "{PAUSE300}");
    row("pause 255", ascii("{PAUSE255}"), "{PAUSE255}");
    row("memory past 255", ascii("{MEMORY:var[1][300];size=1}"), "{MEMORY:var[1][300];size=1}");
    // The memory tag is recognised only in its exact case, unlike names and pauses, so the
    // lower-case spelling is ordinary text.
    row("memory lower case", ascii("{memory:var[1][5];size=1}"), "{memory:var[1][5];size=1}");
    row("page break without line feed before", ascii("{NEW PAGE}") + lf, "{NEW PAGE}\n");
    row("page break without line feed after", lf + ascii("{NEW PAGE}"), "\n{NEW PAGE}");
    // The line feed before the second tag belongs to the first page break. The encoder uses it up
    // with 0xE8, so what remains has no line feed in front and is plain text.
    row("page break after a page break", hex("e8") + ascii("{NEW PAGE}") + lf, "\n{NEW PAGE}\n{NEW PAGE}\n");
    // Here 0xE7 is the second byte of a pair, not a line feed, and is written as an escape. The
    // tag after it therefore has no line feed before it.
    row("page break after an escaped line feed", hex("fa e7") + ascii("{NEW PAGE}") + lf,
        "{xfa}{xe7}{NEW PAGE}\n");
}

// Bytes that spell a tag in plain characters read as those characters and come back unchanged.
void tst_FF7Text::spelledTags()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(FF7Text(bytes).getText(false), text);
    // Compared as spaced hexadecimal so that a failure shows the codes in a form that can be read.
    QCOMPARE(encodeText(text).toHex(' '), bytes.toHex(' '));
}

void tst_FF7Text::decode_data()
{
    // "simplified" chooses the one-line form. Most cases come in both forms because they treat the
    // same code differently: the editable one must keep each byte, the other may drop or replace
    // it.
    QTest::addColumn<bool>("jp");
    QTest::addColumn<bool>("simplified");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString P = pilcrow();
    auto row = [](const char *name, bool jp, bool simplified, const QByteArray &bytes, const QString &text) {
        QTest::newRow(name) << jp << simplified << bytes << text;
    };
    row("empty", false, false, QByteArray(), "");
    row("hello", false, false, hex("28454c4c4f"), "Hello");
    row("space", false, false, hex("00"), " ");
    row("empty entry", false, false, hex("5f"), "{x5f}");
    row("empty entry simplified", false, true, hex("5f"), P);
    // The one-line form is not read back: a brace shows there as itself.
    row("spelled name simplified", false, true, ascii("{CLOUD}"), "{CLOUD}");
    row("choice", false, false, hex("e0"), "{CHOICE}");
    // Choices, tabs, line feeds and the first kind of page break become one space in the one-line
    // form. The second kind, below, keeps its tag there.
    row("choice simplified", false, true, hex("e0"), " ");
    row("tab simplified", false, true, hex("e1"), " ");
    row("comma tag", false, false, hex("e2"), "{, }");
    row("full stop tag", false, false, hex("e3"), "{.\"}");
    row("ellipsis tag", false, false, hex("e4"), QString::fromUtf8("{…\"}"));
    row("line feed", false, false, hex("e7"), "\n");
    row("line feed simplified", false, true, hex("e7"), " ");
    row("new page", false, false, hex("e8"), "\n{NEW PAGE}\n");
    row("new page simplified", false, true, hex("e8"), " ");
    row("new page 2 simplified", false, true, hex("e9"), "\n{NEW PAGE 2}\n");
    row("member 3", false, false, hex("f5"), "{MEMBER 3}");
    row("cross", false, false, hex("f9"), "{CROSS}");
    row("page western", false, false, hex("fa10"), "{xfa}{x10}");
    row("page japanese", true, false, hex("fa10"), QString::fromUtf8("衝"));
    row("page western simplified", false, true, hex("fa10"), P);
    row("page japanese empty entry", true, false, hex("fad2"), "{xfa}{xd2}");
    row("page 0xfb last", true, false, hex("fbe6"), QString::fromUtf8("割"));
    row("page 0xfb past last", true, true, hex("fbe7"), P);
    // A lead byte with nothing after it is shown as a lone escape, so the decoder must check the
    // length before it looks for the second byte.
    row("fa last byte", false, false, hex("41fa"), "a{xfa}");
    row("fd last byte simplified", true, true, hex("fd"), P);
    row("fe last byte", false, false, hex("41fe"), "a{xfe}");
    row("grey", false, false, hex("fed2"), "{GREY}");
    row("grey japanese", true, false, hex("fed2"), "{GREY}");
    // Even a control code that has a tag in the editable form becomes the replacement sign here,
    // in both languages; pauses and memory codes instead vanish.
    row("grey simplified", false, true, hex("fed2"), P);
    row("grey japanese simplified", true, true, hex("fed2"), P);
    row("pause tag", false, false, hex("fedc"), "{PAUSE}");
    row("scrolling", false, false, hex("fee0"), "{SCROLLING}");
    row("spaced", true, false, hex("fee9"), "{SPACED CHARACTERS}");
    row("page 7 kanji western", false, false, hex("fe10"), "{xfe}{x10}");
    row("page 7 kanji japanese", true, false, hex("fe10"), QString::fromUtf8("浸"));
    row("page 7 empty", true, false, hex("fee3"), "{xfe}{xe3}");
    row("pause", false, false, hex("fedd05"), "{PAUSE005}");
    row("pause 200", false, false, hex("fedd c8 41"), "{PAUSE200}a");
    // The pause and its value disappear without a sign, so the letters on both sides join: "a" and
    // "b" give "ab".
    row("pause simplified", false, true, hex("41fedd0542"), "ab");
    row("pause cut", false, false, hex("fedd"), "{xfe}{xdd}");
    row("pause cut simplified", false, true, hex("41fedd"), "a");
    row("memory", false, false, hex("fee2050001 00"), "{MEMORY:var[1][5];size=1}");
    // 0x0A is address 10, bank code 4 is bank 15 and 0x14 is size 20. The "a" at the end shows
    // that decoding goes on right after the sixth byte.
    row("memory bank 15", false, false, hex("fee2 0a 04 14 00 41"), "{MEMORY:var[15][10];size=20}a");
    row("memory simplified", false, true, hex("fee2050001 00 28"), "H");
    // 9 is not one of the five bank codes, so there is no tag that could restore it. All six bytes
    // are shown as escapes, and the same goes below for a last byte that is not zero.
    row("memory bank code 9", false, false, hex("fee2 01 09 01 00"), "{xfe}{xe2}{x01}{x09}{x01}{x00}");
    row("memory not zero", false, false, hex("fee2 01 04 01 01"), "{xfe}{xe2}{x01}{x04}{x01}{x01}");
    row("memory cut", false, false, hex("fee2 01 04 02"), "{xfe}{xe2}{x01}{x04}{x02}");
    row("memory cut at code", false, false, hex("fee2"), "{xfe}{xe2}");
    // The one-line form drops the whole cut code, the bytes already present included, rather than
    // showing part of it as characters.
    row("memory cut simplified", false, true, hex("41fee2 01"), "a");
    row("japanese first", true, false, hex("00"), QString::fromUtf8("バ"));
    row("japanese 0x5b", true, false, hex("5b"), QString::fromUtf8("せ"));
    row("japanese ideographic space", true, false, hex("3f"), QString(QChar(0x3000)));
    // The same code is a closing parenthesis in Japanese but a space in the one-line form, as the
    // next row shows: the rule for 0xE0 and 0xE1 goes by the code, not by the table.
    row("japanese 0xe0", true, false, hex("e0"), QString::fromUtf8("）"));
    row("japanese 0xe0 simplified", true, true, hex("e0"), " ");
    row("japanese 0xe1 simplified", true, true, hex("e1"), " ");
    row("japanese empty", true, false, hex("e3"), "{xe3}");
    row("japanese 0xe6", true, false, hex("e6"), QString::fromUtf8("⑬"));
    row("japanese cloud", true, false, hex("ea"), "{CLOUD}");
    row("japanese new page", true, false, hex("e8"), "\n{NEW PAGE}\n");
}

void tst_FF7Text::decode()
{
    QFETCH(bool, jp);
    QFETCH(bool, simplified);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    setJapanese(jp);
    QCOMPARE(FF7Text(bytes).getText(simplified), text);
    // The same decoding on a block with nothing after the data, so that a read past the end is
    // caught and not hidden by the NUL that follows a byte array.
    QCOMPARE(decodeExact(bytes, simplified), text);
}

void tst_FF7Text::encode_data()
{
    // Takes more spellings than the decoder produces, such as tags in other cases or unusual bank
    // numbers, so these rows go one way only.
    QTest::addColumn<bool>("jp");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    auto row = [](const char *name, bool jp, const QString &text, const QByteArray &bytes) {
        QTest::newRow(name) << jp << text << bytes;
    };
    const QByteArray brace = hex("5b");
    row("empty", false, "", QByteArray());
    row("hello", false, "Hello", hex("28454c4c4f"));
    row("space", false, " ", hex("00"));
    row("accent", false, QString::fromUtf8("é…"), hex("6ea9"));
    row("tab", false, "\t", hex("e1"));
    row("closing brace", false, "}", hex("5d"));
    row("line feed", false, "\n", hex("e7"));
    row("new page", false, "\n{NEW PAGE}\n", hex("e8"));
    row("new page any case", false, "\n{new Page}\n", hex("e8"));
    // Without both line feeds there is no page break: the line feed and the characters of the tag
    // are each encoded on their own.
    row("new page without line feed after", false, "\n{NEW PAGE}", hex("e7") + brace + ascii("NEW PAGE}"));
    row("new page without line feed before", false, "{NEW PAGE}\n", brace + ascii("NEW PAGE}") + hex("e7"));
    row("new page 2", false, "\n{NEW PAGE 2}\n", hex("e9"));
    row("new page 2 any case", false, "\n{new page 2}\n", hex("e9"));
    // Each tag needs its own line feeds on both sides, so two page breaks in a row have two line
    // feeds between them, and nothing is left over.
    row("two pages", false, "\n{NEW PAGE}\n\n{NEW PAGE 2}\n", hex("e8e9"));
    row("cloud", false, "{CLOUD}", hex("ea"));
    row("cloud lower case", false, "{cloud}", hex("ea"));
    row("cloud japanese", true, "{Cloud}", hex("ea"));
    row("red xiii", false, "{RED XIII}", hex("ee"));
    // The closing brace is part of the match, so the colour and the name "{RED XIII}", which
    // begins the same way, get different codes.
    row("red", false, "{red}", hex("fed4"));
    row("cait sith", false, "{cait sith}", hex("f0"));
    row("member 1", false, "{MEMBER 1}", hex("f3"));
    row("square", false, "{Square}", hex("f8"));
    row("multicolour", true, "{multicolour}", hex("fedb"));
    row("var3", false, "{var3}", hex("fee1"));
    row("pause tag", false, "{PAUSE}", hex("fedc"));
    row("spaced", false, "{Spaced Characters}", hex("fee9"));
    row("pause", false, "{PAUSE005}", hex("fedd05"));
    row("pause lower case", false, "{pause005}", hex("fedd05"));
    row("pause 254", false, "{PAUSE254}", hex("feddfe"));
    // A number that does not fit its byte is no tag.
    row("pause 256", false, "{PAUSE256}", brace + ascii("PAUSE256}"));
    row("pause 300", false, "{PAUSE300}", brace + ascii("PAUSE300}"));
    row("pause 999", false, "{PAUSE999}", brace + ascii("PAUSE999}"));
    row("pause one digit", false, "{PAUSE5}", brace + ascii("PAUSE5}"));
    row("pause letter", false, "{PAUSE0a1}", brace + ascii("PAUSE0a1}"));
    row("pause sign", false, "{PAUSE+12}", brace + ascii("PAUSE+12}"));
    // 255 would fit a byte but is the terminator and would cut the text there. The next row, 511,
    // has the same low byte, so it would do the same if the number were merely truncated.
    row("pause end byte", false, "{PAUSE255}", brace + ascii("PAUSE255}"));
    row("pause end byte 511", false, "{PAUSE511}", brace + ascii("PAUSE511}"));
    // Several banks share one code, and decoding gives back one number for each code: bank 2 is
    // stored as code 0, which reads as bank 1. Encoding such a tag therefore keeps the code but
    // not the number typed.
    row("memory", false, "{MEMORY:var[2][5];size=1}", hex("fee2 05 00 01 00"));
    row("memory bank 1", false, "{MEMORY:var[1][5];size=1}", hex("fee2 05 00 01 00"));
    row("memory bank 4", false, "{MEMORY:var[4][0];size=2}", hex("fee2 00 01 02 00"));
    row("memory bank 12", false, "{MEMORY:var[12][0];size=2}", hex("fee2 00 02 02 00"));
    row("memory bank 13", false, "{MEMORY:var[13][0];size=2}", hex("fee2 00 03 02 00"));
    row("memory bank 7", true, "{MEMORY:var[7][1];size=1}", hex("fee2 01 04 01 00"));
    // A bank outside the known ones is stored as code 0, and so is a number too large to be read.
    // Address and size are stricter: if they do not fit, the whole tag is taken as plain text.
    row("memory other bank", false, "{MEMORY:var[5][1];size=1}", hex("fee2 01 00 01 00"));
    row("memory huge bank", false, "{MEMORY:var[99999999999999999999][1];size=1}", hex("fee2 01 00 01 00"));
    row("memory largest", false, "{MEMORY:var[15][254];size=0254}", hex("fee2 fe 04 fe 00"));
    row("memory address 300", false, "{MEMORY:var[1][300];size=1}", brace + ascii("MEMORY:var[1][300];size=1}"));
    row("memory address 256", false, "{MEMORY:var[1][256];size=1}", brace + ascii("MEMORY:var[1][256];size=1}"));
    // 258 is 0x102; cut to a byte it would silently become size 2.
    row("memory size 258", false, "{MEMORY:var[15][3];size=258}", brace + ascii("MEMORY:var[15][3];size=258}"));
    row("memory huge address", false, "{MEMORY:var[1][99999999999];size=1}",
        brace + ascii("MEMORY:var[1][99999999999];size=1}"));
    row("memory lower case", false, "{memory:var[1][5];size=1}", brace + ascii("memory:var[1][5];size=1}"));
    row("memory upper case", false, "{MEMORY:VAR[1][5];size=1}", brace + ascii("MEMORY:VAR[1][5];size=1}"));
    row("memory unterminated", false, "{MEMORY:var[1][5];size=1", brace + ascii("MEMORY:var[1][5];size=1"));
    row("memory no digits", false, "{MEMORY:var[][5];size=1}", brace + ascii("MEMORY:var[][5];size=1}"));
    row("memory end byte", false, "{MEMORY:var[1][255];size=1}", brace + ascii("MEMORY:var[1][255];size=1}"));
    row("memory end byte size", false, "{MEMORY:var[1][1];size=511}", brace + ascii("MEMORY:var[1][1];size=511}"));
    row("choice", false, "{CHOICE}", hex("e0"));
    row("choice lower case", false, "{choice}", hex("e0"));
    // The Japanese table has no such tag, nor the Latin letters and braces to spell it, so each
    // character is dropped and nothing remains.
    row("choice japanese", true, "{CHOICE}", QByteArray());
    row("comma tag", false, "{, }", hex("e2"));
    row("full stop tag", false, "{.\"}", hex("e3"));
    row("ellipsis tag", false, QString::fromUtf8("{…\"}"), hex("e4"));
    row("comma tag japanese", true, "{, }", QByteArray());
    row("comma and space", false, ", ", hex("0c00"));
    row("full stop and quote", false, ".\"", hex("0e02"));
    row("ellipsis and quote", false, QString::fromUtf8("…\""), hex("a902"));
    // The escape names the byte, not the character: 0x41 is the code for "a", not "A".
    row("escape", false, "{x41}", hex("41"));
    row("escape upper-case digits", false, "{xFA}{x1B}", hex("fa1b"));
    row("escape japanese", true, "{x5b}", hex("5b"));
    row("escape of 0xff", false, "{xff}", brace + ascii("xff}"));
    row("escape capital x", false, "{X41}", brace + ascii("X41}"));
    row("escape one digit", false, "{x4}", brace + ascii("x4}"));
    row("escape not hex", false, "{xg1}", brace + ascii("xg1}"));
    row("escape cut", false, "{x4", brace + ascii("x4"));
    row("lone brace", false, "{", brace);
    row("brace then tag", false, "{{CLOUD}", brace + hex("ea"));
    row("unterminated tag", false, "{CLOUD", brace + ascii("CLOUD"));
    row("lone brace japanese", true, "{", QByteArray());
    row("brace then tag japanese", true, "{{CLOUD}", hex("ea"));
    // The braces have no code in Japanese and are dropped, but the character between them does and
    // is kept: an unknown tag loses only what cannot be written.
    row("unknown tag japanese", true, QString::fromUtf8("{バ}"), hex("00"));
    row("japanese kana", true, QString::fromUtf8("バせ"), hex("005b"));
    row("japanese page 3", true, QString::fromUtf8("衝"), hex("fa10"));
    row("japanese page 4 last", true, QString::fromUtf8("割"), hex("fbe6"));
    row("japanese page 7", true, QString::fromUtf8("類"), hex("fed1"));
    row("japanese ellipsis", true, QString::fromUtf8("…"), hex("d2"));
    row("japanese full-width A", true, QString::fromUtf8("Ａ"), hex("b4"));
    row("latin letter japanese", true, "A", QByteArray());
    row("tab japanese", true, "\t", QByteArray());
    row("line feed japanese", true, "\n", hex("e7"));
    // Known only to the Japanese pages, which western mode does not search, so the character is
    // dropped although a code for it exists.
    row("kanji western", false, QString::fromUtf8("衝"), QByteArray());
    row("kana western", false, QString::fromUtf8("バ"), QByteArray());
    row("full-width western", false, QString::fromUtf8("Ａ"), QByteArray());
    row("no table", false, QString::fromUtf8("a€b"), hex("4142"));
    // The emoji takes two UTF-16 units, neither of which is in a table. Both are skipped, and the
    // character after them is still encoded.
    row("surrogate pair", true, QString::fromUtf8("😀バ"), hex("00"));
}

void tst_FF7Text::encode()
{
    QFETCH(bool, jp);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    setJapanese(jp);
    QCOMPARE(encodeText(text).toHex(' '), bytes.toHex(' '));
    // The object starts with other bytes so that the check also shows that setText() replaces the
    // old contents instead of adding to them.
    FF7Text t(QByteArray("\x01\x02"));
    t.setText(text);
    QCOMPARE(t.getData(), bytes);
}

void tst_FF7Text::byteConstructor()
{
    // The bytes are cut at the first 0xFF when the object is made: neither the terminator nor what
    // follows it is kept.
    QCOMPARE(FF7Text(hex("41ff42")).getData(), hex("41"));
    QCOMPARE(FF7Text(hex("ff42")).getData(), QByteArray());
    QCOMPARE(FF7Text(hex("4142")).getData(), hex("4142"));
    // A pause whose value would be 0xFF is cut by the terminator.
    QCOMPARE(FF7Text(hex("feddff")).getText(false), QStringLiteral("{xfe}{xdd}"));
    // A text made with no argument or with a null string must behave as an empty one.
    QCOMPARE(FF7Text().getData(), QByteArray());
    QCOMPARE(FF7Text().getText(false), QString());
    QCOMPARE(FF7Text(QString()).getData(), QByteArray());
}

// The index a text was stored at belongs to that text: edits and assignments keep it, and no other
// text, a copy of it or a text made anew, starts with it.
void tst_FF7Text::storedIndexStaysWithTheText()
{
    FF7Text stored(hex("4142"));
    // -1 is the value of a text that was never given an index.
    QCOMPARE(stored.storedIndex(), -1);
    stored.setStoredIndex(3);
    const FF7Text copy(stored);
    QCOMPARE(copy.getData(), hex("4142"));
    QCOMPARE(copy.storedIndex(), -1);
    FF7Text assignedTo(hex("43"));
    assignedTo = stored;
    // Assigning copies the contents of "stored" but not its index 3, so the target keeps the -1 it
    // had.
    QCOMPARE(assignedTo.storedIndex(), -1);
    FF7Text other(hex("44"));
    other.setStoredIndex(5);
    // The bytes become those of "other", while the index stays 3 and does not turn into 5.
    stored = other;
    QCOMPARE(stored.getData(), hex("44"));
    QCOMPARE(stored.storedIndex(), 3);
    stored = FF7Text(hex("4142"));
    QCOMPARE(stored.storedIndex(), 3);
    stored.setText(QStringLiteral("Zed"));
    QCOMPARE(stored.storedIndex(), 3);
}

// Positions are not limited to 16 bits: a long text decodes whole and ends.
void tst_FF7Text::longText()
{
    // 70000 is past 65535, where a 16-bit position would start again from zero and never reach the
    // end. The tag after the letters, 7 characters long, proves that the last byte was read.
    QByteArray bytes(70000, 0x21);
    bytes.append(char(0xEA));
    const QString text = FF7Text(bytes).getText(false);
    QCOMPARE(text.size(), 70000 + 7);
    QVERIFY(text.endsWith(QStringLiteral("A{CLOUD}")));
    QCOMPARE(encodeText(text), bytes);
}

void tst_FF7Text::settingReadAtEveryCall()
{
    // In western mode the first byte is a brace and the pair that follows is escaped; in Japanese
    // the same three bytes are two characters. The object is not changed between the calls, so
    // nothing decoded may be kept from one to the next.
    const FF7Text text(hex("5bfa10"));
    QCOMPARE(text.getText(false), QStringLiteral("{{xfa}{x10}"));
    setJapanese(true);
    QCOMPARE(text.getText(false), QString::fromUtf8("せ衝"));
    QCOMPARE(text.getData(), hex("5bfa10"));
    setJapanese(false);
    QCOMPARE(text.getText(false), QStringLiteral("{{xfa}{x10}"));

    // Encoding also uses the language of the moment: western keeps only the "A", Japanese only the
    // kanji, and the other character is dropped each time.
    FF7Text encoded;
    encoded.setText(QString::fromUtf8("A衝"));
    QCOMPARE(encoded.getData(), hex("21"));
    setJapanese(true);
    encoded.setText(QString::fromUtf8("A衝"));
    QCOMPARE(encoded.getData(), hex("fa10"));
}

void tst_FF7Text::shortText_data()
{
    QTest::addColumn<bool>("jp");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString P = pilcrow();
    QTest::newRow("empty") << false << QByteArray() << "";
    QTest::newRow("70 characters") << false << QByteArray(70, 0x41) << QString(70, 'a');
    // Above 70 characters the middle gives way to three dots between the first 35 and the last 35,
    // which makes 73 in all.
    QTest::newRow("71 characters") << false << QByteArray(71, 0x41) << QString(35, 'a') + "..." + QString(35, 'a');
    // 80 characters: the first 35 end with the digit 4, and the last 35 start at position 45, with
    // the digit 5.
    QTest::newRow("cut keeps both ends") << false << ascii("0123456789").repeated(8)
                                         << "01234567890123456789012345678901234...56789012345678901234567890123456789";
    // Spaces, a line feed, a tab and a page break all become spaces; each run of them is then
    // reduced to one and the ends are trimmed.
    QTest::newRow("whitespace folded") << false << hex("00 41 00 00 e7 e1 42 e8 43 00") << "a b c";
    QTest::newRow("second page") << false << hex("41 e9 42") << "a {NEW PAGE 2} b";
    QTest::newRow("ends trimmed") << false << hex("e9") << "{NEW PAGE 2}";
    // 0x5F and the colour code each give a replacement sign, while the pause and the memory code
    // leave nothing.
    QTest::newRow("escapes and control codes")
        << false << hex("41 5f fed2 fedd05 fee2050001 00 42") << "a" + P + P + "b";
    // The ideographic space 0x3F and the code 0xE0, a space in the one-line form, follow each
    // other and fold into one ordinary space.
    QTest::newRow("japanese") << true << hex("00 3f e0 01") << QString::fromUtf8("バ ば");
}

void tst_FF7Text::shortText()
{
    QFETCH(bool, jp);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    setJapanese(jp);
    QCOMPARE(FF7Text(bytes).getShortText(), text);
}

void tst_FF7Text::search()
{
    // The search runs on the editable form, "a{CLOUD}{PAUSE005}", so tags can be found by their
    // text, and the anchored pattern below matches the whole of it.
    const FF7Text text(hex("41 ea fedd05"));
    QVERIFY(text.search(QRegularExpression("CLOUD")));
    QVERIFY(text.search(QRegularExpression("^a\\{CLOUD\\}\\{PAUSE005\\}$")));
    QVERIFY(!text.search(QRegularExpression("cloud")));
    QVERIFY(text.search(QRegularExpression("cloud", QRegularExpression::CaseInsensitiveOption)));
    QVERIFY(!text.search(QRegularExpression("b")));
    // An invalid pattern finds nothing instead of failing, whereas an empty but valid one matches
    // even an empty text.
    QVERIFY(!text.search(QRegularExpression("(")));
    QVERIFY(FF7Text().search(QRegularExpression("")));
}

// Hostile bytes: every one- and two-byte string, and every three-byte string after 0xFE, decodes
// without reading past the data (the sanitizer watches the end of each block) and comes back whole
// through the editable form.
void tst_FF7Text::truncatedAndGarbage()
{
    for (bool jp : {false, true}) {
        setJapanese(jp);
        for (int a = 0; a < 0xFF; ++a) {
            QByteArray one(1, char(a));
            // The result of the one-line form is not compared: decoding without a read past the
            // block is the whole check. The editable form is then also encoded back.
            decodeExact(one, true);
            QCOMPARE(encodeText(decodeExact(one, false)), one);
            for (int b = 0; b < 0xFF; ++b) {
                const QByteArray two = one + char(b);
                decodeExact(two, true);
                QCOMPARE(encodeText(decodeExact(two, false)), two);
            }
        }
        for (int b = 0; b < 0xFF; ++b) {
            for (int c = 0; c < 0xFF; ++c) {
                // 0xFE gets a third byte because it starts the pause and memory codes, which go on
                // after the second one.
                const QByteArray three = QByteArray(1, char(0xFE)) + char(b) + char(c);
                decodeExact(three, true);
                QCOMPARE(encodeText(decodeExact(three, false)), three);
            }
        }
        // Every prefix of every long code.
        for (const QByteArray &whole :
             {hex("fee2 05 00 01 00"), hex("fee2 05 07 01 00"), hex("fedd 05"), hex("fa 10"), hex("fe d2")}) {
            // Goes from nothing to the whole code, so each possible cut is met, including the
            // six-byte memory codes and one whose bank code, 7, is not valid.
            for (int n = 0; n <= whole.size(); ++n) {
                const QByteArray prefix = whole.left(n);
                decodeExact(prefix, true);
                QCOMPARE(encodeText(decodeExact(prefix, false)), prefix);
            }
        }
    }
}

// The codec and its settings need no window, so a core application is enough.
QTEST_GUILESS_MAIN(tst_FF7Text)
#include "tst_FF7Text.moc"
