/*
 * Runs MiscWidget on a section built byte by byte and checks what the dialog shows and saves
 * against the positions those bytes came from. build() puts a section, a field and a dialog into
 * the fixture; a test then picks gateways in the list, changes widgets found by object name and
 * presses OK or Cancel. Edits go to a copy when their gateway is left and reach the section itself
 * on OK, so results are read back through m_info->save(). The names in the global Data::fieldNames
 * fill the destination combo and are set before the dialog is built.
 */
#include "data/Data.h"
#include "model/Field.h"
#include "model/MiscInfoData.h"
#include "section_ui/MiscWidget.h"
#include "section_ui/VertexWidget.h"
#include "support/FieldFileBuilder.h"
#include "support/ReleaseCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace FieldFileBuilder;

namespace {

// The twelve records take 12 * 24 = 288 bytes and end at 344, where the 16-byte values of
// unknown2Edit start. Those end at 536, the first of twelve flag bytes; the 16-byte values of
// unknown3Edit run from 548 to 740, the end of the section.
constexpr int GatesPos = 56;
// Within a record the two exit lines start at 0 and 6, the destination point at 12, the field id
// at 18 and the four bytes of unknown1Edit at 20.
constexpr int GateSize = 24;

int gatePos(int i)
{
    // Gateway 1 starts at 80 and gateway 11 at 320. The index is not checked, so callers keep it
    // within 0 to 11.
    return GatesPos + GateSize * i;
}

// Bytes of every value, gateways 0 to 4 leading off, to field 2, twice to the unnamed field 0x8000
// and to field 0; the flag bytes hold more than their arrow bit.
QByteArray sampleSection(int size = MiscInfoData::PcSize)
{
    QByteArray s(MiscInfoData::PcSize, '\0');
    // The step of 7 makes the pattern repeat only after 256 bytes, so neighbouring records differ
    // and a value read from the wrong offset shows. Byte 536 becomes 0xA9, arrow bit set, and byte
    // 537 becomes 0xB0, arrow bit clear.
    for (int i = 0; i < s.size(); ++i)
        s[i] = char(i * 7 + 1);
    // The length is passed because the literal holds zeros: seven letters and two zero bytes fill
    // the nine bytes of the name.
    s.replace(0, 9, QByteArray("ANFRST1\0\0", 9));
    s[9] = char(0x5A);
    const quint16 ids[12] = {0x7FFF, 2, 0x8000, 0x8000, 0, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 12; ++i)
        setU16(s, gatePos(i) + 18, ids[i]);
    // The cut comes last, so a short section is a prefix of the full one and the same offsets
    // serve both. With 536 bytes the flag bytes and the values of unknown3Edit are gone.
    return s.left(size);
}

std::unique_ptr<MiscInfoData> sectionOf(const QByteArray &bytes)
{
    auto info = std::make_unique<MiscInfoData>();
    // Only the full 740 bytes go in as a PC section; any other size is opened as a DAT section,
    // which is how a test gets the short format.
    if (bytes.size() == MiscInfoData::PcSize)
        info->open(pc({"s1", "cam", "mod", "pal", "walk", "tile", "enc", bytes, "back"}), false);
    else
        info->open(dat({"s1", "walk", "tile", "cam", bytes, "encounters", "models"}), false);
    return info;
}

} // namespace

