/*
 * Builds model list sections byte by byte, opens them through a PC field file, edits the public
 * lists and compares what save returns. Without the modified flag save returns the old content it
 * is given. With it, save compares the lists with that content: equal lists give the stored bytes
 * back, and different ones are rebuilt, taking over the bytes of the models, animations and fields
 * that did not change. A first group of tests passes old content that is no section, so everything
 * comes from the lists; a later group passes the real one. The lists run parallel, one entry per
 * model, so an edit has to touch all of them.
 */
#include "model/ModelLoaderData.h"
#include "support/FieldFileBuilder.h"
#include "support/ModelListEdits.h"

#include <QtTest>

using namespace FieldFileBuilder;

namespace {

const QString FieldName = QStringLiteral("md1stin");

// One model as the bytes of its record, not as the loader presents it, so that a test can also
// store bytes the loader would never write itself.
struct Model
{
    QByteArray storedName; // the field's name and the model's, as stored
    // Stored between the name and the HRC name.
    quint16 value = 0;
    QByteArray hrc;   // 8 bytes
    QByteArray scale; // 4 bytes
    QList<QByteArray> anims;
    // Stored after each animation name. A rebuild writes 1 here, so another value shows whether
    // the stored bytes were kept.
    quint16 afterAnim = 1;
};

// Lays a record out as name length, name, value, HRC name, scale, animation count, 30 colour bytes
// and the animations. The HRC name and the scale have no length of their own, so they must be
// given with exactly 8 and 4 bytes.
QByteArray record(const Model &m)
{
    QByteArray r = le16(quint16(m.storedName.size())) + m.storedName + le16(m.value) + m.hrc + m.scale;
    r += le16(quint16(m.anims.size()));
    // Ten colours of three bytes each, running 1, 11, 21 and so on. Every model gets the same
    // ones, so colours do not tell two models apart.
    for (int j = 0; j < 30; ++j)
        r += char(10 * j + 1);
    for (const QByteArray &a : m.anims)
        r += le16(quint16(a.size())) + a + le16(m.afterAnim);
    return r;
}

QByteArray section(const QList<Model> &models, quint16 globalScale = 512)
{
    // The header takes 6 bytes: a first value, the number of models and the global scale. The
    // offsets in the tests below start from that 6.
    QByteArray s = le16(0) + le16(quint16(models.size())) + le16(globalScale);
    for (const Model &m : models)
        s += record(m);
    return s;
}

Model cloud()
{
    // The stored name begins with the field's name, and only the rest, "cloud", is the model's
    // own. The explicit length keeps the NUL that pads the scale to four bytes.
    return {
        "md1stincloud", 0x1234, QByteArray("AAAA.HRC"), QByteArray("512\0", 4), {"ACFE.ACA", "ACGD.ACA", "BVJF.ACA"}};
}

Model box()
{
    // The stored name is the field's name alone, so the model's own name is empty, and there are
    // no animations.
    return {"md1stin", 7, QByteArray("BOX\0\0\0\0\0", 8), QByteArray("9999"), {}};
}

// The models are the third section of a PC file, so the header has their offset at 6 + 4 * 2 = 14
// and that of the section after them at 18.
QByteArray pcWith(const QByteArray &models)
{
    return pc({"s1", "cam", models, "pal", "walk", "tile", "enc", "info", "back"});
}

// Opens the section and saves it with an old content that is no section, so that save has no
// stored records to fall back on and must write everything from the lists.
QByteArray rebuilt(const QByteArray &fieldData, const QString &fieldName = FieldName)
{
    ModelLoaderData m;
    if (!m.open(fieldData, fieldName))
        return "(not open)";
    // Without the flag save would just return "(old)".
    m.setModified(true);
    return m.save("(old)", fieldName);
}

// What the model list editor does to the lists, origins included: "swap 0 1" exchanges two models,
// "anims 0 0 1" two animations of model 0, "value 1" adds one to a model's value, "add 0" puts a
// new model (NEW, no animation) before model 0, "remove 1" takes one away.
void edit(ModelLoaderData &m, const QString &step)
{
    const QStringList words = step.split(' ');
    // A missing word gives an empty string and so the number 0. Positions mean the lists as the
    // earlier steps left them.
    const int i = words.value(1).toInt();
    if (words.first() == "swap") {
        ModelListEdits::swapModels(m, i, words.value(2).toInt());
    } else if (words.first() == "anims") {
        const int a = words.value(2).toInt();
        const int b = words.value(3).toInt();
        m.animNames[i].swapItemsAt(a, b);
        // Each animation's origin says which stored entry it was read from, so it has to travel
        // with the name.
        m.animOrigins[i].swapItemsAt(a, b);
    } else if (words.first() == "value") {
        m.modelValues[i] = quint16(m.modelValues[i] + 1);
    } else if (words.first() == "add") {
        // The new model is entered in every list at the same position; a list left out would shift
        // the data of all models behind it.
        m.modelNames.insert(i, "new");
        m.hrcNames.insert(i, "NEW");
        m.animNames.insert(i, QStringList());
        m.modelValues.insert(i, 0);
        m.modelScales.insert(i, 512);
        // Takes over the colours of model 0. The record helper gives the same colours to every
        // model, so the expected bytes can be built with it.
        m.lightColors.insert(i, m.lightColors.value(0));
        // The origin -1 says that the model has no stored record to keep bytes from.
        m.modelOrigins.insert(i, -1);
        m.animOrigins.insert(i, QList<int>());
    } else if (words.first() == "remove") {
        ModelListEdits::removeModel(m, i);
    }
}

} // namespace

