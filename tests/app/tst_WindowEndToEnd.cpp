// A modder's roads through the whole editor, on an archive of several fields: the tool windows, the
// section editors, export, import and the saves meet here, and every save is checked byte for byte.

#include "app/VarManager.h"
#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "codec/FF7Text.h"
#include "codec/LZS.h"
#include "data/Config.h"
#include "data/Data.h"
#include "data/Var.h"
#include "model/EncounterData.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "models/FieldModel.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "script_ui/Search.h"
#include "support/ArchiveFixture.h"
#include "support/BackgroundFixtures.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAnswerer.h"
#include "support/ModelBuilder.h"
#include "support/PcBackgroundBuilder.h"
#include "support/ScriptSectionBuilder.h"
#include "support/WindowFixture.h"
#include "text_ui/TextManager.h"
#include "text_ui/TextPreview.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtEndian>
#include <QtTest>

#include <functional>

using FieldFileBuilder::le16;
using FieldFileBuilder::le32;

namespace {

QByteArray message(quint8 window, quint8 text)
{
    return QByteArray("\x40", 1) + char(window) + char(text);
}
QByteArray setByte(quint8 banks, quint8 address, quint8 value)
{
    return QByteArray("\x80", 1) + char(banks) + char(address) + char(value);
}
// REQ: runs script `script` of group `group`, priority 1.
QByteArray request(quint8 group, quint8 script)
{
    return QByteArray("\x01", 1) + char(group) + char(0x20 | script);
}
QByteArray tutor(quint8 id)
{
    return QByteArray("\x21", 1) + char(id);
}
const QByteArray ret("\0", 1);

QByteArray encounterSection(quint8 rate)
{
    QByteArray s(48, '\0');
    s[0] = char(0x01);
    s[1] = char(rate);
    s[2] = char(0x34);
    s[24] = char(0x02);
    return s;
}

QByteArray infoSection(const QByteArray &name)
{
    QByteArray s(740, '\0');
    for (int i = 0; i < s.size(); ++i)
        s[i] = char((i * 7) & 0x7F);
    s.replace(0, 9, name.leftJustified(9, '\0'));
    return s;
}

// A decompressed PC field named `name` with three groups (a model, a director, a talker) whose
// scripts show texts, set a variable, call a tutorial and a script, four texts, two tutorial blocks, a camera,
// a one-model list, a walkmesh of one triangle, encounters, information and a background.
QByteArray pcFieldFile(const QByteArray &name, const QStringList &texts, quint8 variable)
{
    using FieldFileBuilder::Entity;
    QList<QByteArray> gameTexts;
    for (const QString &t : texts)
        gameTexts << ScriptSectionBuilder::gameText(t);
    const QList<Entity> entities{
        {"cloud", {QByteArray("\xA0\x00", 2) + ret + message(0, 0) + ret}},
        {"dir", {ret + ret, message(0, 1) + setByte(0x10, variable, 5) + tutor(1) + request(1, 1) + ret}},
        {"talk", {ret + ret, message(0, 2) + ret, message(0, 3) + ret}},
    };
    QByteArray section1 = FieldFileBuilder::section1(
        entities, gameTexts, {QByteArray::fromHex("1021222311"), QByteArray::fromHex("10313233110000")});
    // The game's files hold their own name there.
    section1.replace(24, 8, name.leftJustified(8, '\0'));

    PcBackgroundBuilder b;
    BackgroundFixtures::paintPc(b);
    b.addTile(1, PcBackgroundBuilder::Tile());
    b.setSection(1, section1);
    QByteArray camera(38, '\0');
    for (int i = 0; i < camera.size(); ++i)
        camera[i] = char(i + 1);
    b.setSection(2, camera);
    b.setSection(3, ModelBuilder::modelSection(QString::fromLatin1(name), {QStringLiteral("aaaa.hrc")},
                                               {{QStringLiteral("anim.a")}}));
    QByteArray triangle;
    for (int i = 0; i < 12; ++i)
        triangle += le16(quint16(i * 10));
    b.setSection(5, le32(1) + triangle + QByteArray(6, '\0'));
    b.setSection(7, encounterSection(0x20));
    b.setSection(8, infoSection(name));
    return b.build();
}

// Section k (1 to 9) of a decompressed PC field file, with its length.
QByteArray pcSection(const QByteArray &file, int k)
{
    const qint64 start = qFromLittleEndian<quint32>(file.constData() + 2 + 4 * k);
    const qint64 end = k == 9 ? file.size() : qFromLittleEndian<quint32>(file.constData() + 2 + 4 * (k + 1));
    return file.mid(start, end - start);
}

// A decompressed DAT file with the same groups and texts, a walkmesh, a tile map, a camera, the
// information and the encounters; its .MIM companion in `mim`.
QByteArray datFieldFile(const QByteArray &name, const QStringList &texts, quint8 variable, QByteArray &mim)
{
    const QByteArray pc = pcFieldFile(name, texts, variable);
    const PsBackgroundBuilder bg = BackgroundFixtures::psTwoTiles();
    mim = bg.mim();
    const QByteArray bgDat = bg.dat();
    const QByteArray map =
        bgDat.mid(FieldFileBuilder::datContentOffset(bgDat, 3),
                  FieldFileBuilder::datContentOffset(bgDat, 4) - FieldFileBuilder::datContentOffset(bgDat, 3));
    auto content = [&pc](int k) { return pcSection(pc, k).mid(4); };
    return FieldFileBuilder::dat(
        {content(1), content(5), map, content(2), content(8), content(7), QByteArray(4, '\x07')});
}

// Section k (1 to 7) of a decompressed DAT file.
QByteArray datSection(const QByteArray &file, int k)
{
    const quint32 base = qFromLittleEndian<quint32>(file.constData());
    const qint64 start = qint64(qFromLittleEndian<quint32>(file.constData() + 4 * (k - 1))) - base + 28;
    const qint64 end = k == 7 ? file.size() : qint64(qFromLittleEndian<quint32>(file.constData() + 4 * k)) - base + 28;
    return file.mid(start, end - start);
}

struct Entry
{
    QByteArray name;
    QByteArray data;
};

// The entries of an LGP archive file as its table lists them, read apart from the program.
QList<Entry> lgpEntries(const QByteArray &lgp)
{
    QList<Entry> entries;
    if (lgp.size() < 16)
        return entries;
    const quint32 count = qFromLittleEndian<quint32>(lgp.constData() + 12);
    for (quint32 i = 0; i < count; ++i) {
        const qint64 record = 16 + 27 * qint64(i);
        if (record + 27 > lgp.size())
            return {};
        const QByteArray tocName = lgp.mid(record, 20);
        const quint32 offset = qFromLittleEndian<quint32>(lgp.constData() + record + 20);
        if (qint64(offset) + 24 > lgp.size())
            return {};
        const quint32 length = qFromLittleEndian<quint32>(lgp.constData() + offset + 20);
        entries.append({tocName.left(int(qstrnlen(tocName.constData(), 20))), lgp.mid(offset + 24, length)});
    }
    return entries;
}

QByteArray entryData(const QList<Entry> &entries, const QByteArray &name)
{
    for (const Entry &e : entries)
        if (e.name == name)
            return e.data;
    return QByteArray("<none>");
}

// A stored field decompressed.
QByteArray unpacked(const QByteArray &stored)
{
    return stored.size() < 4 ? QByteArray() : LZS::decompressAll(stored.mid(4));
}

} // namespace