// The dialog works on raw pointers to the section and the field. It is declared after them, so
// even without cleanup() it would be destroyed first.
class tst_MiscWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<MiscInfoData> m_info;
    std::unique_ptr<Field> m_field;
    std::unique_ptr<MiscWidget> m_dialog;

    // A QVERIFY that fails in here leaves this helper only, not the test that called it; the test
    // is marked as failed but goes on.
    void build(int size = MiscInfoData::PcSize)
    {
        // The old dialog goes before the section and field it points to are replaced.
        m_dialog.reset();
        m_info = sectionOf(sampleSection(size));
        QVERIFY(m_info->isOpen());
        QCOMPARE(m_info->isShortFormat(), size != MiscInfoData::PcSize);
        m_field = std::make_unique<Field>(QStringLiteral("anfrst_1"));
        // Eight characters are one more than authorEdit takes, which lets the tests tell an
        // untouched author from one read back out of the edit.
        m_field->setAuthor(QStringLiteral("authors8"));
        m_field->setScale(512);
        // From here a set flag can only come from the dialog, not from the two setters above.
        m_field->setModified(false);
        m_dialog = std::make_unique<MiscWidget>(m_info.get(), m_field.get());
    }
    // The result is null when no child has that name and type, and the callers use it unchecked,
    // so renaming a widget in the dialog means renaming it here.
    template <class T> T *child(const char *name) const { return m_dialog->findChild<T *>(QLatin1String(name)); }
    QListWidget *gates() const { return child<QListWidget>("gateList"); }
    QComboBox *combo() const { return child<QComboBox>("fieldIdCombo"); }
    // The search goes through the vertex widget first, so a name such as xSpin need only be unique
    // inside its own vertex, not in the whole dialog.
    QSpinBox *coordinate(const char *vertex, const char *spin) const
    {
        return child<VertexWidget>(vertex)->findChild<QSpinBox *>(QLatin1String(spin));
    }
    void press(QDialogButtonBox::StandardButton button) const
    {
        m_dialog->findChild<QDialogButtonBox *>()->button(button)->click();
    }
    // The records end at byte 344, so this also reads a whole gateway from a 536-byte section.
    QByteArray savedGate(int i) const { return m_info->save().mid(gatePos(i), GateSize); }

