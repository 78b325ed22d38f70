#include "codec/FF7Text.h"
#include "model/Field.h"
#include "model/TutData.h"
#include "model/WalkmeshData.h"
#include "support/FieldFileBuilder.h"
#include "support/FieldFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>
#include <utility>

using namespace FieldFileBuilder;
using namespace FieldFixtures;

namespace {

// A stored field file (u32 length and LZS data) opened as the archive opens it, a PC field file or
// a DAT file, and the field saved on it, decompressed.
qint8 openStored(Field &field, const QByteArray &stored, bool dat)
{
    return dat ? field.openDat(stored) : field.open(stored);
}

QByteArray saveOn(Field &field, const QByteArray &stored, bool dat)
{
    return dat ? field.saveDat(stored.mid(4), false) : field.save(stored.mid(4), false);
}

QList<QByteArray> textsOf(const Field &field)
{
    QList<QByteArray> texts;
    for (int i = 0; i < field.getNbTexts(); ++i)
        texts.append(field.getText(i)->getData());
    return texts;
}

// One edit of the texts: "edit N", text N becomes "Zed"; "set N HEX", text N takes those bytes;
// "empty N"; "add N", an empty text is inserted at N; "delete N", text N goes. `expected`, what the
// game should read of each text, follows it when given: an edited or new text as it is shown.
void editTexts(Field &field, const QString &step, QList<QByteArray> *expected = nullptr)
{
    const QStringList words = step.split(' ');
    const int row = words.value(1).toInt();
    if (words.first() == "add") {
        QVERIFY(field.insertText(row));
        if (expected)
            expected->insert(row, QByteArray());
        return;
    }
    if (words.first() == "delete") {
        field.deleteText(row);
        if (expected)
            expected->removeAt(row);
        return;
    }
    if (words.first() == "edit")
        field.getText(row)->setText("Zed");
    else if (words.first() == "set")
        *field.getText(row) = FF7Text(QByteArray::fromHex(words.value(2).toLatin1()));
    else
        *field.getText(row) = FF7Text(QByteArray());
    if (expected)
        (*expected)[row] = field.getText(row)->getData();
}

} // namespace

// The text area as the field reads it and lays it out again: what the game reads of each text, from
// its offset to the first 0xFF after it, wherever that is in the file.
class tst_TextArea : public QObject
{
    Q_OBJECT
private slots:
    void section1TextAreas_data()
    {
        QTest::addColumn<QByteArray>("textArea");
        QTest::addColumn<QList<QByteArray>>("texts");
        QTest::newRow("count only") << le16(0) << QList<QByteArray>();
        QTest::newRow("one empty text") << (le16(1) + le16(4) + '\xFF') << QList<QByteArray>{QByteArray()};
        // A first offset of 2 makes no offset table: one text, from the offset itself on.
        QTest::newRow("first offset 2") << (le16(0) + le16(2) + QByteArray("\x21\xFF"))
                                        << QList<QByteArray>{QByteArray("\x02\x00\x21", 3)};
        // A text whose successor starts before it runs to its first 0xFF.
        QTest::newRow("decreasing offset") << (le16(2) + le16(6) + le16(4) + QByteArray("\x21\x22\xFF\x23\xFF"))
                                           << QList<QByteArray>{"\x21\x22", QByteArray("\x04\x00\x21\x22", 4)};
    }

