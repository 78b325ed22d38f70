/*
 * Tests the variable manager window from outside: it builds small field archives or lists of used
 * variables, drives the real widgets and compares what the lists, the nicknames file and
 * Var::names hold afterwards. Each test starts from fresh temporary directories and the same few
 * nicknames, because Var::names is shared by the whole program. Helpers find the widgets by object
 * name and the address rows by their text, so the checks hold under any sorting. Census tests go
 * from script bytes to an LGP file, an opened archive, a click on the search button and the
 * coloured rows of each bank. Rename tests follow a name from the form to the window's pending
 * copy, and only after a save to Var::names and the file.
 */
#include "app/VarManager.h"
#include "archive/FieldArchive.h"
#include "data/Var.h"
#include "support/ArchiveFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/FileSizeLimit.h"
#include "support/LgpBuilder.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAnswerer.h"
#include "support/SaveMessages.h"
#include "support/ScriptSectionBuilder.h"
#include "support/TempAppDir.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using ScriptSectionBuilder::Slots;

namespace {
// The exact background expected on a used row; marked() compares against it, so it has to follow
// any change of colour in the window.
const QColor usedColor(255, 229, 153);

// A byte assignment of `value` to var[bank][address].
QByteArray setByte(quint8 bank, quint8 address, quint8 value)
{
    // The bank goes in the high four bits of the second byte and the low four stay zero:
    // setByte(3, 200, 1) gives 80 30 C8 01 in hexadecimal. A bank above 15 would lose its upper
    // bits in the cast.
    return QByteArray(1, '\x80') + char(bank << 4) + char(address) + char(value);
}

// Wraps the entities in three layers, innermost first: a script section, a PC field holding that
// section, then the stored form that an LGP entry takes.
QByteArray fieldOf(const QList<Slots> &entities)
{
    return FieldFileBuilder::stored(FieldFileBuilder::pc({ScriptSectionBuilder::sectionOf(entities)}));
}

// A file that does not open gives a text of its own rather than an empty array, so that a
// comparison can tell it from an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Both columns must carry the colour: a row coloured in one column alone counts as unmarked.
bool marked(const QTreeWidgetItem *item)
{
    return item->background(0) == QBrush(usedColor) && item->background(1) == QBrush(usedColor);
}
} // namespace

