/*
 * Drives the search window through its own buttons and form, against small field archives written
 * to a temporary directory. positions() lays out matches at known places, searching() opens a
 * window on them with the form filled in, setPosition() sets where the search stands, and press()
 * takes one step and reports whether a match was announced and which message appeared. A test then
 * compares the four position numbers left in Search. Settings and the static lists in Data outlive
 * a single window, so init() and cleanup() reset them around each test.
 */
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "script_ui/Search.h"
#include "support/ArchiveFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/MessageBoxAnswer.h"
#include "support/QueuedInput.h"
#include "support/ScriptSectionBuilder.h"
#include "support/TempAppDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ScriptSectionBuilder::Slots;
using ScriptSectionBuilder::gameText;

namespace {

// The one-byte return opcode. In the first slot of an entity it also marks where Init ends and
// Main begins.
const QByteArray R(1, '\0');

struct Pos
{
    // Plain int, because a position can hold -1, which stands before the first entry, as well as
    // 65535, which stands after the last.
    int file, group, script, op;
    bool operator==(const Pos &o) const
    {
        return file == o.file && group == o.group && script == o.script && op == o.op;
    }
};

// What one step leaves: a match shown (found), or the end reached, said and wrapped to `pos`; with
// `skipped`, the step passed over field 1, which does not open, and says so.
struct Step
{
    bool found;
    Pos pos;
    bool skipped = false;
};

// QCOMPARE finds this overload through the namespace of Pos and prints both positions when they
// differ. The buffer comes from QTest::toString(), and the caller frees it with delete[].
char *toString(const Pos &p)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(p.file).arg(p.group).arg(p.script).arg(p.op));
}

Pos positionOf(const Search &s)
{
    return {s.fileID, s.grpScriptID, s.scriptID, s.commandeID};
}

// Compared whole, line break included, so a new wording in Search has to be repeated here.
const QString endMessage = QStringLiteral("Dernier fichier,\npoursuite de la recherche dans le premier fichier.");
const QString startMessage = QStringLiteral("Premier fichier,\npoursuite de la recherche dans le dernier fichier.");

// What a step adds when it passed over the fields `names`, which do not open.
QString skippedMessage(const QString &names)
{
    return QStringLiteral("Ces écrans ne se lisent pas, et la recherche les a sautés : %1.\n\nCe qu'ils contiennent "
                          "n'a pas été cherché. Choisissez la ligne d'un écran pour savoir pourquoi il ne se lit pas.")
        .arg(names);
}

// The opcode each kind of search finds: WAIT for "Opcode", a byte assignment of 7 to var[3][200] for
// "Variable", a call of script 5 of group 2 for "Exec", a MESSAGE of text 0 ("Hello Cloud") for "Texte".
QByteArray matchOf(int kind)
{
    // The kind is also the index that setKind() gives to typeCombo: 0 text, 1 variable, 2 opcode,
    // 3 exec.
    switch (kind) {
    case 0:
        return QByteArray::fromHex("400000");
    case 1:
        // The bank is the high half of 30, C8 is address 200 and 07 the value.
        return QByteArray::fromHex("8030C807");
    case 2:
        return QByteArray::fromHex("240100");
    default:
        return QByteArray::fromHex("010205");
    }
}

// A field file whose only section is the script and text section.
QByteArray field(const QList<Slots> &entities, const QList<QByteArray> &texts)
{
    return FieldFileBuilder::stored(FieldFileBuilder::pc({ScriptSectionBuilder::sectionOf(entities, texts)}));
}

// A stored file that opens as no field.
const QByteArray damaged = FieldFileBuilder::stored(QByteArray(10, '\0'));

} // namespace

// Needed to carry these types through QVariant, as the test data columns and QFETCH do. The macro
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Pos)
Q_DECLARE_METATYPE(QList<Step>)