    void section1TextAreas()
    {
        QFETCH(QByteArray, textArea);
        QFETCH(QList<QByteArray>, texts);
        QByteArray s = section1({{"a", {ret() + ret()}}}, {});
        s.chop(2);
        s += textArea;
        Field field;
        QCOMPARE(field.openSection1(s, 0), qint8(0));
        QCOMPARE(field.getNbTexts(), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(field.getText(i)->getData(), texts.at(i));
    }

    void untouchedTextsKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("section");
        const QList<QByteArray> blocks{"AKAO\x01\x02", QByteArray("\x11", 1)};
        QTest::newRow("bytes after an end mark")
            << sectionWithTextArea(le16(2) + le16(6) + le16(9) + QByteArray("\x21\xFF\x77\x22\xFF"));
        // The game reads both texts from their one offset.
        QTest::newRow("two texts at one offset")
            << sectionWithTextArea(le16(2) + le16(6) + le16(6) + QByteArray("\x21\x22\xFF"));
        // The game reads the first text on into the second.
        QTest::newRow("text without its end mark")
            << sectionWithTextArea(le16(2) + le16(6) + le16(8) + QByteArray("\x21\x22\x23\xFF"));
        QTest::newRow("decreasing offsets")
            << sectionWithTextArea(le16(2) + le16(6) + le16(4) + QByteArray("\x21\x22\xFF\x23\xFF"));
        QTest::newRow("count unlike the offsets") << sectionWithTextArea(le16(7) + le16(4) + QByteArray("\x21\xFF"));
        QTest::newRow("last text without end mark") << sectionWithTextArea(le16(1) + le16(4) + QByteArray("\x21\x22"));
        QTest::newRow("four bytes without text") << sectionWithTextArea(QByteArray::fromHex("00001234"));
        QTest::newRow("bytes after the last text, blocks")
            << sectionWithTextArea(le16(1) + le16(4) + QByteArray("\x21\xFF\x00\x00", 4), blocks);
        QTest::newRow("two texts at one offset, blocks")
            << sectionWithTextArea(le16(2) + le16(6) + le16(6) + QByteArray("\x21\x22\xFF"), blocks);
    }

    void untouchedTextsKeepTheirBytes()
    {
        // Texts that the user did not edit are written as they were stored, whatever lies around
        // them; an edit put back counts as none.
        QFETCH(QByteArray, section);
        Field field("testfld");
        QCOMPARE(field.openSection1(section, 0), qint8(0));
        QCOMPARE(field.saveSection1(section), section);
        if (field.getNbTexts() > 0) {
            const QByteArray stored = field.getText(0)->getData();
            field.getText(0)->setText("Hello");
            field.getText(0)->setText(FF7Text(stored).getText());
            QCOMPARE(field.saveSection1(section), section);
        }
    }

    void textsReadAsTheGameReadsThem_data()
    {
        QTest::addColumn<QByteArray>("area");
        QTest::addColumn<bool>("dat");
        QTest::addColumn<QString>("edit");
        const QList<std::pair<const char *, QByteArray>> layouts{
            {"plain", textArea({8, 10, 13}, QByteArray("\x21\xFF\x22\x23\xFF\x24\xFF"))},
            {"two at one offset", textArea({8, 8, 11}, QByteArray("\x21\x22\xFF\x23\xFF"))},
            {"first into the second", textArea({8, 10, 13}, QByteArray("\x21\x22\x23\x24\xFF\x25\xFF"))},
            {"one into the last", textArea({8, 10, 12}, QByteArray("\x21\xFF\x22\x23\x24\x25\xFF"))},
            {"all into the last", textArea({8, 9, 10}, QByteArray("\x21\x22\x23\x24\xFF"))},
            {"tail before its text", textArea({8, 11, 10}, QByteArray("\x21\xFF\x22\x23\x24\xFF"))},
        };
        // "edit N": text N is edited; "add N": a text is inserted at N; "delete N": text N goes.
        for (const auto &[name, area] : layouts) {
            for (bool dat : {false, true}) {
                for (const char *edit : {"edit 0", "edit 1", "edit 2", "add 0", "add 3", "delete 0", "delete 2"})
                    QTest::addRow("%s, %s, %s", name, dat ? "dat" : "pc", edit) << area << dat << QString(edit);
            }
        }
    }