class tst_WindowEndToEnd : public QObject
{
    Q_OBJECT

    enum Edit { RewriteText, DeleteText, AddTutorial, RenameVariable, RenameGroup };

    WindowFixture::Environment m_env;
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<Window> m_window;
    QByteArray m_original;
    QString m_lgp;

    QMap<QByteArray, QByteArray> m_fields;

    void writeArchive()
    {
        m_fields.clear();
        m_fields["ancnt1"] = pcFieldFile("ancnt1", {"Bonjour", "Au revoir", "Troisième", "Quatrième"}, 10);
        m_fields["bsmnt1"] = pcFieldFile("bsmnt1", {"Salut Cloud", "Encore", "Bonjour Tifa", "Fin"}, 11);
        m_fields["cscnt2"] = pcFieldFile("cscnt2", {"Rien", "Bonjour Barret", "Autre", "Dernier"}, 10);
        LgpBuilder lgp;
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
            lgp.addEntry(it.key(), FieldFileBuilder::stored(it.value()));
        lgp.addEntry("broken", FieldFileBuilder::stored(QByteArray(100, 'x')));
        m_fields["empty"] = FieldFileBuilder::pc({FieldFileBuilder::scriptSection({}, 0)});
        lgp.addEntry("empty", FieldFileBuilder::stored(m_fields["empty"]));
        {
            QByteArray hostileModels = QByteArray::fromHex("00000500ffff") + le16(0xFFF0) + QByteArray(10, 'm');
            m_fields["hostile"] = FieldFileBuilder::pc(
                {FieldFileBuilder::scriptSection({QByteArray::fromHex("ffffffff")}, 2), QByteArray(10, '\x01'),
                 hostileModels, QByteArray(3, '\x02'), le32(0x7FFFFFFF) + QByteArray(8, '\x03'), QByteArray(),
                 QByteArray(47, '\0'), QByteArray(100, '\0'), QByteArray::fromHex("ffffffff00000000ffffffff")});
            lgp.addEntry("hostile", FieldFileBuilder::stored(m_fields["hostile"]));
        }
        lgp.addEntry("ancnt.tut", ArchiveFixture::tutFile({QByteArray::fromHex("102122231100")}));
        lgp.addEntry("maplist", QByteArray("\x02\x00", 2) + QByteArray(64, '\0'));
        m_lgp = m_env.path(QStringLiteral("flevel.lgp"));
        m_original = lgp.build();
        QVERIFY(ArchiveFixture::writeFile(m_lgp, m_original));
    }