class tst_VarManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_app;
    // Holds the archives that the tests write; made anew by init(), so each test can reuse the
    // name field.lgp.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Borrowed pointers to the window's own widgets, valid only as long as the VarManager they
    // were taken from.
    struct Widgets
    {
        QSpinBox *bank, *address;
        QLineEdit *name;
        QPushButton *rename, *search, *save;
        QListWidget *banks;
        QTreeWidget *addresses;
    };
    static Widgets widgets(VarManager &m)
    {
        // The values fill Widgets by position, so their order must be that of its fields. A
        // renamed object gives a null pointer here, not an error.
        return {m.findChild<QSpinBox *>("bankSpin"),        m.findChild<QSpinBox *>("addressSpin"),
                m.findChild<QLineEdit *>("nameEdit"),       m.findChild<QPushButton *>("renameButton"),
                m.findChild<QPushButton *>("searchButton"), m.findChild<QPushButton *>("saveButton"),
                m.findChild<QListWidget *>("list1"),        m.findChild<QTreeWidget *>("list2")};
    }
    // Looks the address up by its text, padded to three characters (7 is "  7"), since its index
    // changes with the sorting. Null unless exactly one row matches.
    static QTreeWidgetItem *row(QTreeWidget *list, int address)
    {
        const QList<QTreeWidgetItem *> found =
            list->findItems(QStringLiteral("%1").arg(address, 3, 10, QLatin1Char(' ')), Qt::MatchExactly, 0);
        return found.size() == 1 ? found.first() : nullptr;
    }
    // The addresses marked in the bank shown.
    static QList<int> markedAddresses(QTreeWidget *list)
    {
        QList<int> addresses;
        // Walks the addresses, not the rows, so the result is in ascending order however the list
        // is sorted. Every address from 0 to 255 must have its row, as marked() reads through the
        // pointer.
        for (int address = 0; address < 256; ++address)
            if (marked(row(list, address)))
                addresses << address;
        return addresses;
    }

    // Two fields using var[3][200] (twice), var[3][130] and var[5][7]; a third does not open.
    std::unique_ptr<FieldArchive> census()
    {
        // The repeated use of var[3][200] lies in two slots of one entity, which checks that a
        // variable used twice still gives one marked row.
        Slots a(32), b(32);
        a[0] = setByte(3, 200, 1) + QByteArray(1, '\0');
        a[3] = setByte(3, 200, 2) + setByte(3, 130, 0);
        b[1] = setByte(5, 7, 4);
        LgpBuilder lgp;
        lgp.addEntry("first", fieldOf({a}));
        // A well-formed archive entry whose ten zero bytes are no field: the archive still lists
        // it, and only opening the field fails.
        lgp.addEntry("broken", FieldFileBuilder::stored(QByteArray(10, '\0')));
        lgp.addEntry("second", fieldOf({b}));
        const QString path = m_dir->filePath("field.lgp");
        // Null when the archive could not be written, so callers check the pointer before they use
        // it.
        return lgp.writeTo(path) ? ArchiveFixture::listed(path) : nullptr;
    }

    // A click on "Adresses utilisées", the window shown: the texts of the message boxes it shows,
    // each answered (the one shown while the census runs is left to it).
    static QStringList clickCensus(VarManager &m)
    {
        // The simulated mouse click needs a window on screen; if it is never exposed, the text
        // returned matches no expected message and the test fails.
        m.show();
        if (!QTest::qWaitForWindowExposed(&m))
            return {QStringLiteral("<not shown>")};
        QStringList told;
        // Installed before the click, because a modal box holds up the click until something
        // answers it. A box without standard buttons has nothing to press and is passed over.
        ModalAnswerer answerer([&told](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box || box->standardButtons() == QMessageBox::NoButton)
                return;
            // The prefix makes a box with another icon fail the comparison of texts, without a
            // separate check.
            told << (box->icon() == QMessageBox::Warning ? QString() : QStringLiteral("<not a warning> ")) +
                        box->windowTitle() + QStringLiteral(": ") + box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(widgets(m).search, Qt::LeftButton);
        return told;
    }

    // What the census tells of the fields `names` it passed over.
    static QString skipped(const QString &names)
    {
        return QStringLiteral("Recherche: ") + SaveMessages::censusSkipped(names);
    }

private slots:
    void init()
    {
        m_app = std::make_unique<TempAppDir>();
        m_dir = std::make_unique<QTemporaryDir>();
        // Address 0 of bank 1 is what a new window selects, address 9 is another row of that bank,
        // and bank 2 has its nickname at an address unnamed in bank 1.
        Var::names = {{Var::key(1, 0), "zero"}, {Var::key(1, 9), "nine"}, {Var::key(2, 5), "five"}};
    }
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
        // The nicknames are global, so they are emptied here and do not outlive the test.
        Var::names.clear();
    }

    void construction()
    {
        VarManager m;
        const Widgets w = widgets(m);
        QCOMPARE(m.windowTitle(), QStringLiteral("Gestionnaire de variables"));
        QVERIFY(m.windowFlags().testFlag(Qt::Tool));
        QCOMPARE(w.banks->count(), 15);
        QCOMPARE(w.banks->item(14)->text(), QStringLiteral("15"));
        // Bank rows count from 0 and banks from 1: row 0 is bank 1, row 14 is bank 15.
        QCOMPARE(w.banks->currentRow(), 0);
        QCOMPARE(w.bank->value(), 1);
        QCOMPARE(w.addresses->topLevelItemCount(), 256);
        QCOMPARE(w.addresses->topLevelItem(7)->text(0), QStringLiteral("  7"));
        QCOMPARE(w.addresses->topLevelItem(255)->text(0), QStringLiteral("255"));
        QCOMPARE(w.addresses->currentItem(), w.addresses->topLevelItem(0));
        QVERIFY(w.addresses->currentItem()->isSelected());
        QCOMPARE(w.name->text(), QStringLiteral("zero"));
        QCOMPARE(row(w.addresses, 9)->text(1), QStringLiteral("nine"));
        QCOMPARE(row(w.addresses, 5)->text(1), QString());
        QVERIFY(w.rename->isEnabled());
        // Nothing is renamed yet, so there is nothing to save; no archive was given, so there is
        // nothing to search.
        QVERIFY(!w.save->isEnabled());
        QVERIFY(!w.search->isEnabled());
        QCOMPARE(w.name->maxLength(), 50);
        QVERIFY(markedAddresses(w.addresses).isEmpty());
    }

    // The spin boxes and the lists follow each other, whatever column the addresses are sorted by.
    void navigation()
    {
        VarManager m;
        const Widgets w = widgets(m);
        w.bank->setValue(15);
        QCOMPARE(w.banks->currentRow(), 14);
        w.banks->setCurrentRow(1);
        QCOMPARE(w.bank->value(), 2);
        QCOMPARE(row(w.addresses, 5)->text(1), QStringLiteral("five"));
        QCOMPARE(row(w.addresses, 9)->text(1), QString());

        // Sorted by nickname, a row's index no longer equals its address, so the steps below fail
        // if the window confuses the two.
        w.addresses->sortByColumn(1, Qt::DescendingOrder);
        w.address->setValue(200);
        QCOMPARE(w.addresses->currentItem(), row(w.addresses, 200));
        w.addresses->setCurrentItem(row(w.addresses, 5));
        QCOMPARE(w.address->value(), 5);
        QCOMPARE(w.name->text(), QStringLiteral("five"));
        // The selected address keeps its place across banks: the form shows its nickname there.
        w.bank->setValue(1);
        // The address stays at 5 but the name empties, as only bank 2 has a nickname there.
        QCOMPARE(w.address->value(), 5);
        QCOMPARE(w.name->text(), QString());
    }

    void censusMarks()
    {
        // Declared before the window so that it is destroyed after it: the window works on a bare
        // pointer to the archive.
        auto archive = census();
        QVERIFY(archive);
        VarManager m(archive.get());
        const Widgets w = widgets(m);
        QVERIFY(w.search->isEnabled());
        // The user's sorting does not move the marks off their addresses.
        w.addresses->sortByColumn(0, Qt::DescendingOrder);
        // The field that does not open is named: its variables are not marked.
        QCOMPARE(clickCensus(m), QStringList{skipped(QStringLiteral("broken"))});
        QVERIFY(markedAddresses(w.addresses).isEmpty()); // bank 1 uses nothing
        w.bank->setValue(3);
        QCOMPARE(markedAddresses(w.addresses), (QList<int>{130, 200}));
        QVERIFY(!marked(row(w.addresses, 7)));
        // An unused row has no brush at all, rather than one in some other colour.
        QCOMPARE(row(w.addresses, 7)->background(0), QBrush());
        // Row 4 is bank 5, reached this time through the list instead of the spin box.
        w.banks->setCurrentRow(4);
        QCOMPARE(markedAddresses(w.addresses), (QList<int>{7}));

        // Closing the archive keeps the census and its marks.
        m.setFieldArchive(nullptr);
        QVERIFY(!w.search->isEnabled());
        w.bank->setValue(3);
        QCOMPARE(markedAddresses(w.addresses), (QList<int>{130, 200}));
    }

    // However many fields the census passed over, it names twenty at most, then says how many more.
    void censusNamesTheFieldsItSkipped_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("told"); // the names, as the message gives them
        QStringList names;
        for (int i = 0; i < 23; ++i)
            names << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString twenty = names.first(20).join(QStringLiteral(", "));
        // The null string stands for no message at all; the test tells it apart with isNull().
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("f00");
        QTest::newRow("twenty") << 20 << twenty;
        // 21 unread fields leave one beyond the twenty named, which takes the singular wording; 23
        // leave three, which take the plural with a number.
        QTest::newRow("twenty-one") << 21 << twenty + QStringLiteral(" et un autre");
        QTest::newRow("twenty-three") << 23 << twenty + QStringLiteral(" et 3 autres");
    }
    void censusNamesTheFieldsItSkipped()
    {
        QFETCH(int, unread);
        QFETCH(QString, told);
        Slots a(32);
        a[0] = setByte(3, 200, 1) + QByteArray(1, '\0');
        LgpBuilder lgp;
        for (int i = 0; i < unread; ++i)
            lgp.addEntry(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1(),
                         FieldFileBuilder::stored(QByteArray(10, '\0')));
        // The one readable field comes after the broken ones; its mark at the end shows that they
        // did not stop the census.
        lgp.addEntry("good", fieldOf({a}));
        const QString path = m_dir->filePath("field.lgp");
        QVERIFY(lgp.writeTo(path));
        auto archive = ArchiveFixture::listed(path);
        QVERIFY(archive);
        VarManager m(archive.get());
        QCOMPARE(clickCensus(m), told.isNull() ? QStringList() : QStringList{skipped(told)});
        widgets(m).bank->setValue(3);
        QCOMPARE(markedAddresses(widgets(m).addresses), QList<int>{200});
    }

    void emptyArchiveCensus()
    {
        FieldArchive empty;
        VarManager m(&empty);
        const Widgets w = widgets(m);
        // A use is coded as the address times 16 plus the bank: address 200 of bank 1 is 3201. The
        // mark set here must go once the census of an archive without fields replaces the list.
        m.setUsedVars({(200 << 4) | 1});
        QCOMPARE(markedAddresses(w.addresses), (QList<int>{200}));
        w.search->click();
        QVERIFY(markedAddresses(w.addresses).isEmpty());
    }

    // A census of a million uses: each bank shows its own used addresses and nothing else.
    void bankSwitchOnMillionCensus()
    {
        // The last three keys must mark nothing: 144 is address 9 of bank 0, which the window does
        // not list, -1 has the low bits of bank 15 but no valid address, and 4096 would be address
        // 256.
        const QList<int> keys = {(200 << 4) | 3, (0 << 4) | 3, (255 << 4) | 15, (7 << 4) | 5, (9 << 4) | 0, -1, 4096};
        QList<int> uses;
        uses.reserve(1000000);
        // 7919 leaves 2 when divided by 7, so the index runs 0, 2, 4, 6, 1, 3, 5 and repeats,
        // mixing the banks while reaching every key. The product nears 7.9 billion, too large for
        // a 32-bit int, hence qint64.
        for (int i = 0; i < 1000000; ++i)
            uses << keys.at(int((qint64(i) * 7919) % keys.size()));
        VarManager m;
        const Widgets w = widgets(m);
        m.setUsedVars(uses);
        // The list is kept as given, with its duplicates and its keys outside the banks; they are
        // only left out of what is shown.
        QCOMPARE(m.usedVariables().size(), 1000000);
        const QMap<int, QList<int>> expected = {{3, {0, 200}}, {5, {7}}, {15, {255}}};
        for (int bank = 1; bank <= 15; ++bank) {
            w.banks->setCurrentRow(bank - 1);
            // A bank missing from the map gives an empty list, so the other banks are checked to
            // have no mark.
            QCOMPARE(markedAddresses(w.addresses), expected.value(bank));
        }
    }

    // What a rename stores and shows: the name as typed, less what the nicknames file cannot hold;
    // an empty name removes the nickname.
    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Gil count" << "Gil count";
        QTest::newRow("blanks kept") << "  Gil   count " << "  Gil   count ";
        // The bar separates bank, address and name in the file, as in "2|5|five", so a name cannot
        // contain it.
        QTest::newRow("bar dropped") << "a|b" << "ab";
        QTest::newRow("empty removes") << "" << "";
        QTest::newRow("blank removes") << "   " << "";
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        VarManager m;
        const Widgets w = widgets(m);
        w.bank->setValue(2);
        w.address->setValue(5);
        QCOMPARE(w.name->text(), QStringLiteral("five"));
        w.name->setText(typed);
        // Return in the name box must do what the rename button does; the other tests click the
        // button.
        QTest::keyClick(w.name, Qt::Key_Return);
        QCOMPARE(row(w.addresses, 5)->text(1), stored);
        QCOMPARE(w.name->text(), stored);
        // Holds for every row of data: removing a nickname is a change to save as much as giving
        // one.
        QVERIFY(m.hasUnsavedNames());
        // Nothing reaches the program's nicknames before the save.
        QCOMPARE(Var::name(2, 5), QStringLiteral("five"));

        QVERIFY(m.save());
        QVERIFY(!m.hasUnsavedNames());
        QCOMPARE(Var::exists(2, 5), !stored.isEmpty());
        QCOMPARE(Var::name(2, 5), stored);
        const QByteArray file = readFile(Var::path());
        QCOMPARE(file.contains("2|5|"), !stored.isEmpty());
        if (!stored.isEmpty())
            QVERIFY(file.contains(("2|5|" + stored).toUtf8()));
        // Saving one rename must not lose the nicknames that were left alone.
        QVERIFY(file.contains("1|9|nine"));

        // Reloaded, the file gives back the names the window shows (Var::load simplifies blanks).
        Var::names.clear();
        QCOMPARE(Var::load(), 0);
        // "  Gil   count " is stored with its blanks but comes back from the file as "Gil count",
        // hence the simplified comparison.
        QCOMPARE(Var::name(2, 5), stored.simplified());
    }

    void renameWithoutSelection()
    {
        VarManager m;
        const Widgets w = widgets(m);
        // Clears the selection while the form still shows address 0: the rename must then change
        // nothing, not fall on that address.
        w.addresses->clearSelection();
        w.name->setText("lost");
        w.rename->click();
        QVERIFY(!m.hasUnsavedNames());
        QCOMPARE(row(w.addresses, 0)->text(1), QStringLiteral("zero"));
    }

    // A failed save says so and keeps the old file, the program's nicknames and every rename, so that
    // the next save writes them all.
    void saveFailure()
    {
        VarManager m;
        const Widgets w = widgets(m);
        // Writes a complete file first, so that there are old contents for the failed save to
        // preserve.
        QVERIFY(Var::save(Var::names) == 0);
        const QByteArray old = readFile(Var::path());
        w.address->setValue(1);
        // Long enough on its own to pass the 16-byte limit set below, so the write is bound to
        // fail.
        w.name->setText("a rather long nickname for a variable");
        w.rename->click();
        {
            FileSizeLimit limit(16);
            QVERIFY(limit.isSet());
            // Set up before the click, since the error box is modal and the click returns only
            // once it is answered.
            MessageBoxAnswer answer(QMessageBox::Ok);
            w.save->click();
            // Lifted as soon as the click returns, so the checks that follow run without the
            // limit.
            limit.restore();
            QCOMPARE(answer.count(), 1);
            QCOMPARE(answer.title(), QStringLiteral("Erreur"));
            QCOMPARE(answer.text(),
                     QStringLiteral("Fichier vars.cfg inaccessible.\nÉchec de l'enregistrement.\n\nFichier "
                                    ": %1\nRaison : File too large")
                         .arg(QDir::toNativeSeparators(Var::path())));
            QCOMPARE(answer.icon(), QMessageBox::Warning);
        }
        QVERIFY(w.save->isEnabled());
        QCOMPARE(readFile(Var::path()), old);
        // The failed save must not have handed the new name to the rest of the program either.
        QVERIFY(!Var::exists(1, 1));

        // A second rename after the failure: the next save has to write this one and the one still
        // pending.
        w.address->setValue(2);
        w.name->setText("two");
        w.rename->click();
        w.save->click();
        QVERIFY(!w.save->isEnabled());
        QCOMPARE(Var::name(1, 1), QStringLiteral("a rather long nickname for a variable"));
        QCOMPARE(Var::name(1, 2), QStringLiteral("two"));
    }
};

// Supplies a main() with the QApplication that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_VarManager)
#include "tst_VarManager.moc"