    void textsReadAsTheGameReadsThem()
    {
        // The editor shows each text as the game reads it, and a section rebuilt after another text
        // was edited or a text added gives every untouched text the same reading.
        QFETCH(QByteArray, area);
        QFETCH(bool, dat);
        QFETCH(QString, edit);
        const QByteArray section = sectionWithTextArea(area);
        const QList<QByteArray> game = gameReading(section);
        const QByteArray container = dat ? datContainer(section) : pcContainer(section);
        const QByteArray stored = storedOf(container);
        Field field(100, "testfld");
        QCOMPARE(openStored(field, stored, dat), qint8(0));
        QCOMPARE(textsOf(field), game);
        // A search that passes over the field without opening it reads the same.
        QList<QByteArray> searched;
        QVERIFY(Field::storedTexts(stored, dat, searched));
        QCOMPARE(searched, game);

        QList<QByteArray> expected = game;
        editTexts(field, edit, &expected);
        const QByteArray saved = saveOn(field, stored, dat);
        QVERIFY2(!saved.isEmpty(), qPrintable(field.errorString()));
        QCOMPARE(gameReading(dat ? datSection(saved, 1) : pcContent(saved, 1)), expected);
        Field reread(100, "testfld");
        const QByteArray savedStored = FieldFileBuilder::stored(saved);
        QCOMPARE(openStored(reread, savedStored, dat), qint8(0));
        QCOMPARE(textsOf(reread), expected);
    }

    void runOnTextEndsWhereTheBlocksChange_data()
    {
        QTest::addColumn<QByteArray>("area");
        QTest::addColumn<bool>("editTutorials");
        const QByteArray plain = textArea({6, 8}, QByteArray("\x21\xFF\x22\x23"));
        // 200 texts a byte apart in a run without 0xFF: too many run-ons, each is cut at the next
        // offset, and the last still runs to the end of the area.
        QList<quint16> offsets;
        for (int j = 0; j < 200; ++j)
            offsets.append(quint16(2 + 2 * 200 + j));
        const QByteArray cut = textArea(offsets, QByteArray(1100, '\x21'));
        QTest::newRow("tutorials kept") << plain << false;
        QTest::newRow("tutorials edited") << plain << true;
        QTest::newRow("texts cut at their offsets, tutorials kept") << cut << false;
        QTest::newRow("texts cut at their offsets, tutorials edited") << cut << true;
    }

    void runOnTextEndsWhereTheBlocksChange()
    {
        // The last text has no 0xFF of its own: the game reads it on into the first block. While the
        // blocks stay as they were, so does the stored area; once they change, the text gets its end
        // mark, so that the game reads what the editor shows rather than the new blocks.
        QFETCH(QByteArray, area);
        QFETCH(bool, editTutorials);
        const QList<QByteArray> blocks{QByteArray("\x02\x03\xFF", 3), "AKAO\x01\x02"};
        const QByteArray s = sectionWithTextArea(area, blocks);
        Field field("testfld");
        QCOMPARE(field.openSection1(QByteArray(46, '\0') + s, 46), qint8(0));
        const int last = field.getNbTexts() - 1;
        const QByteArray shown = field.getText(last)->getData();
        QVERIFY(!shown.isEmpty() && !shown.contains('\xFF'));
        QVERIFY(field.getTut()->open(pcContainer(s), false));
        if (editTutorials)
            QVERIFY(field.getTut()->insertTut(0));
        const QByteArray saved = field.saveSection1(s);
        QVERIFY2(!saved.isEmpty(), qPrintable(field.errorString()));
        const int textPos = u16(saved, 4);
        if (editTutorials) {
            QCOMPARE(saved.mid(textPos, area.size() + 1), area + '\xFF');
            QCOMPARE(gameReading(saved).last(), shown);
        } else {
            QCOMPARE(saved, s);
        }
        Field reread("testfld");
        QCOMPARE(reread.openSection1(saved, 0), qint8(0));
        QCOMPARE(reread.getText(last)->getData(), shown);
    }