    TextManager *texts() const { return m_window->getTextManager(); }
    QListWidget *textList() const { return texts()->findChild<QListWidget *>(QStringLiteral("textList")); }
    QPlainTextEdit *textEdit() const { return texts()->findChild<QPlainTextEdit *>(QStringLiteral("textEdit")); }

    QStringList opcodeLines() const
    {
        QStringList lines;
        QTreeWidgetItemIterator it(m_window->getCommandeList());
        for (; *it; ++it)
            lines << (*it)->text(0);
        return lines;
    }
    void selectScript(int group, int row)
    {
        m_window->getGrpScriptList()->scroll(group, false);
        m_window->getScriptList()->scroll(row, false);
    }

    // The sections (1 to 9) of field `name` in the archive at `path` that differ from the fixture's;
    // {-1} when the field is not there or does not decompress.
    QList<int> changedSections(const QString &path, const QByteArray &name) const
    {
        const QByteArray saved = unpacked(entryData(lgpEntries(ArchiveFixture::readFile(path)), name));
        if (saved.size() < 42)
            return {-1};
        QList<int> changed;
        for (int k = 1; k <= 9; ++k)
            if (pcSection(saved, k) != pcSection(m_fields.value(name), k))
                changed << k;
        return changed;
    }
    // Every entry of the archive at `path` but those named is the original's, byte for byte, in the
    // original's order.
    void checkUntouched(const QString &path, const QList<QByteArray> &touched) const
    {
        const QList<Entry> now = lgpEntries(ArchiveFixture::readFile(path));
        const QList<Entry> before = lgpEntries(m_original);
        QCOMPARE(now.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(now.at(i).name, before.at(i).name);
            if (!touched.contains(before.at(i).name))
                QVERIFY2(now.at(i).data == before.at(i).data, before.at(i).name.constData());
        }
    }
    // Runs the section editor that `command` opens, answered by `answer`.
    void runEditor(void (Window::*command)(), const std::function<void(QDialog *)> &answer)
    {
        ModalAnswerer answerer([&answer](QWidget *modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                answer(dialog);
        });
        (m_window.get()->*command)();
        QCOMPARE(answerer.count(), 1);
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        Data::fillBuiltInLists();
    }
    void init()
    {
        QVERIFY(m_env.start());
        writeArchive();
        m_window = WindowFixture::window(m_dialogs);
        m_window->ouvrir(m_lgp, false);
        QVERIFY(m_window->getFieldArchive());
    }
    void cleanup()
    {
        m_window.reset();
        Var::get().clear();
        m_env.stop();
    }