private slots:
    // The names are global state that the dialog reads, so they are in place before a test calls
    // build(). A name's position is its field id: id 2 is f2.
    void init() { Data::fieldNames = QStringList{"f0", "f1", "f2"}; }
    void cleanup()
    {
        m_dialog.reset();
        m_field.reset();
        m_info.reset();
        Data::fieldNames.clear();
    }

    void opensOnGatewayZero()
    {
        build();
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Divers"));
        QCOMPARE(gates()->count(), 12);
        for (int row = 0; row < 12; ++row)
            QCOMPARE(gates()->item(row)->text(), QStringLiteral("Sortie %1").arg(row + 1));
        QCOMPARE(gates()->currentRow(), 0);
        QCOMPARE(gates()->width(), 100);
        QCOMPARE(child<QLineEdit>("nameEdit")->text(), QStringLiteral("ANFRST1"));
        QCOMPARE(child<QSpinBox>("controlSpin")->value(), 0x5A);
        QCOMPARE(child<QSpinBox>("zoomSpin")->value(), 512);
        QCOMPARE(child<QLineEdit>("nameEdit")->maxLength(), 8);
        QCOMPARE(child<QLineEdit>("authorEdit")->maxLength(), 7);
        QVERIFY(!child<QCheckBox>("arrowCheck")->icon().isNull());

        // Gateway 0 is off: its values show, greyed, while the destination stays open to a change.
        QCOMPARE(combo()->currentIndex(), 0);
        QCOMPARE(combo()->currentText(), QStringLiteral("Désactivé"));
        // The entry for "off" and the three names set in init().
        QCOMPARE(combo()->count(), 4);
        for (const char *name : {"exitLine1", "exitLine2", "destination"})
            QVERIFY(!child<VertexWidget>(name)->isEnabled());
        for (const char *name : {"unknown1Edit", "unknown2Edit", "unknown3Edit"})
            QVERIFY(!child<QLineEdit>(name)->isEnabled());
        QVERIFY(!child<QCheckBox>("arrowCheck")->isEnabled());
        QVERIFY(combo()->isEnabled() && gates()->isEnabled());
        QCOMPARE(child<QLineEdit>("unknown1Edit")->text(),
                 QString::fromLatin1(sampleSection().mid(20 + 56, 4).toHex()));
        // 344 is 56 + 12 * 24, the first byte after the gateway records.
        QCOMPARE(child<QLineEdit>("unknown2Edit")->text(), QString::fromLatin1(sampleSection().mid(344, 16).toHex()));
        QCOMPARE(child<QLineEdit>("unknown3Edit")->text(), QString::fromLatin1(sampleSection().mid(548, 16).toHex()));
        // Byte 536 is 0xA9, so the box is checked; the other bits set in that byte must not
        // matter.
        QCOMPARE(child<QCheckBox>("arrowCheck")->isChecked(), bool(sampleSection().at(536) & 1));
        QVERIFY(!m_info->isModified());
    }

    void destinationCombo_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("no names") << QStringList();
        QTest::newRow("three names") << QStringList{"f0", "f1", "f2"};
    }
    void destinationCombo()
    {
        QFETCH(QStringList, names);
        Data::fieldNames = names;
        build();
        // Entry 0 stands for "off" with the value 0x7FFF, so field k sits at index k + 1, and the
        // combo has one entry even without names.
        QCOMPARE(combo()->count(), int(names.size()) + 1);
        QCOMPARE(combo()->itemData(0).toInt(), 0x7FFF);
        for (int k = 0; k < names.size(); ++k) {
            QCOMPARE(combo()->itemText(k + 1), names.at(k));
            QCOMPARE(combo()->itemData(k + 1).toInt(), k);
        }
    }

    void unknownDestinationIsAppendedOnce()
    {
        build();
        gates()->setCurrentRow(1);
        QCOMPARE(combo()->currentText(), QStringLiteral("f2"));
        QVERIFY(child<VertexWidget>("exitLine1")->isEnabled());
        // Gateway 2 leads to 0x8000, which has no name. The combo gains a fifth entry showing the
        // number, 32768, so that the id can be displayed and stored back.
        gates()->setCurrentRow(2);
        QCOMPARE(combo()->count(), 5);
        QCOMPARE(combo()->currentIndex(), 4);
        QCOMPARE(combo()->currentText(), QStringLiteral("32768"));
        QCOMPARE(combo()->currentData().toInt(), 0x8000);
        QVERIFY(child<QLineEdit>("unknown1Edit")->isEnabled());
        // Gateway 3 has the same id, and gateway 2 is shown a second time: both must find the
        // entry added before instead of adding another.
        gates()->setCurrentRow(3);
        gates()->setCurrentRow(2);
        QCOMPARE(combo()->count(), 5);
        press(QDialogButtonBox::Ok);
        QCOMPARE(u16(savedGate(2), 18), quint16(0x8000));
        QCOMPARE(u16(savedGate(3), 18), quint16(0x8000));
    }

    void okWithoutChangeKeepsEveryByte_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("740 bytes") << 740;
        QTest::newRow("536 bytes") << 536;
        // 200 is 56 + 6 * 24, so this section ends right after gateway 5 and has no bytes at all
        // for gateways 6 to 11.
        QTest::newRow("200 bytes") << 200;
    }
    void okWithoutChangeKeepsEveryByte()
    {
        QFETCH(int, size);
        build(size);
        const QByteArray before = m_info->save();
        // Each gateway is loaded into the widgets and stored back once, so a value that does not
        // survive the round trip changes the saved bytes.
        for (int row = 0; row < 12; ++row)
            gates()->setCurrentRow(row);
        press(QDialogButtonBox::Ok);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QCOMPARE(m_info->save(), before);
        // The PC form is padded with zeros to 740 bytes. For the full size both sides are empty.
        QCOMPARE(m_info->savePC().mid(size), QByteArray(740 - size, '\0'));
        // OK marks the section and the field as modified even when no value has changed.
        QVERIFY(m_info->isModified());
        QVERIFY(m_field->isModified());
        // The edit shows seven characters of an author of eight: untouched, the author stays whole.
        QCOMPARE(m_field->getAuthor(), QStringLiteral("authors8"));
        QCOMPARE(m_field->getScale(), quint16(512));
    }

    // Names of every kind the file can hold, shown and accepted untouched, keep their bytes: eight
    // characters, Latin-1 letters and control codes, bytes left after the terminating zero.
    void untouchedNameAndAuthorKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("author");
        QTest::newRow("eight letters") << QByteArray("ABCDEFGH\0", 9) << QStringLiteral("AUTHOR12");
        QTest::newRow("latin-1") << QByteArray("\xe9t\xe9\xff\xa0\x80\xd7\0\0", 9)
                                 << QString::fromLatin1("\xc9tait\xa0\xff\x81");
        QTest::newRow("control codes") << QByteArray("\x01\t\n\r\x1b\x7f\x9f\x02\0", 9)
                                       << QString::fromLatin1("\x01\t\n\r\x7f\x9f");
        // The name ends at the first zero, so only "ab" can be shown; the bytes behind it have to
        // come through OK although no widget holds them.
        QTest::newRow("bytes after the end") << QByteArray("ab\0xyz\x01\x02\0", 9) << QStringLiteral("x");
        QTest::newRow("empty") << QByteArray(9, '\0') << QString();
    }
    void untouchedNameAndAuthorKeepTheirBytes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, author);
        QByteArray section = sampleSection();
        section.replace(0, 9, name);
        m_info = sectionOf(section);
        QVERIFY(m_info->isOpen());
        m_field = std::make_unique<Field>(QStringLiteral("anfrst_1"));
        m_field->setAuthor(author);
        m_dialog = std::make_unique<MiscWidget>(m_info.get(), m_field.get());
        const QByteArray before = m_info->save();
        // Makes sure the section took the nine bytes as given; otherwise the comparison after OK
        // would prove nothing about them.
        QCOMPARE(before.left(9), name);
        press(QDialogButtonBox::Ok);
        QCOMPARE(m_info->save(), before);
        QCOMPARE(m_field->getAuthor(), author);
    }

    void cancelKeepsSectionAndField_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("740 bytes") << 740;
        QTest::newRow("536 bytes") << 536;
    }
    void cancelKeepsSectionAndField()
    {
        QFETCH(int, size);
        build(size);
        // savePC() gives 740 bytes for both sizes, so one comparison covers the whole section.
        const QByteArray before = m_info->savePC();
        child<QLineEdit>("nameEdit")->setText(QStringLiteral("other"));
        child<QLineEdit>("authorEdit")->setText(QStringLiteral("me"));
        // setText() clears the modified flag of a line edit, so it is set by hand to make the text
        // count as typed.
        child<QLineEdit>("authorEdit")->setModified(true);
        child<QSpinBox>("zoomSpin")->setValue(3);
        // Moving on to the next row stores the edits of the one before in the dialog's copy, which
        // is the data Cancel has to drop.
        for (int row : {1, 4, 7}) {
            gates()->setCurrentRow(row);
            coordinate("exitLine1", "xSpin")->setValue(-row);
            child<QLineEdit>("unknown2Edit")->setText(QStringLiteral("ff"));
            combo()->setCurrentIndex(0);
        }
        // Leaves gateway 7, so that its edits are in the copy too.
        gates()->setCurrentRow(0);
        // An unanswered dialog also reads as rejected: the button must end it.
        QSignalSpy finished(m_dialog.get(), &QDialog::finished);
        press(QDialogButtonBox::Cancel);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QCOMPARE(m_info->savePC(), before);
        QVERIFY(!m_info->isModified());
        QVERIFY(!m_field->isModified());
        QCOMPARE(m_field->getAuthor(), QStringLiteral("authors8"));
        QCOMPARE(m_field->getScale(), quint16(512));
    }

    void editsAreKeptWhenLeavingAGateway()
    {
        build();
        gates()->setCurrentRow(1);
        coordinate("exitLine1", "xSpin")->setValue(-100);
        coordinate("exitLine2", "ySpin")->setValue(200);  // stored coordinate 2
        coordinate("destination", "zSpin")->setValue(-3); // stored coordinate 1
        combo()->setCurrentIndex(1);
        // Byte 537 has its arrow bit clear, so this checks the box.
        child<QCheckBox>("arrowCheck")->setChecked(!(sampleSection().at(537) & 1));
        // Leaving gateway 1 stores its edits in the copy alone: the section is still unmodified,
        // and coming back shows the edited values.
        gates()->setCurrentRow(5);
        QVERIFY(!m_info->isModified());
        gates()->setCurrentRow(1);
        QCOMPARE(coordinate("exitLine1", "xSpin")->value(), -100);
        QCOMPARE(combo()->currentText(), QStringLiteral("f0"));
        press(QDialogButtonBox::Ok);

        // Starts from the original record and changes only the edited values, so the comparison
        // also catches a byte changed by mistake. The -100 is stored as 0xFF9C.
        QByteArray expected = sampleSection().mid(gatePos(1), GateSize);
        setU16(expected, 0, quint16(-100));
        setU16(expected, 6 + 4, 200);
        setU16(expected, 12 + 2, quint16(-3));
        setU16(expected, 18, 0);
        QCOMPARE(savedGate(1), expected);
        // The arrow bit changes; the other seven bits of its byte stay.
        QCOMPARE(quint8(m_info->save().at(537)), quint8(sampleSection().at(537) ^ 1));
        for (int i : {0, 2, 3, 4, 5, 11})
            QCOMPARE(savedGate(i), sampleSection().mid(gatePos(i), GateSize));
    }

    void theShownGatewayIsStoredOnOk()
    {
        build();
        gates()->setCurrentRow(4);
        child<QLineEdit>("unknown3Edit")->setText(QStringLiteral("00112233445566778899aabbccddeeff"));
        press(QDialogButtonBox::Ok);
        // Gateway 4 was still shown when OK was pressed, so OK itself has to store it. Its value
        // starts at 548 + 64 = 612.
        QCOMPARE(m_info->save().mid(548 + 16 * 4, 16), QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    }

    void choosingOffGreysAndStoresOff()
    {
        build();
        gates()->setCurrentRow(1);
        combo()->setCurrentIndex(0);
        QVERIFY(!child<VertexWidget>("destination")->isEnabled());
        QVERIFY(!child<QLineEdit>("unknown3Edit")->isEnabled());
        // Index 2 is f1; choosing a real field enables the widgets again without a change of
        // gateway.
        combo()->setCurrentIndex(2);
        QVERIFY(child<VertexWidget>("destination")->isEnabled());
        combo()->setCurrentIndex(0);
        press(QDialogButtonBox::Ok);
        // 0x7FFF with its low byte first.
        QCOMPARE(savedGate(1).mid(18, 2), QByteArray::fromHex("ff7f"));
    }

    void hexFieldText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray::fromHex("00000000");
        QTest::newRow("too few digits") << QStringLiteral("0a0b") << QByteArray::fromHex("0a0b0000");
        QTest::newRow("too many digits") << QStringLiteral("0102030405") << QByteArray::fromHex("01020304");
        QTest::newRow("space skipped") << QStringLiteral("01 02") << QByteArray::fromHex("01020000");
        QTest::newRow("upper case") << QStringLiteral("ABcd") << QByteArray::fromHex("abcd0000");
        QTest::newRow("not hexadecimal") << QStringLiteral("zz-g") << QByteArray::fromHex("00000000");
        // Pairs are read from the first digit: a lone last digit is the high half of its byte.
        QTest::newRow("odd count") << QStringLiteral("abc") << QByteArray::fromHex("abc00000");
        QTest::newRow("seven digits") << QStringLiteral("1234567") << QByteArray::fromHex("12345670");
    }
    void hexFieldText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        build();
        gates()->setCurrentRow(4);
        child<QLineEdit>("unknown1Edit")->setText(text);
        press(QDialogButtonBox::Ok);
        // The edit stands for exactly four bytes at offset 20: short input is filled with zeros
        // and long input is cut.
        QCOMPARE(savedGate(4).mid(20, 4), bytes);
    }

    void shortFormatHidesWhatItLacks()
    {
        build(536);
        // isVisible() is false for the children of a dialog that is not shown, so without this
        // line the checks for hidden widgets would pass for nothing.
        m_dialog->show();
        for (const char *name : {"arrowCheck", "unknown3Label", "unknown3Edit"})
            QVERIFY(!m_dialog->findChild<QWidget *>(QLatin1String(name))->isVisible());
        QVERIFY(child<QLineEdit>("unknown2Edit")->isVisible());
        // Gateway 0, which is off, greyed its fields but not those the format lacks.
        QVERIFY(!child<QLineEdit>("unknown2Edit")->isEnabled());
        QVERIFY(child<QLineEdit>("unknown3Edit")->isEnabled());
        gates()->setCurrentRow(1);
        child<QLineEdit>("unknown2Edit")->setText(QStringLiteral("77"));
        press(QDialogButtonBox::Ok);
        // Gateway 1 has its value at 344 + 16 = 360; the single byte typed is followed by fifteen
        // zeros.
        QCOMPARE(m_info->save().mid(344 + 16, 16), QByteArray::fromHex("77").leftJustified(16, '\0'));
        QCOMPARE(m_info->save().size(), 536);
    }

    void headerValues_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("author");
        QTest::newRow("low ends") << 0 << 0 << QStringLiteral("a");
        QTest::newRow("high ends") << 65535 << 255 << QStringLiteral("1234567");
    }
    void headerValues()
    {
        QFETCH(int, zoom);
        QFETCH(int, control);
        QFETCH(QString, author);
        build();
        child<QSpinBox>("zoomSpin")->setValue(zoom);
        child<QSpinBox>("controlSpin")->setValue(control);
        QLineEdit *authorEdit = child<QLineEdit>("authorEdit");
        authorEdit->clear();
        // Keys are sent because typing obeys the maximum length. After "a" all of "xyz" fits and
        // gives "axyz"; after "1234567" nothing more does.
        QTest::keyClicks(authorEdit, author + QStringLiteral("xyz"));
        QCOMPARE(authorEdit->text(), author.left(7) + QStringLiteral("xyz").left(7 - author.size()));
        // The edit already holds the seven letters of ANFRST1, so one of the nine digits is taken
        // and the name reaches its limit of eight.
        QTest::keyClicks(child<QLineEdit>("nameEdit"), QStringLiteral("123456789"));
        press(QDialogButtonBox::Ok);
        QCOMPARE(m_field->getScale(), quint16(zoom));
        QCOMPARE(int(m_info->control()), control);
        QCOMPARE(m_field->getAuthor(), authorEdit->text());
        QCOMPARE(m_info->mapName().size(), 8);
    }

    void okWithoutCurrentRowCommitsTheCopy()
    {
        build();
        gates()->setCurrentRow(3);
        coordinate("exitLine1", "xSpin")->setValue(9);
        // Without a current row the widgets stand for no gateway. Gateway 3 is stored on the way
        // out, and OK then has only the copy to commit.
        gates()->setCurrentRow(-1);
        coordinate("exitLine1", "xSpin")->setValue(1234); // no gateway shown: not stored
        press(QDialogButtonBox::Ok);
        QCOMPARE(u16(savedGate(3), 0), quint16(9));
        QCOMPARE(savedGate(0), sampleSection().mid(gatePos(0), GateSize));
    }

    void releasesEveryChildOnce()
    {
        build();
        auto *dialog = new MiscWidget(m_info.get(), m_field.get());
        ReleaseCheck check(dialog);
        QCOMPARE(dialog->findChildren<VertexWidget *>().size(), 3);
        delete dialog;
        // None of the objects watched may outlive the dialog, and the two checks below show that
        // destroying it commits nothing.
        QCOMPARE(check.alive(), 0);
        QVERIFY(!m_info->isModified());
        QVERIFY(!m_field->isModified());
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(tst_MiscWidget)
#include "tst_MiscWidget.moc"