class tst_ModelLoaderData : public QObject
{
    Q_OBJECT
private slots:
    void read()
    {
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(section({cloud(), box()}, 300)), FieldName));
        QVERIFY(m.isOpen());
        QVERIFY(!m.isModified());
        QCOMPARE(m.globalScale, quint16(300));
        // The field's name is taken off the front, which leaves nothing of the second model's
        // "md1stin".
        QCOMPARE(m.modelNames, QStringList({"cloud", ""}));
        QCOMPARE(m.hrcNames, QStringList({"AAAA.HRC", "BOX"}));
        QCOMPARE(m.modelValues, QList<quint16>({0x1234, 7}));
        QCOMPARE(m.modelScales, QList<quint16>({512, 9999}));
        QCOMPARE(m.animNames, QList<QStringList>({{"ACFE.ACA", "ACGD.ACA", "BVJF.ACA"}, {}}));
        QCOMPARE(m.lightColors.size(), 2);
        QCOMPARE(m.lightColors[1].size(), 10);
        QCOMPARE(m.lightColors[1][0], qRgb(1, 11, 21));
        // The byte pattern overflows here: 271, 281 and 291 are stored as 15, 25 and 35. The alpha
        // is not in the file and reads as 255.
        QCOMPARE(m.lightColors[1][9], qRgba(271 & 0xFF, 281 & 0xFF, 291 & 0xFF, 255));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("two models") << section({cloud(), box()});
        QTest::newRow("no models") << section({}, 77);
        // A model without animations ends right after its colours. If the reader took one entry
        // too many, the model behind it would be misread.
        QTest::newRow("no animations first") << section({box(), cloud()});
        Model latin = cloud();
        // The byte e9 is one Latin-1 character. Decoded as UTF-8 it would be invalid and could not
        // come back unchanged.
        latin.storedName = "md1stinc\xe9line";
        latin.anims = {"\xe9t\xe9.ACA"};
        QTest::newRow("latin-1 names") << section({latin});
    }
    void roundTrip()
    {
        QFETCH(QByteArray, content);
        QCOMPARE(rebuilt(pcWith(content)), content);
    }

    void latin1()
    {
        Model latin = cloud();
        latin.storedName = "md1stinc\xe9line";
        latin.anims = {"\xe9t\xe9.ACA"};
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(section({latin})), FieldName));
        QCOMPARE(m.modelNames.first(), QString::fromUtf8("céline"));
        QCOMPARE(m.animNames.first().first(), QString::fromUtf8("été.ACA"));
    }

    void scale_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<quint16>("read");
        QTest::addColumn<QByteArray>("written");
        // The scale is text in a four-byte field. Without a number in it the reader takes 512, and
        // the rebuild writes the number from the left, filled up with NULs.
        QTest::newRow("no digits") << QByteArray(4, '\0') << quint16(512) << QByteArray("512\0", 4);
        QTest::newRow("blanks") << QByteArray(" 42 ") << quint16(42) << QByteArray("42\0\0", 4);
        QTest::newRow("letters") << QByteArray("ab\0\0", 4) << quint16(512) << QByteArray("512\0", 4);
        QTest::newRow("four digits") << QByteArray("1024") << quint16(1024) << QByteArray("1024");
    }
    void scale()
    {
        QFETCH(QByteArray, stored);
        QFETCH(quint16, read);
        QFETCH(QByteArray, written);
        Model model = box();
        model.scale = stored;
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(section({model})), FieldName));
        QCOMPARE(m.modelScales.first(), read);
        m.setModified(true);
        // The field begins at 6 + 2 + 7 + 2 + 8 = 25: header, name length, "md1stin", value and
        // HRC name.
        QCOMPARE(m.save(QByteArray(), FieldName).mid(6 + 2 + 7 + 2 + 8, 4), written);
    }

    void largeScaleIsClamped()
    {
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(section({box()})), FieldName));
        // Five digits do not fit the four-byte field, so the largest number that does is written.
        m.modelScales[0] = 12345;
        m.setModified(true);
        QCOMPARE(m.save(QByteArray(), FieldName).mid(6 + 2 + 7 + 2 + 8, 4), QByteArray("9999"));
    }

    void editedModel()
    {
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(section({cloud()})), FieldName));
        // Eleven characters for a field of eight: the name is cut to LONGHRCN. Model and animation
        // names carry their length, so they may grow or shrink freely.
        m.hrcNames[0] = "LONGHRCNAME";
        m.modelNames[0] = "tifa";
        m.animNames[0] = QStringList{"X"};
        m.setModified(true);
        Model expected = cloud();
        expected.storedName = "othertifa";
        expected.hrc = "LONGHRCN";
        expected.anims = {"X"};
        // The field's name in the stored name comes from the argument of save and not from the one
        // given to open, so "tifa" becomes "othertifa".
        QCOMPARE(m.save(QByteArray(), "other"), section({expected}));
    }

    void animTrailerWrittenAsOne()
    {
        Model model = cloud();
        model.afterAnim = 0x5555;
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(section({model})), FieldName));
        m.setModified(true);
        // Without usable old content the 0x5555 after each animation is lost and written as 1, as
        // the expected section from an unchanged cloud shows.
        QCOMPARE(m.save(QByteArray(), FieldName), section({cloud()}));
    }

    void unchangedListsKeepTheStoredBytes_data()
    {
        QTest::addColumn<QByteArray>("content");
        Model trailer = cloud();
        trailer.afterAnim = 0x5555;
        Model hrc = box();
        // The name ends at the NUL. A rebuild would fill the field with zeros, so the bytes behind
        // it survive only if the stored ones are used.
        hrc.hrc = QByteArray("BOX\0junk", 8);
        Model blanks = box();
        blanks.scale = " 42 ";
        QByteArray firstValue = section({cloud()});
        firstValue[0] = '\x07';
        QTest::newRow("animation trailer") << section({trailer});
        QTest::newRow("bytes after the HRC name") << section({hrc});
        QTest::newRow("scale written unlike its number") << section({blanks});
        QTest::newRow("first value") << firstValue;
        // The reader stops after the counted models and accepts what follows them.
        QTest::newRow("bytes after the last model") << section({cloud(), box()}) + QByteArray("tail");
    }
    void unchangedListsKeepTheStoredBytes()
    {
        // Accepting the editor without a change, or with a change put back, marks the section
        // modified: it still keeps its stored bytes; a real change rebuilds it.
        QFETCH(QByteArray, content);
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(content), FieldName));
        m.setModified(true);
        QCOMPARE(m.save(content, FieldName), content);
        const quint16 value = m.modelValues[0];
        // Any real change will do: it makes the lists differ from the content, and the result must
        // then be a section that opens again with the new value.
        m.modelValues[0] = quint16(value + 1);
        const QByteArray changed = m.save(content, FieldName);
        QVERIFY(changed != content);
        ModelLoaderData reread;
        QVERIFY(reread.open(pcWith(changed), FieldName));
        QCOMPARE(reread.modelValues[0], quint16(value + 1));
        // The flag is still set, yet the stored bytes come back. The lists are compared anew at
        // each save, so what an earlier save did has no effect.
        m.modelValues[0] = value;
        QCOMPARE(m.save(content, FieldName), content);
    }

    void untouchedPartsKeepTheirBytes_data()
    {
        // A model whose stored bytes the rebuild would not give back: bytes after its HRC name's
        // NUL, a scale of "-1", animation trailers other than 1; the section's first value is 7.
        Model odd{"md1stinodd", 3, QByteArray("ODD\0junk", 8), QByteArray("-1\0\0", 4), {"A.ACA", "B.ACA"}, 0x5555};
        // The section's first value is not in the lists this test edits, so a rebuild can only
        // take it from the old content.
        const auto withFirstValue = [](QByteArray s) {
            s[0] = '\x07';
            return s;
        };
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("expected");
        Model cloudEdited = cloud();
        cloudEdited.value = 0x1235;
        QTest::newRow("another model edited")
            << withFirstValue(section({odd, cloud()})) << "value 1" << withFirstValue(section({odd, cloudEdited}));
        QTest::newRow("another model removed")
            << withFirstValue(section({cloud(), odd})) << "remove 0" << withFirstValue(section({odd}));
        QTest::newRow("models swapped") << withFirstValue(section({odd, box()})) << "swap"
                                        << withFirstValue(section({box(), odd}));
        Model oddEdited = odd;
        oddEdited.value = 4;
        QTest::newRow("its value edited")
            << withFirstValue(section({odd})) << "value 0" << withFirstValue(section({oddEdited}));
        Model oddAdded = odd;
        oddAdded.anims.append("NEW.ACA");
        // The new animation ends the section, so its trailer is the last two bytes. The helper
        // gives all animations of a model the same one; the swap to 1 leaves 0x5555 only behind
        // the two stored names.
        QByteArray added = withFirstValue(section({oddAdded}));
        added.chop(2);
        added += le16(1);
        QTest::newRow("an animation added to it") << withFirstValue(section({odd})) << "add animation" << added;
    }
    void untouchedPartsKeepTheirBytes()
    {
        // An edit rebuilds the section; what the user did not change keeps its stored bytes, so that
        // the game reads it as before.
        QFETCH(QByteArray, content);
        QFETCH(QString, edit);
        QFETCH(QByteArray, expected);
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(content), FieldName));
        // The fetched `edit` string hides the helper of that name, and the lists are changed
        // directly here. The origins are not updated along with them, so the kept bytes also show
        // that save copes with origins that no longer fit the lists.
        if (edit.startsWith("value")) {
            const int i = edit.section(' ', 1).toInt();
            m.modelValues[i] = quint16(m.modelValues[i] + 1);
        } else if (edit == "remove 0") {
            for (auto *list : {&m.modelNames, &m.hrcNames})
                list->removeFirst();
            m.animNames.removeFirst();
            m.modelValues.removeFirst();
            m.modelScales.removeFirst();
            m.lightColors.removeFirst();
        } else if (edit == "swap") {
            m.modelNames.swapItemsAt(0, 1);
            m.hrcNames.swapItemsAt(0, 1);
            m.animNames.swapItemsAt(0, 1);
            m.modelValues.swapItemsAt(0, 1);
            m.modelScales.swapItemsAt(0, 1);
            m.lightColors.swapItemsAt(0, 1);
        } else {
            m.animNames[0].append("NEW.ACA");
        }
        m.setModified(true);
        QCOMPARE(m.save(content, FieldName), expected);
    }

    void movedKeepTheirBytes_data()
    {
        // A model whose stored bytes a rebuild would not give back: bytes after the NUL of its HRC
        // name and of an animation's name, a scale of "-1", animation trailers other than 1.
        const Model odd{
            "md1stinodd", 3, QByteArray("ODD\0junk", 8), QByteArray("-1\0\0", 4), {QByteArray("A.ACA\0xy", 8), "B.ACA"},
            0x5555};
        Model oddEdited = odd;
        oddEdited.value = 4;
        Model oddTurned = odd;
        oddTurned.anims = {"B.ACA", QByteArray("A.ACA\0xy", 8)};
        Model oddTurnedEdited = oddTurned;
        oddTurnedEdited.value = 4;
        Model cloudEdited = cloud();
        cloudEdited.value = 0x1235;
        // What the "add" step must produce: value 0, the default scale 512, and the name "new"
        // behind the field's name.
        const Model added{"md1stinnew", 0, QByteArray("NEW\0\0\0\0\0", 8), QByteArray("512\0", 4), {}};
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("expected");
        // After the swap position 0 holds cloud, so "value 0" edits it and turns 0x1234 into
        // 0x1235. The odd model, now second, must keep its whole record.
        QTest::newRow("models swapped, the other one edited")
            << section({odd, cloud()}) << QStringList{"swap 0 1", "value 0"} << section({cloudEdited, odd});
        QTest::newRow("models swapped, the moved one edited")
            << section({odd, cloud()}) << QStringList{"swap 0 1", "value 1"} << section({cloud(), oddEdited});
        QTest::newRow("animations swapped") << section({odd}) << QStringList{"anims 0 0 1"} << section({oddTurned});
        QTest::newRow("animations swapped, the model edited")
            << section({cloud(), odd}) << QStringList{"anims 1 1 0", "value 1"} << section({cloud(), oddTurnedEdited});
        // The animations are turned while the model is still at 0, then the model moves to 1. Its
        // animation origins have to move with it, or the bytes behind the NUL would go to the
        // wrong entry.
        QTest::newRow("animations swapped, the model moved")
            << section({odd, cloud()}) << QStringList{"anims 0 0 1", "swap 0 1", "value 0"}
            << section({cloudEdited, oddTurned});
        // The added model takes position 0 and pushes the odd one to 1, although its record is the
        // first in the old content.
        QTest::newRow("a model added before it, then it edited")
            << section({odd}) << QStringList{"add 0", "value 1"} << section({added, oddEdited});
        QTest::newRow("the model before it removed, then it edited")
            << section({cloud(), odd}) << QStringList{"remove 0", "value 0"} << section({oddEdited});
        // The second swap undoes the first, so the model stands at its old position again when its
        // value changes.
        QTest::newRow("swapped twice, edited")
            << section({odd, cloud()}) << QStringList{"swap 0 1", "swap 1 0", "value 0"}
            << section({oddEdited, cloud()});
    }
    void movedKeepTheirBytes()
    {
        // Each model is compared with the record it was read from, and each animation with its own
        // entry there, wherever they stand now: one only moved keeps its bytes whole, and an edited
        // one keeps those of its parts that the edit left.
        QFETCH(QByteArray, content);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, expected);
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(content), FieldName));
        // The order counts, as later steps use the positions that earlier ones produced.
        for (const QString &step : std::as_const(steps))
            edit(m, step);
        m.setModified(true);
        QCOMPARE(m.save(content, FieldName), expected);
    }

    void movedThenSavedThenEditedAgain()
    {
        // Once a rebuilt list is the stored one, its models stand where they were written.
        const Model odd{"md1stinodd", 3, QByteArray("ODD\0junk", 8), QByteArray("-1\0\0", 4), {"A.ACA"}, 0x5555};
        const QByteArray content = section({odd, cloud()});
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(content), FieldName));
        m.setModified(true);
        edit(m, "swap 0 1");
        const QByteArray saved = m.save(content, FieldName);
        QCOMPARE(saved, section({cloud(), odd}));
        // From here on the saved bytes are the old content. Without the reset the origins would
        // still give the order before the swap, and each model would be compared with the other
        // one's record.
        m.resetOrigins();
        QCOMPARE(m.save(saved, FieldName), saved);
        // Position 1 now means the odd model both in the lists and in the saved bytes, so only its
        // value may change.
        edit(m, "value 1");
        Model oddEdited = odd;
        oddEdited.value = 4;
        QCOMPARE(m.save(saved, FieldName), section({cloud(), oddEdited}));
    }

    void modelAddedThenRemovedKeepsTheEmptyList()
    {
        // A list without models, one added and removed again: the lists are those stored.
        const QByteArray content = section({});
        ModelLoaderData m;
        QVERIFY(m.open(pcWith(content), FieldName));
        m.modelNames.append("new");
        m.hrcNames.append("NEW");
        m.animNames.append(QStringList());
        m.modelValues.append(0);
        m.modelScales.append(512);
        // Each model needs a full set of LightCount colours, even one that is taken out again.
        m.lightColors.append(QList<QRgb>(ModelLoaderData::LightCount, qRgb(1, 2, 3)));
        m.modelNames.removeLast();
        m.hrcNames.removeLast();
        m.animNames.removeLast();
        m.modelValues.removeLast();
        m.modelScales.removeLast();
        m.lightColors.removeLast();
        m.setModified(true);
        QCOMPARE(m.save(content, FieldName), content);
    }

    void unmodifiedKeepsOldContent()
    {
        ModelLoaderData never;
        QCOMPARE(never.save("old", FieldName), QByteArray("old"));
        never.setModified(true);
        // An object that was never opened has no lists to write, so even the modified flag must
        // not make it replace the old content with an empty section.
        QCOMPARE(never.save("old", FieldName), QByteArray("old"));

        ModelLoaderData m;
        QVERIFY(m.open(pcWith(section({cloud()})), FieldName));
        // The second open replaces the first and leaves the object unmodified.
        QVERIFY(m.open(pcWith(section({box()})), FieldName));
        QCOMPARE(m.save("old", FieldName), QByteArray("old"));
    }

    void badSection_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        const QByteArray good = section({cloud(), box()});

        QByteArray past = pcWith(good);
        // The section ends where section 4 begins, so an offset one past the size would read
        // beyond the data.
        setU32(past, 18, quint32(past.size() + 1));
        QTest::newRow("section 4 past the data") << past;

        QByteArray inHeader = pcWith(good);
        setU32(inHeader, 14, 4);
        QTest::newRow("start inside the header") << inHeader;

        QByteArray wrapped = pcWith(good);
        // Adding the 4 bytes of the length field to this start wraps to 1 in 32 bits, which would
        // look like a valid position.
        setU32(wrapped, 14, 0xFFFFFFFD);
        QTest::newRow("start wraps") << wrapped;

        QByteArray moreModels = good;
        // The count says three but only two records follow, so the third would start at the end of
        // the section.
        setU16(moreModels, 2, 3);
        QTest::newRow("more models than records") << pcWith(moreModels);

        QByteArray longName = good;
        // Offset 6 is the name length of the first record, right behind the header.
        setU16(longName, 6, 0xFFFF);
        QTest::newRow("name past the section") << pcWith(longName);

        QByteArray moreAnims = good;
        // The animation count of cloud stands at 34: header 6, name 12, and 16 for the length
        // field, the value, the HRC name and the scale (2 + 2 + 8 + 4).
        setU16(moreAnims, 6 + 12 + 16, 200);
        QTest::newRow("more animations than entries") << pcWith(moreAnims);

        QByteArray cut = good;
        // The last model has no animations, so the missing bytes are those of its tenth colour.
        cut.chop(3);
        QTest::newRow("record cut short") << pcWith(cut);

        // Four bytes cannot hold the six of the section header.
        QTest::newRow("header only") << pcWith(QByteArray(4, '\0'));
        QTest::newRow("not a PC file") << dat({good});
    }
    void badSection()
    {
        QFETCH(QByteArray, fieldData);
        ModelLoaderData m;
        QVERIFY(!m.open(fieldData, FieldName));
        QVERIFY(!m.isOpen());
        // A failure in the middle of a section must not leave the models read so far in the lists.
        QVERIFY(m.hrcNames.isEmpty());

        // An object already open stays as it was.
        QVERIFY(m.open(pcWith(section({box()})), FieldName));
        QVERIFY(!m.open(fieldData, FieldName));
        // The same object is opened with a good file and then given the bad one again: the refused
        // file must not replace the box model.
        QCOMPARE(m.hrcNames, QStringList{"BOX"});
    }
};

QTEST_GUILESS_MAIN(tst_ModelLoaderData)
#include "tst_ModelLoaderData.moc"