    // The opcode lines name the texts, tutorials, variables and groups they use: an edit made in the
    // text manager, the tutorial editor, the variable manager or the group list shows there at once,
    // with the line the user was on still current.
    void opcodeLinesFollowEditsElsewhere_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text rewritten") << "ancnt1" << int(RewriteText) << 0
                                        << QStringLiteral("Afficher message \"Adieu\" dans la fenêtre n°0");
        QTest::newRow("text deleted") << "ancnt1" << int(DeleteText) << 0
                                      << QStringLiteral("Afficher message \"Troisième\" dans la fenêtre n°0");
        QTest::newRow("tutorial added") << "bsmnt1" << int(AddTutorial) << 2
                                        << QStringLiteral("Lancer le tutoriel n°2");
        QTest::newRow("variable renamed")
            << "ancnt1" << int(RenameVariable) << 1 << QStringLiteral("compteur = 5 (8 bits)");
        QTest::newRow("group renamed") << "ancnt1" << int(RenameGroup) << 3
                                       << QStringLiteral("Exécuter le script n°1 du groupe boss (n°1) (priorité 1/6) - "
                                                         "Seulement si le script n'est pas déjà en cours d'exécution");
    }
    void opcodeLinesFollowEditsElsewhere()
    {
        QFETCH(QString, field);
        QFETCH(int, edit);
        QFETCH(int, line);
        QFETCH(QString, shown);
        QVERIFY(WindowFixture::show(m_window.get(), field));
        // The director's script 1: a message of text 1, a variable set, tutorial 1, a call of its own
        // script 1, return.
        selectScript(1, 2);
        CommandeList *opcodes = m_window->getCommandeList();
        opcodes->setCurrentItem(opcodes->findItem(1));
        const QStringList before = opcodeLines();
        QCOMPARE(before.size(), 5);

        switch (edit) {
        case RewriteText:
            m_window->textManager();
            textList()->setCurrentRow(1);
            textEdit()->setPlainText(QStringLiteral("Adieu"));
            break;
        case DeleteText: {
            m_window->textManager();
            textList()->setCurrentRow(1);
            MessageBoxAnswer yes(QMessageBox::Yes);
            texts()->findChild<QAction *>(QStringLiteral("actionDel"))->trigger();
            QCOMPARE(yes.count(), 1);
            break;
        }
        case AddTutorial: {
            // After tutorial 0: the call to tutorial 1 now calls tutorial 2.
            ModalAnswerer ok([](QWidget *modal) {
                auto *dialog = qobject_cast<QDialog *>(modal);
                if (!dialog)
                    return;
                dialog->findChild<QListWidget *>(QStringLiteral("list"))->setCurrentRow(0);
                dialog->findChild<QAction *>(QStringLiteral("actionAddTut"))->trigger();
                dialog->accept();
            });
            m_window->tutManager();
            QCOMPARE(ok.count(), 1);
            break;
        }
        case RenameVariable: {
            m_window->varManager();
            VarManager *vars = m_window->getVarManager();
            vars->findChild<QSpinBox *>(QStringLiteral("bankSpin"))->setValue(1);
            vars->findChild<QSpinBox *>(QStringLiteral("addressSpin"))->setValue(10);
            vars->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("compteur"));
            vars->findChild<QPushButton *>(QStringLiteral("renameButton"))->click();
            // A rename waits for the save.
            QCOMPARE(opcodeLines(), before);
            vars->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
            break;
        }
        case RenameGroup: {
            GrpScriptList *groups = m_window->getGrpScriptList();
            for (QAction *action : groups->actions())
                if (action->text() == QStringLiteral("Renommer groupe"))
                    action->trigger();
            groups->currentItem()->setText(1, QStringLiteral("boss"));
            break;
        }
        }

        // Nicknames belong to the program, not to the field.
        QCOMPARE(m_window->getField()->isModified(), edit != RenameVariable);
        QStringList expected = before;
        expected[line] = shown;
        QCOMPARE(opcodeLines(), expected);
        QCOMPARE(opcodes->selectedID(), 1);
        // The lines are those a fresh showing of the script gives.
        selectScript(1, 1);
        selectScript(1, 2);
        QCOMPARE(opcodeLines(), expected);
    }
    // Edits in three fields through the text manager and the section editors, the views only looked
    // at: the save writes those edits and nothing else, and the saved archive reads them back.
    void saveWritesOnlyTheEdits_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("in place") << true;
        QTest::newRow("as") << false;
    }
    void saveWritesOnlyTheEdits()
    {
        QFETCH(bool, inPlace);
        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("ancnt1")));
        m_window->textManager();
        textList()->setCurrentRow(0);
        textEdit()->setPlainText(QStringLiteral("Bonjour édité"));

        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("bsmnt1")));
        runEditor(&Window::encounterManager, [](QDialog *dialog) {
            // The slider runs the other way: one step down is a rate one higher.
            auto *rate = dialog->findChild<QSlider *>(QStringLiteral("rateSlider"));
            rate->setValue(rate->value() - 1);
            dialog->accept();
        });
        // Accepted unchanged: the field is marked, but its bytes stay.
        runEditor(&Window::miscManager, [](QDialog *dialog) { dialog->accept(); });
        runEditor(&Window::tutManager, [](QDialog *dialog) { dialog->accept(); });

        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("cscnt2")));
        runEditor(&Window::modelManager, [](QDialog *dialog) { dialog->accept(); });
        runEditor(&Window::walkmeshManager, [](QDialog *dialog) { dialog->accept(); });
        runEditor(&Window::backgroundManager, [](QDialog *dialog) { dialog->accept(); });
        QVERIFY(m_window->isWindowModified());

        const QString target = inPlace ? m_lgp : m_env.path(QStringLiteral("copy.lgp"));
        m_dialogs->nextPath = target;
        QVERIFY(inPlace ? m_window->enregistrer() : m_window->enregistrerSous(false));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(!m_window->isWindowModified());
        if (!inPlace)
            QCOMPARE(ArchiveFixture::readFile(m_lgp), m_original);
        checkUntouched(target, {"ancnt1", "bsmnt1", "cscnt2"});
        QCOMPARE(changedSections(target, "ancnt1"), QList<int>{1});
        QCOMPARE(changedSections(target, "bsmnt1"), QList<int>{7});
        QCOMPARE(changedSections(target, "cscnt2"), QList<int>());

        m_window->ouvrir(target, false);
        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("ancnt1")));
        QCOMPARE(m_window->getField()->getText(0)->getText(false), QStringLiteral("Bonjour édité"));
        QCOMPARE(textEdit()->toPlainText(), QStringLiteral("Bonjour édité"));
        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("bsmnt1")));
        EncounterData *encounters = m_window->getField()->getEncounter();
        QVERIFY(encounters->open(m_window->getFieldArchive()->getFieldData(m_window->getField(), true)));
        QCOMPARE(encounters->table(0)->rate, quint8(0x21));
    }

    // A field exported decompressed or compressed gives back the bytes it was read from, and taken
    // whole into another field it brings that field its groups, texts and sections.
    void exportThenImport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("filter");
        QTest::newRow("dec") << "ancnt1.dec"
                             << "Field décompressé (*.dec)";
        QTest::newRow("lzs") << "ancnt1.lzs"
                             << "Field compressé (*.lzs)";
    }
    void exportThenImport()
    {
        QFETCH(QString, file);
        QFETCH(QString, filter);
        const QString path = m_env.path(file);
        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("ancnt1")));
        m_dialogs->nextPath = path;
        m_dialogs->nextFilter = filter;
        m_window->exporter();
        QVERIFY(m_dialogs->warnings.isEmpty());
        const QByteArray exported = ArchiveFixture::readFile(path);
        QCOMPARE(file.endsWith(QLatin1String(".lzs")) ? unpacked(exported) : exported, m_fields.value("ancnt1"));

        // Into cscnt2 while the text manager and the search window are open on it.
        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("cscnt2")));
        m_window->textManager();
        m_window->searchManager();
        selectScript(1, 2);
        runEditor(&Window::importer, [](QDialog *dialog) { dialog->accept(); });
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(m_window->getField()->isModified());
        QCOMPARE(textList()->count(), 4);
        QCOMPARE(textEdit()->toPlainText(), QStringLiteral("Bonjour"));
        selectScript(1, 2);
        QCOMPARE(opcodeLines().value(0), QStringLiteral("Afficher message \"Au revoir\" dans la fenêtre n°0"));

        QVERIFY(m_window->enregistrer());
        checkUntouched(m_lgp, {"cscnt2"});
        const QByteArray saved = unpacked(entryData(lgpEntries(ArchiveFixture::readFile(m_lgp)), "cscnt2"));
        const QByteArray source = m_fields.value("ancnt1");
        // The script section keeps the field's own name; the model names carry it too.
        QByteArray section1 = pcSection(source, 1);
        section1.replace(4 + 24, 8, QByteArray("cscnt2\0\0", 8));
        QCOMPARE(pcSection(saved, 1), section1);
        QCOMPARE(pcSection(saved, 3), pcSection(m_fields.value("cscnt2"), 3));
        for (int k : {2, 4, 5, 6, 7, 8, 9})
            QVERIFY2(pcSection(saved, k) == pcSection(source, k), qPrintable(QString::number(k)));
    }

    // The same road on a folder of DAT files with their .MIM companions: the save rewrites the one
    // DAT file edited, and only its script section; the field exported as a DAT file is that file.
    void playStationFolder()
    {
        const QString folder = m_env.path(QStringLiteral("field"));
        QVERIFY(QDir().mkpath(folder));
        QMap<QString, QByteArray> files;
        for (const QByteArray &name : {QByteArray("ancnt1"), QByteArray("bsmnt1")}) {
            QByteArray mim;
            const QByteArray dat = datFieldFile(name, {"Bonjour", "Au revoir", "Trois", "Quatre"}, 10, mim);
            const QString upper = QString::fromLatin1(name.toUpper());
            files[upper + QStringLiteral(".DAT")] = FieldFileBuilder::stored(dat);
            files[upper + QStringLiteral(".MIM")] = FieldFileBuilder::stored(mim);
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY(ArchiveFixture::writeFile(folder + QLatin1Char('/') + it.key(), it.value()));
        m_window->ouvrir(folder, true);
        QCOMPARE(m_window->getFieldList()->topLevelItemCount(), 2);

        QVERIFY(WindowFixture::show(m_window.get(), QStringLiteral("ancnt1")));
        m_window->textManager();
        textList()->setCurrentRow(0);
        textEdit()->setPlainText(QStringLiteral("Bonjour PS"));
        runEditor(&Window::encounterManager, [](QDialog *dialog) { dialog->accept(); });
        runEditor(&Window::miscManager, [](QDialog *dialog) { dialog->accept(); });
        runEditor(&Window::tutManager, [](QDialog *dialog) { dialog->accept(); });
        runEditor(&Window::walkmeshManager, [](QDialog *dialog) { dialog->accept(); });
        runEditor(&Window::backgroundManager, [](QDialog *dialog) { dialog->accept(); });
        QVERIFY(m_window->enregistrer());
        QVERIFY(m_dialogs->warnings.isEmpty());
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QByteArray now = ArchiveFixture::readFile(folder + QLatin1Char('/') + it.key());
            if (it.key() != QLatin1String("ANCNT1.DAT")) {
                QVERIFY2(now == it.value(), qPrintable(it.key()));
                continue;
            }
            const QByteArray before = unpacked(it.value()), after = unpacked(now);
            for (int k = 2; k <= 7; ++k)
                QVERIFY2(datSection(after, k) == datSection(before, k), qPrintable(QString::number(k)));
            QVERIFY(datSection(after, 1) != datSection(before, 1));
        }

        const QString exported = m_env.path(QStringLiteral("ANCNT1.DAT"));
        m_dialogs->nextPath = exported;
        m_dialogs->nextFilter.clear();
        m_window->exporter();
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(unpacked(ArchiveFixture::readFile(exported)),
                 unpacked(ArchiveFixture::readFile(folder + QStringLiteral("/ANCNT1.DAT"))));
    }
};

QTEST_MAIN(tst_WindowEndToEnd)
#include "tst_WindowEndToEnd.moc"