    void lastTextEndsWhereWhatFollowsItChanges_data()
    {
        QTest::addColumn<bool>("dat");
        QTest::addColumn<QList<QByteArray>>("blocks");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("editFirst");
        QTest::addColumn<bool>("followingKept");
        // The game reads the last text up to the first byte of the blocks, or on into them.
        const QList<QByteArray> markFirst{QByteArray("\xFF\x11", 2), "AKAO\x01\x02"};
        const QList<QByteArray> runInto{QByteArray("\x02\x03\xFF", 3), "AKAO\x01\x02"};
        for (bool dat : {false, true}) {
            const char *kind = dat ? "dat" : "pc";
            for (bool editFirst : {false, true}) {
                const char *edit = editFirst ? ", first text edited" : "";
                QTest::addRow("%s, blocks removed%s", kind, edit)
                    << dat << markFirst << "remove blocks" << editFirst << false;
                QTest::addRow("%s, blocks without 0xFF%s", kind, edit)
                    << dat << markFirst << "blocks without 0xFF" << editFirst << false;
                QTest::addRow("%s, blocks kept%s", kind, edit) << dat << runInto << "none" << editFirst << true;
                QTest::addRow("%s, blocks kept, next section edited%s", kind, edit)
                    << dat << markFirst << "next section" << editFirst << true;
                QTest::addRow("%s, no blocks%s", kind, edit)
                    << dat << QList<QByteArray>() << "none" << editFirst << true;
                QTest::addRow("%s, no blocks, next section edited%s", kind, edit)
                    << dat << QList<QByteArray>() << "next section" << editFirst << false;
            }
        }
    }

    void lastTextEndsWhereWhatFollowsItChanges()
    {
        // The last text has no 0xFF of its own: the game reads it on past its area, up to the next
        // 0xFF of the file, in the blocks or, without blocks, somewhere after the script section.
        // While what follows it stays, so does what the game reads of it, whether the other text was
        // edited or not; once that changes (the blocks go or lose their 0xFF, the section after the
        // scripts is edited) the text gets its end mark, so that the game reads what the editor shows.
        QFETCH(bool, dat);
        QFETCH(QList<QByteArray>, blocks);
        QFETCH(QString, change);
        QFETCH(bool, editFirst);
        QFETCH(bool, followingKept);
        const QByteArray area = textArea({6, 8}, QByteArray("\x21\xFF\x22\x23"));
        const QByteArray s = sectionWithTextArea(area, blocks);
        const QByteArray container = dat ? datContainer(s) : pcContainer(s);
        const int pos = dat ? 28 : 46;
        const QByteArray stored = FieldFileBuilder::stored(container);
        Field field(dat ? 0 : 100, "testfld");
        QCOMPARE(openStored(field, stored, dat), qint8(0));
        const QList<QByteArray> shown = textsOf(field);
        QCOMPARE(shown, (QList<QByteArray>{"\x21", "\x22\x23"}));
        QList<QByteArray> expected{shown.first(), followingKept ? gameReading(container, pos).last() : shown.last()};

        if (change == "remove blocks") {
            QVERIFY(field.getTut()->open(container, false));
            while (field.getTut()->size() > 0)
                field.getTut()->removeTut(0);
        } else if (change == "blocks without 0xFF") {
            QVERIFY(field.getTut()->open(container, false));
            field.getTut()->setData(0, QByteArray("\x11", 1));
        } else if (change == "next section") {
            // The section stored right after the scripts: the camera in a PC file, the walkmesh in a
            // DAT file.
            WalkmeshData *walkmesh = field.getWalkmesh();
            QVERIFY(walkmesh->open(container, true));
            if (dat) {
                walkmesh->triangles[0].vertices[0].x += 1;
                walkmesh->setWalkmeshModified(true);
            } else {
                walkmesh->cameraZoom += 1;
                walkmesh->setCameraModified(true);
            }
        }
        if (editFirst) {
            field.getText(0)->setText("Zed");
            expected[0] = field.getText(0)->getData();
        }
        const QByteArray saved = saveOn(field, stored, dat);
        QVERIFY2(!saved.isEmpty(), qPrintable(field.errorString()));
        if (followingKept && !editFirst)
            QCOMPARE(dat ? datSection(saved, 1) : pcContent(saved, 1), s);
        QCOMPARE(gameReading(saved, pos), expected);

        Field reread(dat ? 0 : 100, "testfld");
        const QByteArray savedStored = FieldFileBuilder::stored(saved);
        QCOMPARE(openStored(reread, savedStored, dat), qint8(0));
        QCOMPARE(reread.getNbTexts(), 2);
        QCOMPARE(reread.getText(0)->getData(), expected.first());
        QCOMPARE(reread.getText(1)->getData(), shown.last());
    }