class tst_Search : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Writes the fields as fld0, fld1 and so on, so the number in a name equals the file number of
    // a position. Returns null when the archive cannot be written.
    std::unique_ptr<FieldArchive> lgp(const QList<QByteArray> &fields)
    {
        LgpBuilder builder;
        int i = 0;
        for (const QByteArray &stored : fields)
            builder.addEntry("fld" + QByteArray::number(i++), stored);
        const QString path = m_dir->filePath(QStringLiteral("field.lgp"));
        if (!builder.writeTo(path))
            return nullptr;
        return ArchiveFixture::listed(path);
    }

    // Four fields of the matches of `kind`, in the order of their positions:
    //   (0,0,0,0) (0,0,1,1) (2,0,6,1) (3,0,3,0)
    // Field 1 does not open; the last group of field 3 has only empty scripts after its init.
    std::unique_ptr<FieldArchive> positions(int kind, bool lastDamaged = false)
    {
        const QByteArray X = matchOf(kind);
        const QList<QByteArray> texts = {gameText(QStringLiteral("Hello Cloud")), gameText(QStringLiteral("Bye"))};
        Slots f0(32), f2(32), f3g0(32), f3g1(32);
        // The first slot holds two scripts, split after the first return: X R is script 0 and R X
        // is script 1. The matches are therefore opcode 0 of script 0 and opcode 1 of script 1.
        f0[0] = X + R + R + X;
        f2[0] = R;
        // Since slot 0 makes two scripts, slot n is script n + 1: slot 5 is script 6, and X comes
        // second there, giving (2,0,6,1).
        f2[5] = R + X + R;
        f3g0[0] = R;
        // Slot 2 is script 3, with X as its first opcode: (3,0,3,0).
        f3g0[2] = X;
        f3g1[0] = R;
        QList<QByteArray> fields = {field({f0}, texts), damaged, field({f2}, texts), field({f3g0, f3g1}, texts)};
        // Becomes file 4, the last one, so a backward wrap lands on a field that cannot be opened.
        if (lastDamaged)
            fields.append(damaged);
        return lgp(fields);
    }

    // A search window in a parent that stands for the main window, and the archive it searches.
    struct Fixture
    {
        // Members are destroyed in reverse order: the frame goes first and deletes its child
        // Search, and only then the archive that Search points to.
        std::unique_ptr<FieldArchive> archive;
        QWidget frame;
        Search *search = new Search(&frame);
    };

    // The search window on the archive of positions(kind, lastDamaged), its form set for `kind`.
    std::unique_ptr<Fixture> searching(int kind, bool lastDamaged = false)
    {
        auto f = std::make_unique<Fixture>();
        f->archive = positions(kind, lastDamaged);
        // Passed on as null, so each caller checks the result with QVERIFY before using it.
        if (!f->archive)
            return nullptr;
        f->search->setFieldArchive(f->archive.get());
        setKind(*f->search, kind);
        return f;
    }

    static void setKind(Search &s, int kind)
    {
        s.findChild<QComboBox *>(QStringLiteral("typeCombo"))->setCurrentIndex(kind);
        switch (kind) {
        case 0:
            // Lower case on purpose: the text in the fields is "Hello Cloud", and the case box
            // starts unchecked.
            s.findChild<QComboBox *>(QStringLiteral("textCombo"))->lineEdit()->setText(QStringLiteral("cloud"));
            break;
        case 1:
            // The value field stays empty, which matches any value.
            s.findChild<QSpinBox *>(QStringLiteral("bankSpin"))->setValue(3);
            s.findChild<QSpinBox *>(QStringLiteral("addressSpin"))->setValue(200);
            break;
        case 2:
            s.setOpcode(0x24);
            break;
        case 3:
            // The group box is filled from these names, so there must be at least three before
            // group 2 can be chosen.
            Data::currentGrpScriptNames = QStringList() << "a" << "b" << "c";
            s.updateGroupList();
            s.setScriptExec(2, 5);
            break;
        }
    }

    static void setPosition(Search &s, const Pos &p)
    {
        // The setters store what they are given, even without an archive or with numbers that
        // exist in no field, so tests can use -1 as a start.
        s.changeFileID(p.file);
        s.changeGrpScriptID(p.group);
        s.changeScriptID(p.script);
        s.changeCommandeID(p.op);
    }

    // One step through its button; the message it shows, if any, is answered.
    static bool press(Search &s, bool forward, QString *message = nullptr)
    {
        // The spy and the answer must exist before the click: the whole step runs inside click(),
        // and a message box would block there until something closes it.
        QSignalSpy found(&s, &Search::found);
        MessageBoxAnswer answer(QMessageBox::Ok);
        s.findChild<QPushButton *>(forward ? QStringLiteral("nextButton") : QStringLiteral("previousButton"))->click();
        // An empty string means that no box appeared.
        if (message)
            *message = answer.count() ? answer.text() : QString();
        // Exactly one signal counts as a match, so a step that announced two would be reported as
        // a failure.
        return found.count() == 1;
    }