    void sharedTextsStaySharedAfterAnEdit_data()
    {
        QTest::addColumn<QByteArray>("area");
        QTest::addColumn<bool>("dat");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QList<int>>("growth"); // of the text area, after each of the two saves
        // 260 texts on one 255-byte text, and a 30,000-byte text that is the tail of a 60,000-byte
        // one, then a text of its own: written each on its own, either would hold more than 65535
        // bytes. And a 200-byte tail of a 300-byte text on the end of the area, which holds no 0xFF.
        const QList<quint16> onOne(260, quint16(2 + 2 * 260));
        const QByteArray oneText = textArea(onOne, QByteArray(255, '\x21') + '\xFF');
        const QByteArray tail =
            textArea({8, 8 + 30000, 8 + 60001}, QByteArray(60000, '\x22') + QByteArray("\xFF\x23\xFF", 3));
        const QByteArray openTail = textArea({6, 106}, QByteArray(300, '\x24'));
        // "edit N": text N is edited ("Zed", 3 bytes); "add N": a text is inserted at N; "delete N":
        // text N goes; one after the other. Then the second save edits the last text ("Last", 4 bytes).
        // The growth is what sharing gives: 2 bytes an offset, 1 more than its bytes for each text of
        // its own, and each stored stretch that an untouched text lies on once, from the first of them
        // on; the first text starts the text bytes.
        const QList<std::tuple<const char *, QByteArray, QList<std::pair<QString, QList<int>>>>> layouts{
            {"260 on one",
             oneText,
             {{"edit 0", {4, 9}},
              {"edit 130", {4, 9}},
              {"edit 259", {4, 5}},
              {"add 0", {3, 8}},
              {"add 260", {3, 7}},
              {"delete 0", {-2, 3}},
              {"delete 259", {-2, 3}},
              {"edit 3, edit 200", {8, 13}},
              {"add 10, edit 100, delete 50", {5, 10}}}},
            {"tail of another",
             tail,
             {{"edit 0", {-29996, -29993}},
              {"edit 1", {4, 7}},
              {"edit 2", {2, 3}},
              {"add 0", {3, 6}},
              {"add 1", {3, 6}},
              {"add 3", {3, 7}},
              {"delete 0", {-30002, -29999}},
              {"delete 1", {-2, 1}},
              {"delete 2", {-4, 1}},
              {"add 1, delete 3", {-1, 4}}}},
            // The first text lies on the open end: with a text to write after it, the open end gets
            // its end mark, and its tail stays on it.
            {"tail on the open end",
             openTail,
             {{"add 2, edit 2", {7, 8}}, {"edit 0", {-96, -291}}, {"delete 0", {-102, -297}}}},
        };
        for (const auto &[name, area, rows] : layouts) {
            for (const auto &[edit, growth] : rows)
                QTest::addRow("%s, %s", name, qPrintable(edit)) << area << false << edit << growth;
            QTest::addRow("%s, dat, %s", name, qPrintable(rows.first().first))
                << area << true << rows.first().first << rows.first().second;
        }
    }

    void sharedTextsStaySharedAfterAnEdit()
    {
        // Texts stored on the same bytes (at one offset, or one the tail of another) keep them when
        // the rebuild writes them again, wherever edits, insertions or removals move their ids; only
        // an edited or new text gets bytes of its own. So a field that fit still fits, the game reads
        // every untouched text as before, and so it goes on at the next save.
        QFETCH(QByteArray, area);
        QFETCH(bool, dat);
        QFETCH(QString, edits);
        QFETCH(QList<int>, growth);
        const QByteArray section = sectionWithTextArea(area);
        QByteArray stored = FieldFileBuilder::stored(dat ? datContainer(section) : pcContainer(section));
        Field field(dat ? 0 : 100, "testfld");
        QCOMPARE(openStored(field, stored, dat), qint8(0));
        QList<QByteArray> expected = gameReading(section);
        QCOMPARE(field.getNbTexts(), expected.size());

        const QStringList steps = edits.split(QLatin1String(", "));
        for (const QString &step : steps)
            editTexts(field, step, &expected);
        // Saved, then opened again and saved after one more edit.
        for (int round = 0; round < 2; ++round) {
            const QByteArray saved = saveOn(field, stored, dat);
            QVERIFY2(!saved.isEmpty(), qPrintable(field.errorString()));
            const QByteArray savedSection = dat ? datSection(saved, 1) : pcContent(saved, 1);
            QCOMPARE(gameReading(savedSection), expected);
            QCOMPARE(savedSection.size() - section.size(), growth.at(round));
            // The archive tells the field that its file now holds what was saved.
            field.setSaved();

            stored = FieldFileBuilder::stored(saved);
            Field reread(dat ? 0 : 100, "testfld");
            QCOMPARE(openStored(reread, stored, dat), qint8(0));
            QCOMPARE(textsOf(reread), expected);
            QCOMPARE(saveOn(reread, stored, dat), saved);

            field.getText(field.getNbTexts() - 1)->setText("Last");
            expected.last() = field.getText(field.getNbTexts() - 1)->getData();
        }
    }

    void section1EndLimitsTheTexts()
    {
        // Without blocks the last text runs to the end of the section, not into what follows it.
        QByteArray s = section1({{"a", {ret() + ret()}}}, {"\x21\x22"});
        s.chop(1); // the last text loses its 0xFF
        const QByteArray data = s + QByteArray("\x23\x24\xFF", 3);
        Field field;
        QCOMPARE(field.openSection1(data, 0, s.size()), qint8(0));
        QCOMPARE(field.getText(0)->getData(), QByteArray("\x21\x22"));
    }

    void section1TextsOfTheSameBytesAreHeldOnce()
    {
        // 200 offsets going back and forth: every other text runs to the end of the area, and each
        // is kept up to its first 0xFF: two short texts, each held once however often it is named.
        const quint16 first = 2 + 2 * 200;
        QList<quint16> offsets;
        for (int j = 0; j < 200; ++j)
            offsets.append(j % 2 ? quint16(first + 1000) : first);
        QByteArray run(1100, '\x21');
        run[10] = '\xFF';
        run[1010] = '\xFF';
        Field field;
        QCOMPARE(field.openSection1(sectionWithTexts(offsets, run), 0), qint8(0));
        QCOMPARE(field.getNbTexts(), 200);
        QCOMPARE(field.getText(0)->getData(), QByteArray(10, '\x21'));
        QCOMPARE(field.getText(1)->getData(), QByteArray(10, '\x21'));
        QVERIFY(field.getText(199)->getData().isSharedWith(field.getText(1)->getData()));
    }

    void section1OverlappingTextsWithoutEndAreDamage()
    {
        // The same back and forth over a run without 0xFF, every other offset a little further on:
        // 200 different texts of some 500 bytes each out of a 1500-byte area. Read, they would take
        // a hundred times the area (a few kilobytes of offsets could take gigabytes): the section is
        // damaged.
        const quint16 first = 2 + 2 * 200;
        QList<quint16> offsets;
        for (int j = 0; j < 200; ++j)
            offsets.append(j % 2 ? quint16(first + 500 + j) : first);
        Field field;
        QCOMPARE(field.openSection1(sectionWithTexts(offsets, QByteArray(1100, '\x21')), 0), qint8(-1));
        QVERIFY(!field.isOpen());
    }