private slots:
    void init()
    {
        m_app = std::make_unique<TempAppDir>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Static data shared by all tests; what one test left here would otherwise show up in the
        // next one's form or search.
        Data::currentTexts = nullptr;
        Data::currentGrpScriptNames.clear();
    }
    void cleanup()
    {
        // Done while the temporary application directory still exists, before m_app is reset.
        Config::remove();
        m_app.reset();
        m_dir.reset();
        Data::currentTexts = nullptr;
        Data::currentGrpScriptNames.clear();
    }

    void construction()
    {
        Search s;
        QCOMPARE(positionOf(s), (Pos{0, 0, 0, 0}));
        QCOMPARE(s.windowTitle(), QStringLiteral("Rechercher"));
        QVERIFY(s.windowFlags().testFlag(Qt::Tool));
        auto *opcodes = s.findChild<QComboBox *>(QStringLiteral("opcodeCombo"));
        QCOMPARE(opcodes->count(), 256);
        // Each entry is the opcode as two lower-case hexadecimal digits, then its name. An opcode
        // without a name, such as 0c, keeps its row, so the index still equals the opcode.
        QCOMPARE(opcodes->itemText(0x0A), QStringLiteral("0a - SPTYE"));
        QCOMPARE(opcodes->itemText(0xFF), QStringLiteral("ff - GAMEOVER"));
        QCOMPARE(opcodes->itemText(0x0C), QStringLiteral("0c - "));
        QCOMPARE(s.findChild<QComboBox *>(QStringLiteral("textCombo"))->count(), 0);
        QVERIFY(!s.findChild<QCheckBox *>(QStringLiteral("caseSensitiveCheck"))->isChecked());
        QCOMPARE(s.findChild<QSpinBox *>(QStringLiteral("bankSpin"))->minimum(), 1);
        QCOMPARE(s.findChild<QSpinBox *>(QStringLiteral("bankSpin"))->maximum(), 15);
        // Empty because init() cleared the group names.
        QCOMPARE(s.findChild<QComboBox *>(QStringLiteral("execGroupCombo"))->count(), 0);
        auto *next = s.findChild<QPushButton *>(QStringLiteral("nextButton"));
        auto *previous = s.findChild<QPushButton *>(QStringLiteral("previousButton"));
        QVERIFY(next->isDefault());
        QCOMPARE(next->size(), previous->sizeHint());

        auto *pages = s.findChild<QStackedWidget *>(QStringLiteral("pages"));
        s.findChild<QComboBox *>(QStringLiteral("typeCombo"))->setCurrentIndex(3);
        QCOMPARE(pages->currentIndex(), 3);
    }

    void storedSettings()
    {
        // Written before the window is built, since the constructor is what reads them.
        Config::setValue(Config::recentSearch, QStringList() << "newest" << "older");
        Config::setValue(Config::findWithRegExp, true);
        Search s;
        auto *combo = s.findChild<QComboBox *>(QStringLiteral("textCombo"));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("newest"));
        QVERIFY(s.findChild<QCheckBox *>(QStringLiteral("regExpCheck"))->isChecked());
    }

    void showFocusesText()
    {
        Search s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // focusWidget() names the widget that has the focus within its window, so the window need
        // not be active.
        QCOMPARE(s.focusWidget(), s.findChild<QComboBox *>(QStringLiteral("textCombo")));
    }

    // Each kind, both ways: the position after every step, the wrap messages and their sentinels.
    void stepping_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<Pos>("start");
        QTest::addColumn<QList<Step>>("steps");
        // Going from field 0 to field 2 passes field 1, hence the flag on the third step. After
        // the last match the end leaves -1 in all four numbers, from which the next step finds the
        // first match again.
        const QList<Step> forward = {{true, {0, 0, 0, 0}}, {true, {0, 0, 1, 1}},      {true, {2, 0, 6, 1}, true},
                                     {true, {3, 0, 3, 0}}, {false, {-1, -1, -1, -1}}, {true, {0, 0, 0, 0}}};
        // Starts on the first match, so the first step already wraps. It lands on the last script
        // of the last group, number 32, which is empty and so gives opcode 0. The step after that
        // finds (3,0,3,0).
        const QList<Step> backward = {{false, {3, 1, 32, 0}},     {true, {3, 0, 3, 0}}, {true, {2, 0, 6, 1}},
                                      {true, {0, 0, 1, 1}, true}, {true, {0, 0, 0, 0}}, {false, {3, 1, 32, 0}},
                                      {true, {3, 0, 3, 0}}};
        const char *names[] = {"text", "variable", "opcode", "exec"};
        for (int kind = 0; kind < 4; ++kind) {
            // A forward search looks after the current opcode. Starting at opcode -1 lets the
            // match at opcode 0 be found, whereas starting on 0 would pass over it.
            QTest::addRow("%s forward", names[kind]) << kind << true << Pos{0, -1, -1, -1} << forward;
            QTest::addRow("%s backward", names[kind]) << kind << false << Pos{0, 0, 0, 0} << backward;
        }
    }
    void stepping()
    {
        QFETCH(int, kind);
        QFETCH(bool, forward);
        QFETCH(Pos, start);
        QFETCH(QList<Step>, steps);
        auto f = searching(kind);
        QVERIFY(f);
        setPosition(*f->search, start);
        for (int i = 0; i < steps.size(); ++i) {
            QString message;
            const bool found = press(*f->search, forward, &message);
            QCOMPARE(found, steps.at(i).found);
            QCOMPARE(positionOf(*f->search), steps.at(i).pos);
            const QString skipped = steps.at(i).skipped ? skippedMessage(QStringLiteral("fld1")) : QString();
            // A match shows either nothing or the note on skipped fields; a step without a match
            // shows the wrap message for its direction and nothing else.
            QCOMPARE(message, found ? skipped : (forward ? endMessage : startMessage));
            // The step disables the parent window while it runs and must enable it again, whether
            // or not it found something.
            QVERIFY(f->frame.isEnabled());
        }
    }

    // The step that comes after the opcode the main window reported, in both directions, never the
    // opcode itself.
    void stepsLeaveTheReportedOpcode()
    {
        auto f = searching(2);
        QVERIFY(f);
        // This position is itself a match, so a search that included its starting point would stay
        // here.
        setPosition(*f->search, {0, 0, 1, 1});
        QVERIFY(press(*f->search, true));
        QCOMPARE(positionOf(*f->search), (Pos{2, 0, 6, 1}));
        setPosition(*f->search, {0, 0, 1, 1});
        QVERIFY(press(*f->search, false));
        QCOMPARE(positionOf(*f->search), (Pos{0, 0, 0, 0}));
    }

    void backwardWrapIntoUnopenableField()
    {
        auto f = searching(2, true);
        QVERIFY(f);
        setPosition(*f->search, {0, 0, 0, 0});
        QString message;
        QVERIFY(!press(*f->search, false, &message));
        QCOMPARE(message, startMessage);
        // The groups of field 4 cannot be counted as it does not open, so 65535 stands for "after
        // the last" in the three inner numbers.
        QCOMPARE(positionOf(*f->search), (Pos{4, 65535, 65535, 65535}));
        // Starting from that position, the next step has to report fld4 as skipped and go on to
        // the last match of field 3.
        QVERIFY(press(*f->search, false, &message));
        QCOMPARE(positionOf(*f->search), (Pos{3, 0, 3, 0}));
        QCOMPARE(message, skippedMessage(QStringLiteral("fld4")));
    }

    void emptyArchive()
    {
        auto f = std::make_unique<Fixture>();
        f->archive = std::make_unique<FieldArchive>();
        f->search->setFieldArchive(f->archive.get());
        setKind(*f->search, 2);
        setPosition(*f->search, {2, 3, 4, 5});
        QString message;
        QVERIFY(!press(*f->search, false, &message));
        QCOMPARE(message, startMessage);
        // The last file number is the field count less one, here 0 - 1 = -1. Group and script keep
        // their values, and the opcode has already gone down from 5 to 4.
        QCOMPARE(positionOf(*f->search), (Pos{-1, 3, 4, 4}));
        QVERIFY(!press(*f->search, true, &message));
        QCOMPARE(message, endMessage);
        // The forward wrap clears all four numbers, with or without fields.
        QCOMPARE(positionOf(*f->search), (Pos{-1, -1, -1, -1}));
    }

    // Without an archive (none opened yet, or the one closed) a step does nothing at all.
    void noArchive()
    {
        auto f = std::make_unique<Fixture>();
        setPosition(*f->search, {1, 2, 3, 4});
        QString message;
        QVERIFY(!press(*f->search, true, &message));
        QVERIFY(!press(*f->search, false, &message));
        QVERIFY(message.isEmpty());
        QCOMPARE(positionOf(*f->search), (Pos{1, 2, 3, 4}));
        QVERIFY(f->frame.isEnabled());

        f->archive = positions(2);
        f->search->setFieldArchive(f->archive.get());
        // Stands for closing the archive: the window must drop its pointer and not go on searching
        // the old one.
        f->search->setFieldArchive(nullptr);
        QVERIFY(!press(*f->search, true, &message));
        QVERIFY(message.isEmpty());
        // Asking with false returns the field without opening it, so this shows that no step has
        // read it.
        QVERIFY(!f->archive->field(0, false)->isOpen());
    }

    void textsRestoredAfterFailedSearch()
    {
        auto f = searching(0);
        QVERIFY(f);
        Field *shown = f->archive->field(2, true);
        QVERIFY(shown);
        // Puts the window in the state where field 2 is on display and its texts are the current
        // ones.
        Data::currentTexts = shown->getTexts();
        // Occurs in no text, so the search runs through the archive to its end in both directions.
        f->search->findChild<QComboBox *>(QStringLiteral("textCombo"))->lineEdit()->setText(QStringLiteral("Aerith"));
        setPosition(*f->search, {2, -1, -1, -1});
        for (bool forward : {true, false}) {
            QString message;
            QVERIFY(!press(*f->search, forward, &message));
            QVERIFY(!message.isEmpty());
            // Reading other fields changes the current texts; after a failed search they must
            // again be those of the field on display.
            QCOMPARE(Data::currentTexts, shown->getTexts());
        }
        // A match leaves the texts of its own field, which the main window then shows.
        setPosition(*f->search, {3, -1, -1, -1});
        f->search->findChild<QComboBox *>(QStringLiteral("textCombo"))->lineEdit()->setText(QStringLiteral("Cloud"));
        QVERIFY(press(*f->search, true));
        QCOMPARE(Data::currentTexts, f->archive->field(3, false)->getTexts());
    }

    void invalidRegularExpression()
    {
        auto f = searching(0);
        QVERIFY(f);
        f->search->findChild<QCheckBox *>(QStringLiteral("regExpCheck"))->setChecked(true);
        // The parenthesis is never closed, which makes the expression invalid.
        f->search->findChild<QComboBox *>(QStringLiteral("textCombo"))->lineEdit()->setText(QStringLiteral("Cl(oud"));
        setPosition(*f->search, {0, -1, -1, -1});
        QString message;
        QVERIFY(!press(*f->search, true, &message));
        QVERIFY2(message.startsWith(QStringLiteral("Expression régulière invalide : ")), qPrintable(message));
        // The prefix must be followed by a reason. Its wording is left open, since only its
        // presence matters here.
        QVERIFY(message.size() > QStringLiteral("Expression régulière invalide : ").size());
        // The expression is checked before the search starts: the position stays as it was and no
        // field gets opened.
        QCOMPARE(positionOf(*f->search), (Pos{0, -1, -1, -1}));
        QVERIFY(!f->archive->field(0, false)->isOpen());
        QVERIFY(f->frame.isEnabled());
    }

    // What the text form matches: literally or as an expression, with or without case.
    void textCriteria_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("regExp");
        QTest::addColumn<bool>("found");
        QTest::newRow("any case") << "hello cloud" << false << false << true;
        // Fails on case alone: the stored text is "Hello Cloud".
        QTest::newRow("case kept") << "hello cloud" << true << false << false;
        QTest::newRow("same case") << "Hello Cloud" << true << false << true;
        // The same input is run twice, and only the regExp box turns the dot into "any character".
        QTest::newRow("dot taken literally") << "Cl.ud" << false << false << false;
        QTest::newRow("dot as operator") << "Cl.ud" << false << true << true;
        QTest::newRow("set as operator") << "C[kl]oud" << false << true << true;
    }
    void textCriteria()
    {
        QFETCH(QString, typed);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, regExp);
        QFETCH(bool, found);
        auto f = searching(0);
        QVERIFY(f);
        f->search->findChild<QCheckBox *>(QStringLiteral("caseSensitiveCheck"))->setChecked(caseSensitive);
        f->search->findChild<QCheckBox *>(QStringLiteral("regExpCheck"))->setChecked(regExp);
        f->search->findChild<QComboBox *>(QStringLiteral("textCombo"))->lineEdit()->setText(typed);
        setPosition(*f->search, {0, -1, -1, -1});
        QCOMPARE(press(*f->search, true), found);
        // The step saves both boxes, also when it finds nothing.
        QCOMPARE(Config::value(Config::findWithCaseSensitive).toBool(), caseSensitive);
        QCOMPARE(Config::value(Config::findWithRegExp).toBool(), regExp);
    }

    // The value field: a decimal number is that value, anything else any value.
    void valueCriterion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("the value") << "7" << true;
        QTest::newRow("another value") << "8" << false;
        QTest::newRow("empty: any") << "" << true;
        QTest::newRow("letters: any") << "abc" << true;
        QTest::newRow("hexadecimal: any") << "0x7" << true;
        // One more than 65535, the largest 16-bit value, so it is not taken as a number and the
        // criterion is dropped.
        QTest::newRow("65536: any") << "65536" << true;
        // This does read as a number, and the assigned value 7 is not equal to it, so nothing is
        // found.
        QTest::newRow("-1") << "-1" << false;
    }
    void valueCriterion()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        auto f = searching(1);
        QVERIFY(f);
        f->search->findChild<QLineEdit *>(QStringLiteral("valueEdit"))->setText(typed);
        setPosition(*f->search, {0, -1, -1, -1});
        QCOMPARE(press(*f->search, true), found);
    }

    void recentSearches()
    {
        QStringList stored;
        // Twenty entries, t0 to t19, newest first: as many as the settings keep.
        for (int i = 0; i < 20; ++i)
            stored << QStringLiteral("t%1").arg(i);
        Config::setValue(Config::recentSearch, stored);
        auto f = searching(0);
        QVERIFY(f);
        auto *combo = f->search->findChild<QComboBox *>(QStringLiteral("textCombo"));

        // Known: moves to the head, nothing grows.
        combo->lineEdit()->setText(QStringLiteral("t5"));
        press(*f->search, true);
        QStringList recent = Config::value(Config::recentSearch).toStringList();
        QCOMPARE(recent.size(), 20);
        QCOMPARE(recent.first(), QStringLiteral("t5"));
        // t0 to t4 each move down one place when t5 goes to the front, so t4 takes index 5; the
        // entries after it do not move.
        QCOMPARE(recent.at(5), QStringLiteral("t4"));

        // New (a case difference is new): shown with the 21st, stored without the oldest.
        combo->lineEdit()->setText(QStringLiteral("T5"));
        press(*f->search, true);
        recent = Config::value(Config::recentSearch).toStringList();
        QCOMPARE(recent.size(), 20);
        QCOMPARE(recent.first(), QStringLiteral("T5"));
        // With T5 in front there are 21 entries, and t19 at the end is the one that is not stored.
        QVERIFY(!recent.contains(QStringLiteral("t19")));
        QCOMPARE(combo->count(), 21);
        QCOMPARE(combo->currentText(), QStringLiteral("T5"));

        // Other kinds leave the list alone.
        setKind(*f->search, 2);
        press(*f->search, true);
        QCOMPARE(Config::value(Config::recentSearch).toStringList(), recent);
    }

    void presets()
    {
        Search s;
        s.setOpcode(0x80);
        QCOMPARE(s.findChild<QComboBox *>(QStringLiteral("opcodeCombo"))->currentIndex(), 0x80);

        Data::currentGrpScriptNames = QStringList() << "dir" << "cloud" << "tifa" << "barret";
        s.updateGroupList();
        auto *groups = s.findChild<QComboBox *>(QStringLiteral("execGroupCombo"));
        auto *script = s.findChild<QSpinBox *>(QStringLiteral("execScriptSpin"));
        QCOMPARE(groups->count(), 4);
        QCOMPARE(groups->itemText(3), QStringLiteral("3 - barret"));
        QCOMPARE(groups->currentIndex(), 0);
        s.setScriptExec(3, 4);
        QCOMPARE(groups->currentIndex(), 3);
        QCOMPARE(script->value(), 4);
        // A negative group makes the call do nothing at all: the script number 9 is ignored as
        // well.
        s.setScriptExec(-1, 9);
        QCOMPARE(groups->currentIndex(), 3);
        QCOMPARE(script->value(), 4);
        s.setScriptExec(1, -1);
        // A negative script number ends up as 0, while the group is valid and the call goes ahead.
        QCOMPARE(script->value(), 0);

        Data::currentGrpScriptNames.clear();
        s.updateGroupList();
        QCOMPARE(groups->count(), 0);
    }

    // Enter repeats the step last taken.
    void defaultButtonFollowsDirection()
    {
        auto f = searching(2);
        QVERIFY(f);
        auto *next = f->search->findChild<QPushButton *>(QStringLiteral("nextButton"));
        auto *previous = f->search->findChild<QPushButton *>(QStringLiteral("previousButton"));
        setPosition(*f->search, {2, 0, 6, 1});
        // Each step makes its own button the default one, so the flag has to move to "previous"
        // here and back to "next" below.
        press(*f->search, false);
        QVERIFY(previous->isDefault());
        QVERIFY(!next->isDefault());
        press(*f->search, true);
        QVERIFY(next->isDefault());
    }

    // Showing a match lets events run where it loads a model group's model: both windows stay
    // disabled until the step has ended, so that a step pressed meanwhile does not start.
    void noStepWhileAMatchIsShown_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("next pressed") << true;
        QTest::newRow("previous pressed") << false;
    }
    void noStepWhileAMatchIsShown()
    {
        QFETCH(bool, forward);
        auto f = searching(2);
        QVERIFY(f);
        setPosition(*f->search, {0, -1, -1, -1});
        auto *pressed = f->search->findChild<QPushButton *>(forward ? QStringLiteral("nextButton")
                                                                    : QStringLiteral("previousButton"));
        int shown = 0;
        // Both start as true, so the checks below also fail if the handler never ran.
        bool frameEnabled = true;
        bool searchEnabled = true;
        // Runs inside the step, at the moment the match is announced, and presses a button from
        // there.
        connect(f->search, &Search::found, f->search, [&] {
            // Keeps a nested step, should one start, from pressing again without end.
            if (shown++ > 0)
                return;
            frameEnabled = f->frame.isEnabled();
            searchEnabled = f->search->isEnabled();
            pressed->click();
        });
        QString message;
        QVERIFY(press(*f->search, true, &message));
        QCOMPARE(shown, 1);
        // A nested backward step from (0,0,0,0) would have wrapped and shown its message; a nested
        // forward one would have moved on to (0,0,1,1).
        QVERIFY(message.isEmpty());
        QVERIFY(!frameEnabled);
        QVERIFY(!searchEnabled);
        QCOMPARE(positionOf(*f->search), (Pos{0, 0, 0, 0}));
        QVERIFY(f->frame.isEnabled());
    }

    // A step pressed where the search lets no events run (a field read and searched between two
    // passes) waits in the queues until the step is over: it is dropped then, never started once the
    // windows take input again.
    void queuedStepIsDropped()
    {
        auto f = searching(2);
        QVERIFY(f);
        f->frame.show();
        f->search->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->search));
        setPosition(*f->search, {0, 0, 0, 0});
        auto *next = f->search->findChild<QPushButton *>(QStringLiteral("nextButton"));
        QSignalSpy found(f->search, &Search::found);
        // A second step would pass field 1 and show its message; with an answer ready, the test
        // would then fail on its checks instead of hanging.
        MessageBoxAnswer answer(QMessageBox::Ok);
        // The disabled frame is the sign that a step is under way; the click is queued only then.
        QueuedInput::WhileBusy pressed([&] { return !f->frame.isEnabled(); }, [next] { QueuedInput::click(next); });
        next->click();
        // Handles whatever is still in the queues, so a click that was merely delayed would start
        // its step here, before the checks.
        QueuedInput::deliver();
        // Makes sure a click really was queued during the step; without it the test could pass
        // with nothing to drop.
        QVERIFY(pressed.count() > 0);
        QCOMPARE(found.count(), 1);
        // One step from (0,0,0,0). A second would have reached (2,0,6,1).
        QCOMPARE(positionOf(*f->search), (Pos{0, 0, 1, 1}));
        QVERIFY(f->frame.isEnabled());
    }

    // A press dragged off the button before its release starts nothing.
    void pressDraggedOffDoesNothing()
    {
        auto f = searching(2);
        QVERIFY(f);
        setPosition(*f->search, {0, -1, -1, -1});
        f->frame.show();
        f->search->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->search));
        auto *next = f->search->findChild<QPushButton *>(QStringLiteral("nextButton"));
        QSignalSpy found(f->search, &Search::found);
        QTest::mousePress(next, Qt::LeftButton);
        QTest::mouseMove(next, QPoint(next->width() + 40, next->height() + 40));
        // Built by hand and sent straight to the button: the widget that took the press also gets
        // the release, even with the pointer 40 pixels outside it.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(next->width() + 40, next->height() + 40),
                            next->mapToGlobal(QPointF(next->width() + 40, next->height() + 40)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(next, &release);
        QCOMPARE(found.count(), 0);
        // The start position is unchanged, so no step ran, not even one without a match.
        QCOMPARE(positionOf(*f->search), (Pos{0, -1, -1, -1}));
    }
};

// Creates the QApplication and runs the private slots as tests; init() and cleanup() are called
// around each one, and around each data row.
QTEST_MAIN(tst_Search)
#include "tst_Search.moc"