    void section1ManyRunOnsAreCutAtTheirOffsets()
    {
        // 200 texts a byte apart in a run without 0xFF: read as the game reads them, each would run
        // on to the end, some hundred times the area. They open as before, each cut at the next
        // offset.
        const quint16 first = 2 + 2 * 200;
        QList<quint16> offsets;
        for (int j = 0; j < 200; ++j)
            offsets.append(quint16(first + j));
        QByteArray run(1100, '\x21');
        run[1099] = '\xFF';
        Field field;
        QCOMPARE(field.openSection1(sectionWithTexts(offsets, run), 0), qint8(0));
        QCOMPARE(field.getNbTexts(), 200);
        QCOMPARE(field.getText(0)->getData(), QByteArray(1, '\x21'));
        QCOMPARE(field.getText(199)->getData(), QByteArray(1099 - 199, '\x21'));
    }

    void openEndKeptForItsOwnTexts_data()
    {
        QTest::addColumn<QByteArray>("area");
        QTest::addColumn<bool>("dat");
        QTest::addColumn<QString>("edits");
        // For each text after the edits: the stored text whose reading it keeps, or -1 when it reads
        // as it is shown, up to its own 0xFF.
        QTest::addColumn<QList<int>>("reads");
        // Each area ends on bytes without 0xFF: the game reads the texts there on past the script
        // section, into the camera of a PC file or the walkmesh of a DAT file.
        const QByteArray lastOpen = textArea({6, 8}, QByteArray::fromHex("21ff2223"));
        const QByteArray emptyAtEnd = textArea({6, 9}, QByteArray::fromHex("2122ff"));
        const QByteArray twoEmpty = textArea({6, 7}, QByteArray::fromHex("ff"));
        const QByteArray openTail = textArea({8, 10, 11}, QByteArray::fromHex("21ff2223"));
        const QByteArray firstOpen = textArea({6, 6}, QByteArray::fromHex("2122"));
        const QByteArray openLikeTheFirst = textArea({6, 8}, QByteArray::fromHex("21ff21"));
        // An area of four bytes reads as no text: an empty text left alone on the open end gets its
        // end mark ("delete 0" of the empty ones).
        // "set N HEX": text N takes those bytes; "empty N"; "add N": a text is inserted at N;
        // "delete N": text N goes; "import": the scripts and texts are imported from the same file.
        const QList<std::tuple<const char *, QByteArray, QList<std::pair<QString, QList<int>>>>> layouts{
            {"last text open",
             lastOpen,
             {{"set 0 2223", {-1, 1}},
              {"set 0 24", {-1, 1}},
              {"empty 0", {-1, 1}},
              {"add 0", {-1, 0, 1}},
              {"add 1", {0, -1, 1}},
              {"add 2", {0, 1, -1}},
              {"delete 0", {1}},
              {"delete 1", {0}},
              {"set 1 2224", {0, -1}},
              {"set 1 24, set 1 2223", {0, 1}},
              // A new text where the open one was deleted, reading as it did, is still new.
              {"delete 1, add 1, set 1 2223", {0, -1}},
              {"import", {-1, -1}}}},
            {"empty text at the end",
             emptyAtEnd,
             {{"add 2", {0, 1, -1}},
              {"empty 0", {-1, 1}},
              {"add 0", {-1, 0, 1}},
              {"delete 0", {-1}},
              {"delete 1, add 1", {0, -1}}}},
            {"two empty texts",
             twoEmpty,
             {{"add 0", {-1, 0, 1}},
              {"add 1", {0, -1, 1}},
              {"add 2", {0, 1, -1}},
              {"delete 0", {-1}},
              {"delete 1", {0}},
              {"set 0 22", {-1, 1}}}},
            {"tail of the open text",
             openTail,
             {{"delete 1", {0, 2}},
              {"set 1 23", {0, -1, 2}},
              {"set 2 2223", {0, 1, -1}},
              {"add 1", {0, -1, 1, 2}},
              {"delete 0", {1, 2}},
              {"delete 0, add 0", {-1, 1, 2}}}},
            // The first text starts the text bytes: when another text is written after it, the open
            // end it lies on gets its end mark.
            {"first text open", firstOpen, {{"set 1 24", {-1, -1}}, {"delete 0", {1}}, {"add 0", {-1, 0, 1}}}},
            // Both texts read the same, the last on past the area: once the first is the last, the
            // texts still read as stored, each at another index, and the area is not kept whole.
            {"open text reading as the first", openLikeTheFirst, {{"delete 1, add 0, set 0 21", {-1, 0}}}},
        };
        for (const auto &[name, area, rows] : layouts) {
            for (bool dat : {false, true}) {
                for (const auto &[edits, reads] : rows)
                    QTest::addRow("%s, %s, %s", name, dat ? "dat" : "pc", qPrintable(edits))
                        << area << dat << edits << reads;
            }
        }
    }
    void openEndKeptForItsOwnTexts()
    {
        // The bytes that reach the end of the area without an end mark are read on, by the game, into
        // what follows: they are kept for the untouched texts that lay on them and for no other. An
        // edited or new text reads as it is shown, whatever its bytes; an untouched one reads as it
        // did, run-on included.
        QFETCH(QByteArray, area);
        QFETCH(bool, dat);
        QFETCH(QString, edits);
        QFETCH(QList<int>, reads);
        const QByteArray section = sectionWithTextArea(area);
        const QByteArray container = dat ? datContainer(section) : pcContainer(section);
        const int pos = dat ? 28 : 46;
        const QByteArray stored = FieldFileBuilder::stored(container);
        const QList<QByteArray> before = gameReading(container, pos);
        Field field(dat ? 0 : 100, "testfld");
        QCOMPARE(openStored(field, stored, dat), qint8(0));
        // The last text runs on into other bytes than those shown.
        QVERIFY(before.last() != field.getText(field.getNbTexts() - 1)->getData());

        QTemporaryDir dir;
        for (const QString &edit : edits.split(QLatin1String(", "))) {
            if (edit != "import") {
                editTexts(field, edit);
                continue;
            }
            const QString path = dir.filePath("import");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pcContainer(section)) > 0);
            file.close();
            int parts = Field::ImportScripts;
            QCOMPARE(field.importer(path, parts), qint8(0));
        }
        const QList<QByteArray> shown = textsOf(field);
        QCOMPARE(shown.size(), reads.size());
        QList<QByteArray> expected;
        for (int i = 0; i < shown.size(); ++i)
            expected.append(reads.at(i) < 0 ? shown.at(i) : before.at(reads.at(i)));

        const QByteArray saved = saveOn(field, stored, dat);
        QVERIFY2(!saved.isEmpty(), qPrintable(field.errorString()));
        QCOMPARE(gameReading(saved, pos), expected);

        // Opened again it shows the same texts, and a save with no change keeps the bytes, whether by
        // the field just saved or by the one opened from the new file.
        const QByteArray savedStored = FieldFileBuilder::stored(saved);
        Field reread(dat ? 0 : 100, "testfld");
        QCOMPARE(openStored(reread, savedStored, dat), qint8(0));
        QCOMPARE(textsOf(reread), shown);
        QCOMPARE(saveOn(reread, savedStored, dat), saved);
        field.setSaved();
        QCOMPARE(saveOn(field, savedStored, dat), saved);
    }
};

QTEST_GUILESS_MAIN(tst_TextArea)
#include "tst_TextArea.moc"
