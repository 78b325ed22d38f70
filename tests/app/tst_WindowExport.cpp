#include "app/ImportDialog.h"
#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "codec/LZS.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/FieldFileBuilder.h"
#include "support/FieldFixtures.h"
#include "support/FileSizeLimit.h"
#include "support/ModalAnswerer.h"
#include "support/SaveMessages.h"
#include "support/TempAppDir.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace ArchiveFixture;
using namespace WindowFixture;

namespace {
const QString dec = QStringLiteral("Field décompressé (*.dec)");
const QString lzs = QStringLiteral("Field compressé (*.lzs)");
const QString dat = QStringLiteral("Fichier DAT (*.DAT)");

// Answers the import dialog: notes the model-list box, ticks the boxes of `ticks` alone (all of them
// as they start when `ticks` is negative) and presses OK, or Cancel with `accept` false.
class ImportAnswer
{
public:
    explicit ImportAnswer(int ticks, bool accept = true)
        : m_answerer([this, ticks, accept](QWidget *modal) {
              auto *dialog = qobject_cast<ImportDialog *>(modal);
              if (!dialog)
                  return;
              ++count;
              const QList<QPair<QString, int>> bits = {{"Scripts/Textes", 0x01},
                                                       {"Sons/Tutoriaux", 0x02},
                                                       {"Caméra", 0x04},
                                                       {"Walkmesh", 0x08},
                                                       {"Combats aléatoires", 0x20},
                                                       {"Déclencheurs/Liens entre les écrans", 0x40},
                                                       {"Liste des modèles 3D", 0x10}};
              for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
                  for (const auto &bit : bits) {
                      if (box->text() != bit.first)
                          continue;
                      if (bit.second == 0x10) {
                          modelsVisible = box->isVisibleTo(dialog);
                          modelsEnabled = box->isEnabled();
                          modelsChecked = box->isChecked();
                      }
                      if (ticks >= 0)
                          box->setChecked(ticks & bit.second);
                  }
              }
              auto *buttons = dialog->findChild<QDialogButtonBox *>();
              buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
          })
    {
    }
    int count = 0;
    bool modelsVisible = false, modelsEnabled = false, modelsChecked = false;

private:
    ModalAnswerer m_answerer;
};

// A record that always replays: a move that the script refuses still passes from stack to stack.
Historic record(int commandeID)
{
    Historic h;
    h.type = Historic::MoveUp;
    h.commandeIDs = {commandeID};
    h.data = {QByteArray()};
    return h;
}
} // namespace

class tst_WindowExport : public QObject
{
    Q_OBJECT

    Environment m_env;
    ScriptedDialogs *m_dialogs = nullptr;

    QString path(const QString &name) const { return m_env.path(name); }

    // A folder "field" of two DAT files: md1stin with 2 groups, md1_1 with 3.
    QString writeFolder()
    {
        const QString folder = path(QStringLiteral("field"));
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/MD1STIN.DAT"), datField(2));
        writeFile(folder + QStringLiteral("/MD1_1.DAT"), datField(3));
        return folder;
    }
    std::unique_ptr<Window> opened(const QString &kind)
    {
        // "test.lgp": md1stin with 2 groups, md1_1 with 3, startmap with 4.
        if (kind == QLatin1String("lgp"))
            return openLgp(m_dialogs, path(QStringLiteral("test.lgp")),
                           {{"md1stin", 2}, {"md1_1", 3}, {"startmap", 4}});
        auto w = window(m_dialogs);
        w->ouvrir(writeFolder(), true);
        return w;
    }
    static int groupsOf(Window *w) { return w->getField() ? int(w->getField()->grpScripts.size()) : -1; }
    // A record of the first script of the field's first group, as the opcode list makes them.
    void addRecord(Window *w, int commandeID)
    {
        w->getGrpScriptList()->setCurrentItem(w->getGrpScriptList()->topLevelItem(0));
        QVERIFY(QMetaObject::invokeMethod(w, "changeHistoric", Q_ARG(Historic, record(commandeID))));
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    // Both commands wait for an open source; a disc image offers export alone.
    void enabledStates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("lgp") << "lgp";
        QTest::newRow("folder") << "folder";
    }
    void enabledStates()
    {
        QFETCH(QString, kind);
        auto w = window(m_dialogs);
        QVERIFY(!action(w.get(), "actionExport")->isEnabled());
        QVERIFY(!action(w.get(), "actionImport")->isEnabled());
        action(w.get(), "actionExport")->trigger();
        action(w.get(), "actionImport")->trigger();
        QVERIFY(m_dialogs->captions.isEmpty());

        w = opened(kind);
        QVERIFY(action(w.get(), "actionExport")->isEnabled());
        QVERIFY(action(w.get(), "actionImport")->isEnabled());
        QCOMPARE(action(w.get(), "actionExport")->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(action(w.get(), "actionImport")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        w->fermer(false);
        QVERIFY(!action(w.get(), "actionExport")->isEnabled());
        QVERIFY(!action(w.get(), "actionImport")->isEnabled());
    }

    // What the save dialog proposes, by kind of source and remembered folder.
    void exportDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("exportPath");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("filter");
        QTest::newRow("lgp") << "lgp" << QString() << "%1/md1stin" << dec + ";;" + lzs;
        QTest::newRow("lgp, remembered") << "lgp"
                                         << "/somewhere"
                                         << "/somewhere/md1stin" << dec + ";;" + lzs;
        QTest::newRow("folder") << "folder" << QString() << "%1/field/MD1STIN" << dat;
    }
    void exportDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QString, exportPath);
        QFETCH(QString, dir);
        QFETCH(QString, filter);
        if (!exportPath.isNull())
            Config::setValue(Config::exportPath, exportPath);
        auto w = opened(kind);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        m_dialogs->nextPath = QString(); // cancelled
        action(w.get(), "actionExport")->trigger();
        QCOMPARE(m_dialogs->captions.last(), QStringLiteral("Exporter le fichier courant"));
        QCOMPARE(m_dialogs->dirs.last(), dir.contains(QLatin1String("%1")) ? dir.arg(m_env.dir()) : dir);
        QCOMPARE(m_dialogs->filters.last(), filter);
        // A cancel writes, stores and shows nothing.
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(Config::value(Config::exportPath).toString(), exportPath);
    }

    // The kind of file written follows the filter picked, whatever the name typed; the exported file
    // imports back into another field.
    void exportImportRoundTrip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::newRow("dec") << "lgp" << dec << "out.dec";
        QTest::newRow("lzs") << "lgp" << lzs << "out.lzs";
        QTest::newRow("lzs named dec") << "lgp" << lzs << "out.lzs.dec";
        QTest::newRow("dat") << "folder" << dat << "OUT.DAT";
    }
    void exportImportRoundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QFETCH(QString, name);
        auto w = opened(kind);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        const QString target = path(QStringLiteral("out/")) + name;
        QDir().mkpath(path(QStringLiteral("out")));
        m_dialogs->nextPath = target;
        m_dialogs->nextFilter = filter;
        action(w.get(), "actionExport")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(Config::value(Config::exportPath).toString(), path(QStringLiteral("out")));
        // Exporting marks nothing.
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(!w->getField()->isModified());

        const QByteArray bytes = readFile(target);
        const bool stored = filter != dec;
        const bool storedForm = bytes.size() >= 4 && FieldFileBuilder::u32(bytes, 0) + 4 == quint32(bytes.size());
        QCOMPARE(storedForm, stored);
        if (filter == dec)
            QCOMPARE(FieldFileBuilder::u32(bytes, 2), 9u);

        // Into md1_1 (3 groups), from a file that a name ending in ".dec" marks as decompressed
        // unless it is the ".lzs" or ".DAT" one.
        QString importFrom = target;
        if (name == QLatin1String("out.lzs.dec")) {
            importFrom = path(QStringLiteral("out/again.lzs"));
            QFile::copy(target, importFrom);
        }
        QVERIFY(show(w.get(), QStringLiteral("md1_1")));
        QCOMPARE(groupsOf(w.get()), 3);
        m_dialogs->nextPath = importFrom;
        m_dialogs->nextFilter = QString();
        ImportAnswer answer(0x01);
        action(w.get(), "actionImport")->trigger();
        QCOMPARE(answer.count, 1);
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(groupsOf(w.get()), 2);
        QCOMPARE(w->getGrpScriptList()->topLevelItemCount(), 2);
    }

    // A failed export shows its message, naming the file (%1) and saying why, and keeps the
    // remembered folder and any file already there. A file that its rights keep (read-only) is
    // refused without the question whether to replace it, as a folder is.
    void exportFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("existing"); // what is there already: "file", "read-only", "folder", "mounted"
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<QString>("message");
        const QString failed = QStringLiteral("Impossible de créer le nouveau fichier\n\nFichier : %1\nRaison : ");
        QTest::newRow("no folder") << "lgp"
                                   << "missing/out.dec" << QString() << false << failed + "No such file or directory";
        QTest::newRow("read-only file") << "lgp"
                                        << "old.dec"
                                        << "read-only" << false << failed + "le fichier est en lecture seule";
        QTest::newRow("read-only DAT file") << "folder"
                                            << "OLD.DAT"
                                            << "read-only" << false << failed + "le fichier est en lecture seule";
        QTest::newRow("folder") << "lgp"
                                << "dir.dec"
                                << "folder" << false << failed + "ce n'est pas un fichier ordinaire";
#ifdef Q_OS_LINUX
        QTest::newRow("write cut short")
            << "lgp"
            << "old.dec"
            << "file" << true
            << QStringLiteral(
                   "Le nouveau fichier n'a pas pu être écrit en entier\n\nFichier : %1\nRaison : File too large");
        // Written whole, the new file could not take the place of a file mounted there.
        QTest::newRow("rename refused") << "lgp"
                                        << "old.dec"
                                        << "mounted" << false << failed + "Device or resource busy";
#endif
    }
    void exportFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(QString, existing);
        QFETCH(bool, cutShort);
        QFETCH(QString, message);
        Config::setValue(Config::exportPath, QStringLiteral("/before"));
        auto w = opened(kind);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        const QString file = path(target);
        if (existing == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(file));
        else if (!existing.isEmpty())
            QVERIFY(writeFile(file, "older"));
        if (existing == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        std::unique_ptr<BindMount> mount;
        if (existing == QLatin1String("mounted")) {
            QVERIFY(writeFile(path(QStringLiteral("mounted")), "older"));
            mount = std::make_unique<BindMount>(path(QStringLiteral("mounted")), file);
            if (!mount->isMounted())
                QSKIP("This process may not mount a file.");
        }
        const QString folder = QFileInfo(file).absolutePath();
        const QStringList before = entries(folder);
        m_dialogs->nextPath = file;
        m_dialogs->answers = {QMessageBox::Yes};
        {
#ifdef Q_OS_LINUX
            std::unique_ptr<FileSizeLimit> limit(cutShort ? new FileSizeLimit(64) : nullptr);
            QVERIFY(!limit || limit->isSet());
#endif
            action(w.get(), "actionExport")->trigger();
        }
        if (existing == QLatin1String("file") || existing == QLatin1String("mounted"))
            QVERIFY(m_dialogs->tookReplaceQuestion(QFileInfo(file).fileName()));
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, message.contains(QLatin1String("%1")) ? message.arg(file) : message);
        if (existing.isEmpty())
            QVERIFY(!QFile::exists(file));
        else if (existing != QLatin1String("folder"))
            QCOMPARE(readFile(file), QByteArray("older"));
        QCOMPARE(entries(folder), before);
        QCOMPARE(Config::value(Config::exportPath).toString(), QStringLiteral("/before"));
    }

#ifdef Q_OS_LINUX
    // The sentence of a failed export is that of its own cause, whatever the export before it met: a
    // new file that could not be made, or not renamed over a file mounted there, after one cut short
    // by a full disk (here the file-size limit), and the other way round.
    void exportFailureSaysItsOwnCauseAfterAnother_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("cut short, then not made") << "cut short"
                                                  << "not made";
        QTest::newRow("not made, then cut short") << "not made"
                                                  << "cut short";
        QTest::newRow("cut short, then not renamed") << "cut short"
                                                     << "not renamed";
    }
    void exportFailureSaysItsOwnCauseAfterAnother()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        auto w = opened(QStringLiteral("lgp"));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        QVERIFY(writeFile(path(QStringLiteral("old.dec")), "older"));
        QVERIFY(writeFile(path(QStringLiteral("mounted.dec")), "older"));
        QVERIFY(writeFile(path(QStringLiteral("mounted")), "older"));
        BindMount mount(path(QStringLiteral("mounted")), path(QStringLiteral("mounted.dec")));
        if (!mount.isMounted())
            QSKIP("This process may not mount a file.");
        for (const QString &kind : {first, then}) {
            const QString file = path(kind == QLatin1String("cut short")  ? QStringLiteral("old.dec")
                                      : kind == QLatin1String("not made") ? QStringLiteral("missing/out.dec")
                                                                          : QStringLiteral("mounted.dec"));
            m_dialogs->warnings.clear();
            m_dialogs->answers = {QMessageBox::Yes};
            m_dialogs->nextPath = file;
            m_dialogs->nextFilter = dec;
            {
                std::unique_ptr<FileSizeLimit> limit(kind == QLatin1String("cut short") ? new FileSizeLimit(64)
                                                                                        : nullptr);
                QVERIFY(!limit || limit->isSet());
                action(w.get(), "actionExport")->trigger();
            }
            if (kind != QLatin1String("not made"))
                QVERIFY(m_dialogs->tookReplaceQuestion(QFileInfo(file).fileName()));
            QCOMPARE(m_dialogs->warnings.size(), 1);
            const QString sentence = kind == QLatin1String("cut short")
                                         ? QStringLiteral("Le nouveau fichier n'a pas pu être écrit en entier")
                                         : QStringLiteral("Impossible de créer le nouveau fichier");
            const QString reason = kind == QLatin1String("cut short")  ? QStringLiteral("File too large")
                                   : kind == QLatin1String("not made") ? QStringLiteral("No such file or directory")
                                                                       : QStringLiteral("Device or resource busy");
            QCOMPARE(m_dialogs->warnings.first().text,
                     sentence + QStringLiteral("\n\nFichier : %1\nRaison : %2").arg(file, reason));
        }
        QCOMPARE(readFile(path(QStringLiteral("old.dec"))), QByteArray("older"));
        QCOMPARE(readFile(path(QStringLiteral("mounted.dec"))), QByteArray("older"));
        QVERIFY(!Config::value(Config::exportPath).isValid());
    }
#endif

    // The export stands on the bytes the field was read from: its file gone, or written over by another
    // program since, the field shown exports as it did before, with its edits.
    void exportStandsOnTheBytesReadFirst_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("gone"); // else written over
        QTest::newRow("folder, file gone") << "folder" << true;
        QTest::newRow("folder, file written over") << "folder" << false;
        QTest::newRow("lgp, archive gone") << "lgp" << true;
        QTest::newRow("lgp, archive written over") << "lgp" << false;
    }
    void exportStandsOnTheBytesReadFirst()
    {
        QFETCH(QString, kind);
        QFETCH(bool, gone);
        auto w = opened(kind);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        const QString extension = kind == QLatin1String("lgp") ? QStringLiteral(".dec") : QStringLiteral(".DAT");
        m_dialogs->nextPath = path(QStringLiteral("before") + extension);
        action(w.get(), "actionExport")->trigger();
        const QByteArray before = readFile(path(QStringLiteral("before") + extension));
        QVERIFY(!before.startsWith("<missing>"));

        const QString source =
            kind == QLatin1String("lgp") ? path(QStringLiteral("test.lgp")) : path(QStringLiteral("field/MD1STIN.DAT"));
        if (gone) {
            QVERIFY(QFile::remove(source));
        } else {
            LgpBuilder other;
            other.addEntry("md1stin", pcField(5));
            QVERIFY(writeFile(source, kind == QLatin1String("lgp") ? other.build() : datField(2, "another walkmesh")));
        }
        m_dialogs->nextPath = path(QStringLiteral("after") + extension);
        action(w.get(), "actionExport")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(readFile(path(QStringLiteral("after") + extension)), before);
    }

    // The field shown again after another program wrote other bytes into its entry, of another size
    // or of the same size, exports nothing of them: the message says why, in the archive's words,
    // and no file is made.
    void exportOfBytesChangedSinceReadSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("rewrittenAs");
        QTest::newRow("another size") << QByteArray("rewritten at another size");
        QTest::newRow("the same size") << QByteArray("as cp'd");
    }
    void exportOfBytesChangedSinceReadSaysWhy()
    {
        QFETCH(QByteArray, rewrittenAs);
        const QString file = path(QStringLiteral("test.lgp"));
        const auto lgp = [](const QByteArray &background) {
            LgpBuilder built;
            built.addEntry("md1stin", pcField(2));
            built.addEntry("md1_1", pcField(3, background));
            return built.build();
        };
        QVERIFY(writeFile(file, lgp("as read")));
        auto w = window(m_dialogs);
        w->ouvrir(file, false);
        QVERIFY(show(w.get(), QStringLiteral("md1_1")));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        QVERIFY(otherProgramWrites(file, lgp(rewrittenAs), false));
        QVERIFY(show(w.get(), QStringLiteral("md1_1")));
        QCOMPARE(groupsOf(w.get()), 3);
        m_dialogs->warnings.clear();

        m_dialogs->nextPath = path(QStringLiteral("out.dec"));
        m_dialogs->nextFilter = dec;
        action(w.get(), "actionExport")->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, SaveMessages::entryChangedWhenRead(QStringLiteral("md1_1"), file));
        QVERIFY(!QFile::exists(path(QStringLiteral("out.dec"))));
        QVERIFY(!Config::value(Config::exportPath).isValid());
    }

    // Exported under the name the dialog offers, which has no extension, the file gets the one of the
    // kind picked, and imports back under that name.
    void exportOfferedNameImportsBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("dec") << "lgp" << dec << "md1stin.dec";
        QTest::newRow("lzs") << "lgp" << lzs << "md1stin.lzs";
        QTest::newRow("dat") << "folder" << dat << "MD1STIN.DAT";
    }
    void exportOfferedNameImportsBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        const QString out = path(QStringLiteral("out"));
        QDir().mkpath(out);
        Config::setValue(Config::exportPath, out);
        auto w = opened(kind);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        // Confirmed as offered.
        const QString offered = out + QLatin1Char('/') + written.section(QLatin1Char('.'), 0, 0);
        m_dialogs->nextPath = offered;
        m_dialogs->nextFilter = filter;
        action(w.get(), "actionExport")->trigger();
        QCOMPARE(m_dialogs->dirs.last(), offered);
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(entries(out), QStringList{written});

        // Into md1_1 (3 groups): the import reads the file as the kind it was written as.
        QVERIFY(show(w.get(), QStringLiteral("md1_1")));
        m_dialogs->nextPath = out + QLatin1Char('/') + written;
        m_dialogs->nextFilter = filter;
        ImportAnswer answer(0x01);
        action(w.get(), "actionImport")->trigger();
        QCOMPARE(answer.count, 1);
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(groupsOf(w.get()), 2);
    }

    // The completed name was never shown in the dialog: a file already there is replaced only once the
    // user agrees.
    void exportAsksBeforeReplacingCompletedName_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("kept") << int(QMessageBox::No);
        QTest::newRow("replaced") << int(QMessageBox::Yes);
    }
    void exportAsksBeforeReplacingCompletedName()
    {
        QFETCH(int, answer);
        auto w = opened(QStringLiteral("lgp"));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        const QString there = path(QStringLiteral("md1stin.lzs"));
        writeFile(there, "older");
        m_dialogs->answers = {QMessageBox::StandardButton(answer)};
        m_dialogs->nextPath = path(QStringLiteral("md1stin"));
        m_dialogs->nextFilter = lzs;
        action(w.get(), "actionExport")->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Exporter le fichier courant"));
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Le fichier md1stin.lzs existe déjà.\nVoulez-vous le remplacer ?"));
        const QByteArray bytes = readFile(there);
        if (answer == QMessageBox::Yes) {
            QCOMPARE(FieldFileBuilder::u32(bytes, 0) + 4, quint32(bytes.size()));
            QCOMPARE(Config::value(Config::exportPath).toString(), m_env.dir());
        } else {
            QCOMPARE(bytes, QByteArray("older"));
            QVERIFY(!Config::value(Config::exportPath).isValid());
        }
        QVERIFY(!QFile::exists(path(QStringLiteral("md1stin"))));
    }

    // An export never replaces another file of the open source, under any spelling: the archive, the
    // disc image, another field's DAT file, a background. The field's own DAT file may be replaced.
    void exportOntoSourceRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("refused");
        QTest::newRow("lgp archive") << "lgp"
                                     << "test.lgp" << dec << "test.lgp" << true;
        QTest::newRow("lgp archive, other spelling") << "lgp"
                                                     << "field/../test.lgp" << lzs << "test.lgp" << true;
        QTest::newRow("other field's DAT") << "folder"
                                           << "field/MD1_1.DAT" << dat << "field/MD1_1.DAT" << true;
        QTest::newRow("other field's DAT, other spelling") << "folder"
                                                           << "field/./MD1_1.DAT" << dat << "field/MD1_1.DAT" << true;
        QTest::newRow("other field's DAT, extension added") << "folder"
                                                            << "field/MD1_1" << dat << "field/MD1_1.DAT" << true;
        QTest::newRow("own background") << "folder"
                                        << "field/MD1STIN.MIM" << dat << "field/MD1STIN.MIM" << true;
        QTest::newRow("other field's background") << "folder"
                                                  << "field/MD1_1.MIM" << dat << "field/MD1_1.MIM" << true;
        QTest::newRow("own DAT, other spelling") << "folder"
                                                 << "field/./MD1STIN.DAT" << dat << "field/MD1STIN.DAT" << false;
        QTest::newRow("other file of the folder") << "folder"
                                                  << "field/notes.txt" << dat << "field/notes.txt" << false;
        QTest::newRow("disc image") << "disc"
                                    << "disc.iso" << dat << "disc.iso" << true;
        QTest::newRow("DAT file itself") << "dat"
                                         << "single/MD1STIN.DAT" << dat << "single/MD1STIN.DAT" << false;
        QTest::newRow("DAT file's background") << "dat"
                                               << "single/MD1STIN.MIM" << dat << "single/MD1STIN.MIM" << true;
#ifdef Q_OS_UNIX
        QTest::newRow("link to the archive") << "lgp"
                                             << "link.dec" << dec << "test.lgp" << true;
        QTest::newRow("link to another field's DAT") << "folder"
                                                     << "link.DAT" << dat << "field/MD1_1.DAT" << true;
#endif
    }
    void exportOntoSourceRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(bool, refused);
        const QByteArray background("background");
        std::unique_ptr<Window> w;
        if (kind == QLatin1String("disc")) {
            QVERIFY(writeFile(path(QStringLiteral("disc.iso")), discImage({{"MD1STIN.DAT;1", datField(2)}})));
            w = window(m_dialogs);
            w->ouvrir(path(QStringLiteral("disc.iso")), false);
        } else if (kind == QLatin1String("dat")) {
            QDir().mkpath(path(QStringLiteral("single")));
            QVERIFY(writeFile(path(QStringLiteral("single/MD1STIN.DAT")), datField(2)));
            QVERIFY(writeFile(path(QStringLiteral("single/MD1STIN.MIM")), background));
            w = window(m_dialogs);
            w->ouvrir(path(QStringLiteral("single/MD1STIN.DAT")), false);
        } else {
            w = opened(kind);
            QDir().mkpath(path(QStringLiteral("field")));
            if (kind == QLatin1String("folder")) {
                QVERIFY(writeFile(path(QStringLiteral("field/MD1STIN.MIM")), background));
                QVERIFY(writeFile(path(QStringLiteral("field/MD1_1.MIM")), background));
                QVERIFY(writeFile(path(QStringLiteral("field/notes.txt")), "notes"));
            }
        }
        if (typed.startsWith(QLatin1String("link.")))
            QVERIFY(QFile::link(path(written), path(typed)));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        const QString folder = QFileInfo(path(written)).absolutePath();
        const QByteArray before = readFile(path(written));
        const QStringList files = entries(folder);
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = path(typed);
        m_dialogs->nextFilter = filter;
        action(w.get(), "actionExport")->trigger();
        // A file there that may be replaced is replaced once the user agrees; a file of the source is
        // refused before anything is asked.
        if (!refused)
            QVERIFY2(m_dialogs->tookReplaceQuestion(QFileInfo(path(written)).fileName()),
                     qPrintable(m_dialogs->warnings.value(0).text));
        if (refused) {
            QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("exporter")),
                     qPrintable(m_dialogs->warnings.value(0).text));
            QCOMPARE(readFile(path(written)), before);
            QCOMPARE(entries(folder), files);
            QVERIFY(!Config::value(Config::exportPath).isValid());
        } else {
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            QVERIFY(readFile(path(written)) != before);
            QVERIFY(Config::value(Config::exportPath).isValid());
        }
        // The field's source still reads whole.
        QVERIFY(w->getFieldArchive()->getFieldData(w->getField(), false).size() > 4);
    }

    // In a folder whose files are in lower case, the export offers the field's own file under its own
    // name, and never writes a second file that the folder would list or read as one of its own
    // (a twin in another case of a DAT file or a background, a link to one): it is refused before
    // anything is asked, and the folder lists the same fields afterwards.
    void exportKeepsTheFolderNames_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the name offered, as offered
        QTest::addColumn<QString>("link");  // "hard" or "symbolic": `typed` is made a link to the field's file
        QTest::addColumn<bool>("refused");
        QTest::newRow("name offered") << QString() << QString() << false;
        QTest::newRow("own DAT") << "field/md1stin.dat" << QString() << false;
        QTest::newRow("own DAT in upper case") << "field/MD1STIN.DAT" << QString() << true;
        QTest::newRow("own name in upper case, extension added") << "field/MD1STIN" << QString() << true;
        QTest::newRow("other field's DAT in upper case") << "field/MD1_1.DAT" << QString() << true;
        QTest::newRow("other field's DAT, extension added") << "field/md1_1" << QString() << true;
        QTest::newRow("background in upper case") << "field/MD1STIN.MIM" << QString() << true;
        QTest::newRow("background another field would read") << "field/MD1_1.MIM" << QString() << true;
#ifdef Q_OS_UNIX
        QTest::newRow("hard link to own DAT") << "out/hard.DAT"
                                              << "hard" << true;
        QTest::newRow("symbolic link to own DAT") << "out/link.DAT"
                                                  << "symbolic" << true;
#endif
#ifdef Q_OS_LINUX
        // The folder mounted on another path is the same folder.
        QTest::newRow("own DAT, folder mounted elsewhere") << "bound/md1stin.dat"
                                                           << "bind" << false;
        QTest::newRow("own DAT in upper case, folder mounted elsewhere") << "bound/MD1STIN.DAT"
                                                                         << "bind" << true;
        QTest::newRow("background in another case, folder mounted elsewhere") << "bound/md1stin.MIM"
                                                                              << "bind" << true;
        QTest::newRow("other field's DAT, folder mounted elsewhere") << "bound/md1_1.dat"
                                                                     << "bind" << true;
#endif
    }
    void exportKeepsTheFolderNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, link);
        QFETCH(bool, refused);
        const QString folder = path(QStringLiteral("field"));
        QVERIFY(writeLowerCaseFolder(folder));
        QDir().mkpath(path(QStringLiteral("out")));
        const QString own = folder + QStringLiteral("/md1stin.dat");
        std::unique_ptr<BindMount> mount;
        if (link == QLatin1String("hard")) {
            QVERIFY(hardLink(own, path(typed)));
        } else if (link == QLatin1String("symbolic")) {
            QVERIFY(QFile::link(own, path(typed)));
        } else if (link == QLatin1String("bind")) {
            mount = std::make_unique<BindMount>(folder, path(QStringLiteral("bound")));
            if (!mount->isMounted())
                QSKIP("This process may not mount a folder.");
        }
        auto w = window(m_dialogs);
        w->ouvrir(folder, true);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        const QStringList files = entries(folder);
        const QByteArray before = readFile(own);

        // Taken as offered, the name completed is the field's own file, which is replaced once the
        // user agrees; so is that file under its own name.
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = typed.isEmpty() ? folder + QStringLiteral("/md1stin") : path(typed);
        m_dialogs->nextFilter = dat;
        action(w.get(), "actionExport")->trigger();
        QCOMPARE(entries(folder), files);
        if (!refused)
            QVERIFY2(m_dialogs->tookReplaceQuestion(QStringLiteral("md1stin.dat")),
                     qPrintable(m_dialogs->warnings.value(0).text));
        if (refused) {
            QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("exporter")),
                     qPrintable(m_dialogs->warnings.value(0).text));
            QCOMPARE(readFile(own), before);
            QVERIFY(!Config::value(Config::exportPath).isValid());
        } else {
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            Field reread(QStringLiteral("md1stin"));
            QCOMPARE(int(reread.openDat(readFile(own))), 0);
            QCOMPARE(reread.grpScripts.size(), 1);
        }
        if (link == QLatin1String("hard") || link == QLatin1String("symbolic"))
            QCOMPARE(readFile(path(typed)), before);
        QVERIFY(w->getField()->isModified());
        QCOMPARE(m_dialogs->dirs.last(), folder + QStringLiteral("/md1stin"));

        // The folder still lists its two fields, once each.
        QList<FieldListRow> rows;
        QVERIFY(listed(folder, true, rows));
        QCOMPARE(rows.size(), 2);
    }

    // A field exported onto its own DAT file, in a folder or as the single DAT file open: the file
    // holds the rebuilt field, which stays modified. In a folder, a copy of the file put back in its
    // place (another inode, the same bytes) is still the field's own.
    void exportOntoOwnFile_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("copyPutBack");
        QTest::newRow("folder") << true << false;
        QTest::newRow("folder, a copy of its file put back") << true << true;
        QTest::newRow("single DAT file") << false << false;
    }
    void exportOntoOwnFile()
    {
        QFETCH(bool, folder);
        QFETCH(bool, copyPutBack);
        std::unique_ptr<Window> w;
        QString own;
        if (folder) {
            w = opened(QStringLiteral("folder"));
            own = path(QStringLiteral("field/MD1STIN.DAT"));
        } else {
            own = path(QStringLiteral("MD1STIN.DAT"));
            QVERIFY(writeFile(own, datField(2)));
            w = window(m_dialogs);
            w->ouvrir(own, false);
        }
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        if (copyPutBack) {
            // Made beside it first, the copy cannot get the file's inode back.
            const QString copy = own + QStringLiteral(".copy");
            QVERIFY(writeFile(copy, readFile(own)));
            QCOMPARE(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(own).constData()), 0);
        }
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        action(w.get(), "actionExport")->trigger();
        QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(w->getField()->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());

        Field reread(QStringLiteral("md1stin"));
        QCOMPARE(int(reread.openDat(readFile(own))), 0);
        QCOMPARE(reread.grpScripts.size(), 1);

        // The file exported is the field's own from now on: the save goes there.
        w->getField()->setAuthor(QStringLiteral("autre"));
        action(w.get(), "actionSave")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(!w->getField()->isModified());
        Field saved(QStringLiteral("md1stin"));
        QCOMPARE(int(saved.openDat(readFile(own))), 0);
        QCOMPARE(saved.getAuthor(), QStringLiteral("autre"));
    }

    // Exported onto its own DAT file, the field's texts stand where the export put them: at the next
    // save an untouched text keeps what the game read of it, on past the script section included.
    void exportOntoOwnFileKeepsWhatTheGameReads_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("single DAT file") << false;
    }
    void exportOntoOwnFileKeepsWhatTheGameReads()
    {
        QFETCH(bool, folder);
        // The last text has no end mark: the game reads it on into the walkmesh.
        const QByteArray container = FieldFixtures::datContainer(
            FieldFixtures::sectionWithTextArea(FieldFixtures::textArea({6, 8}, QByteArray::fromHex("21ff2223"))));
        const QList<QByteArray> read = FieldFixtures::gameReading(container, 28);
        QVERIFY(read.last() != QByteArray::fromHex("2223"));
        const auto readInFile = [](const QString &file) {
            return FieldFixtures::gameReading(LZS::decompressAll(readFile(file).mid(4)), 28);
        };
        std::unique_ptr<Window> w;
        QString own;
        if (folder) {
            own = path(QStringLiteral("field/MD1STIN.DAT"));
            QVERIFY(QDir().mkpath(path(QStringLiteral("field"))));
            QVERIFY(writeFile(own, FieldFixtures::storedOf(container)));
            QVERIFY(writeFile(path(QStringLiteral("field/MD1_1.DAT")), datField(3)));
            w = window(m_dialogs);
            w->ouvrir(path(QStringLiteral("field")), true);
        } else {
            own = path(QStringLiteral("MD1STIN.DAT"));
            QVERIFY(writeFile(own, FieldFixtures::storedOf(container)));
            w = window(m_dialogs);
            w->ouvrir(own, false);
        }
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        Field *field = w->getField();
        QCOMPARE(field->getNbTexts(), 2);

        // The first text goes: the export holds the last one alone, still read on as before.
        field->deleteText(0);
        w->activerSave(true);
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        action(w.get(), "actionExport")->trigger();
        QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(readInFile(own), QList<QByteArray>{read.last()});

        // A text inserted before it, then a save: the text exported is the untouched one.
        QVERIFY(field->insertText(0));
        w->activerSave(true);
        action(w.get(), "actionSave")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(!field->isModified());
        QCOMPARE(readInFile(own), (QList<QByteArray>{QByteArray(), read.last()}));
    }

#ifdef Q_OS_UNIX
    // The field's own file replaced, while the folder is open, by a link to another field's file is
    // no longer the field's: an export onto its name is refused and neither file is written.
    void exportOntoOwnFileReplacedByALink()
    {
        auto w = opened(QStringLiteral("folder"));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        const QString own = path(QStringLiteral("field/MD1STIN.DAT"));
        const QString other = path(QStringLiteral("field/MD1_1.DAT"));
        QVERIFY(QFile::remove(own));
        QVERIFY(QFile::link(other, own));
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        action(w.get(), "actionExport")->trigger();
        QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("exporter")),
                 qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(readFile(other), datField(3));
        QVERIFY(QFileInfo(own).isSymLink());
        QCOMPARE(entries(path(QStringLiteral("field"))), QStringList({"MD1STIN.DAT", "MD1_1.DAT"}));
    }

    // The field's own file replaced, while the folder is open, by a link to a file outside it that
    // holds the same bytes (a copy): a link is no plain file of the folder, whatever the file it
    // leads to holds. An export onto the field's name is refused, and nothing is written through
    // the link.
    void exportOntoOwnNameLinkedToACopyRefused()
    {
        auto w = opened(QStringLiteral("folder"));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        const QString own = path(QStringLiteral("field/MD1STIN.DAT"));
        const QString copy = path(QStringLiteral("copy.DAT"));
        const QByteArray read = readFile(own);
        QVERIFY(writeFile(copy, read));
        QVERIFY(replaceByLink(own, copy));
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        m_dialogs->nextFilter = dat;
        action(w.get(), "actionExport")->trigger();
        QCOMPARE(readFile(copy), read);
        QVERIFY(QFileInfo(own).isSymLink());
        QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("exporter")),
                 qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(entries(path(QStringLiteral("field"))), QStringList({"MD1STIN.DAT", "MD1_1.DAT"}));
        QVERIFY(w->getField()->isModified());
    }

    // The field's own name in its folder, or the single DAT file open, holding a plain file of other
    // bytes (another program wrote another field there, over the file in place or as a new file,
    // before the export or while the question whether to replace it is open) is no longer the
    // field's own file: whatever its inode, the export is refused as onto a file of the open source,
    // and nothing is written.
    void exportOntoOwnNameHoldingOtherBytesRefused_data()
    {
        QTest::addColumn<bool>("folder");    // else the single DAT file
        QTest::addColumn<bool>("madeAgain"); // else written over in place
        QTest::addColumn<bool>("meanwhile"); // while the question is open, else before the export
        for (const bool folder : {true, false}) {
            const char *source = folder ? "folder" : "single DAT file";
            QTest::addRow("%s, written over in place", source) << folder << false << false;
            QTest::addRow("%s, made again", source) << folder << true << false;
            QTest::addRow("%s, written over in place while asked", source) << folder << false << true;
            QTest::addRow("%s, made again while asked", source) << folder << true << true;
        }
    }
    void exportOntoOwnNameHoldingOtherBytesRefused()
    {
        QFETCH(bool, folder);
        QFETCH(bool, madeAgain);
        QFETCH(bool, meanwhile);
        std::unique_ptr<Window> w;
        QString own;
        if (folder) {
            w = opened(QStringLiteral("folder"));
            own = path(QStringLiteral("field/MD1STIN.DAT"));
        } else {
            own = path(QStringLiteral("MD1STIN.DAT"));
            QVERIFY(writeFile(own, datField(2)));
            w = window(m_dialogs);
            w->ouvrir(own, false);
        }
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        const QString place = QFileInfo(own).absolutePath();
        const QStringList files = entries(place);
        const QByteArray other = datField(2, "another field's walkmesh");
        const FileEntry listedEntry = FileEntry::at(own);
        const auto change = [&] {
            if (madeAgain) {
                // Made beside it first, the new file cannot get the listed file's inode back.
                QVERIFY(writeFile(own + QStringLiteral(".new"), other));
                QCOMPARE(std::rename(QFile::encodeName(own + QStringLiteral(".new")).constData(),
                                     QFile::encodeName(own).constData()),
                         0);
                QVERIFY(!FileEntry::at(own).isSameFile(listedEntry));
            } else {
                QVERIFY(writeFile(own, other));
                QVERIFY(FileEntry::at(own).isSameFile(listedEntry));
            }
        };
        if (meanwhile)
            m_dialogs->whileAsked = change;
        else
            change();
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        m_dialogs->nextFilter = dat;
        action(w.get(), "actionExport")->trigger();
        if (meanwhile)
            QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("exporter")),
                 qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(readFile(own), other);
        QCOMPARE(entries(place), files);
        QVERIFY(!Config::value(Config::exportPath).isValid());
        QVERIFY(w->getField()->isModified());
    }

    // While the question whether to replace the file is open, the name chosen becomes a link to
    // another field's DAT file (a file there, the field's own among them, replaced by one; a link
    // there made to lead to it). Agreed to, the export is refused as that file would have been, and
    // nothing is written through the link.
    void exportRefusedWhenTheNameLeadsToTheSourceMeanwhile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("linkedTo"); // what the name leads to before the question; empty: a file
        QTest::newRow("file replaced by a link") << "out/OLD.DAT" << QString();
        QTest::newRow("link made to lead there") << "out/LINK.DAT"
                                                 << "out/OLD.DAT";
        QTest::newRow("own DAT replaced by a link") << "field/MD1STIN.DAT" << QString();
    }
    void exportRefusedWhenTheNameLeadsToTheSourceMeanwhile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, linkedTo);
        QDir().mkpath(path(QStringLiteral("out")));
        QVERIFY(writeFile(path(QStringLiteral("out/OLD.DAT")), "older"));
        if (!linkedTo.isEmpty())
            QVERIFY(QFile::link(path(linkedTo), path(typed)));
        auto w = opened(QStringLiteral("folder"));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        const QString file = path(typed);
        const QString other = path(QStringLiteral("field/MD1_1.DAT"));
        m_dialogs->whileAsked = [&] { QVERIFY(replaceByLink(file, other)); };
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = file;
        m_dialogs->nextFilter = dat;
        action(w.get(), "actionExport")->trigger();
        QVERIFY(m_dialogs->tookReplaceQuestion(QFileInfo(file).fileName()));
        QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("exporter")),
                 qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(readFile(other), datField(3));
        QCOMPARE(QFileInfo(file).symLinkTarget(), other);
        if (!linkedTo.isEmpty())
            QCOMPARE(readFile(path(linkedTo)), QByteArray("older"));
        QVERIFY(!Config::value(Config::exportPath).isValid());
        QVERIFY(w->getField()->isModified());
    }

    // A name that is a link leading to no file is never written through: the export would make a
    // file wherever the link points, a name the folder would then read as one of its files or any
    // other. Chosen so, it is refused before anything is asked; become so while the question whether
    // to replace the file is open, it is refused once that is answered. One that leads to a file of
    // the source, however many links lead there, is refused as such.
    void exportRefusedOntoALinkToNoFile_data()
    {
        QTest::addColumn<QString>("linkTo"); // where the link leads, under the test's folder
        QTest::addColumn<bool>("chain");     // through 100 links, each to the next
        QTest::addColumn<bool>("meanwhile"); // the name becomes the link while asked, else it is one
        QTest::addColumn<bool>("ofSource");  // refused as a file of the source, else as no plain file
        for (const bool meanwhile : {true, false}) {
            const char *when = meanwhile ? "while asked" : "chosen";
            QTest::addRow("%s, background a field does not have yet", when)
                << "field/MD1_1.MIM" << false << meanwhile << true;
            QTest::addRow("%s, twin of another field's DAT yet to be", when)
                << "field/md1_1.dat" << false << meanwhile << true;
            QTest::addRow("%s, new DAT file of the folder", when) << "field/NEW.DAT" << false << meanwhile << false;
            QTest::addRow("%s, new file elsewhere", when) << "out/NEW.DAT" << false << meanwhile << false;
            QTest::addRow("%s, long chain of links to another field's DAT", when)
                << "field/MD1_1.DAT" << true << meanwhile << true;
            QTest::addRow("%s, long chain of links to a new file", when) << "out/NEW.DAT" << true << meanwhile << false;
        }
    }
    void exportRefusedOntoALinkToNoFile()
    {
        QFETCH(QString, linkTo);
        QFETCH(bool, chain);
        QFETCH(bool, meanwhile);
        QFETCH(bool, ofSource);
        auto w = opened(QStringLiteral("folder"));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        delete w->getField()->grpScripts.takeLast();
        w->activerSave(true);
        QDir().mkpath(path(QStringLiteral("out")));
        const QString file = path(QStringLiteral("out/OLD.DAT"));
        const QString end = path(linkTo);
        const bool existed = QFileInfo::exists(end);
        const QByteArray endBytes = readFile(end);
        // The link the name becomes: straight to the end, or to the first of a chain of links.
        QString link = end;
        if (chain) {
            for (int i = 100; i > 0; --i) {
                const QString next = path(QStringLiteral("out/chain.%1").arg(i));
                QVERIFY(QFile::link(link, next));
                link = next;
            }
        }
        const QStringList folderFiles = entries(path(QStringLiteral("field")));
        if (meanwhile) {
            QVERIFY(writeFile(file, "older"));
            m_dialogs->whileAsked = [&] { QVERIFY(replaceByLink(file, link)); };
        } else {
            QVERIFY(QFile::link(link, file));
        }
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = file;
        m_dialogs->nextFilter = dat;
        action(w.get(), "actionExport")->trigger();
        if (meanwhile)
            QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("OLD.DAT")));
        if (ofSource) {
            QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("exporter")),
                     qPrintable(m_dialogs->warnings.value(0).text));
        } else {
            QCOMPARE(m_dialogs->warnings.size(), 1);
            QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
            QCOMPARE(m_dialogs->warnings.first().text,
                     QStringLiteral("Impossible de créer le nouveau fichier\n\nFichier : %1\nRaison : ce n'est pas un "
                                    "fichier ordinaire")
                         .arg(file));
        }
        // Nothing was made, nor written, through the link, which is still there.
        QCOMPARE(QFileInfo::exists(end), existed);
        QCOMPARE(readFile(end), endBytes);
        QCOMPARE(QFileInfo(file).symLinkTarget(), link);
        QCOMPARE(entries(path(QStringLiteral("field"))), folderFiles);
        QVERIFY(!Config::value(Config::exportPath).isValid());
        QVERIFY(w->getField()->isModified());
    }
#endif

    // The import dialog's model-list box by source and filter; the file is read by its name alone.
    void importModelsBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("lgp, dec") << "lgp" << dec << true << true;
        QTest::newRow("lgp, lzs") << "lgp" << lzs << true << true;
        QTest::newRow("lgp, dat") << "lgp" << dat << false << false;
        QTest::newRow("folder, dec") << "folder" << dec << true << false;
        QTest::newRow("folder, dat") << "folder" << dat << false << true;
    }
    void importModelsBox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        auto w = opened(kind);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        m_dialogs->nextPath = path(QStringLiteral("x.dec"));
        m_dialogs->nextFilter = filter;
        ImportAnswer answer(-1, false);
        action(w.get(), "actionImport")->trigger();
        QCOMPARE(m_dialogs->captions.last(), QStringLiteral("Importer un fichier"));
        QCOMPARE(m_dialogs->filters.last(), dec + ";;" + lzs + ";;" + dat);
        QCOMPARE(m_dialogs->dirs.last(), kind == QLatin1String("lgp") ? path(QStringLiteral("md1stin"))
                                                                      : path(QStringLiteral("field/MD1STIN")));
        QCOMPARE(answer.count, 1);
        QCOMPARE(answer.modelsVisible, visible);
        QCOMPARE(answer.modelsEnabled, enabled);
        QCOMPARE(answer.modelsChecked, enabled);
    }

    // Cancelling either dialog, or choosing nothing that applies to the file, changes nothing.
    void importNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("ticks"); // -2: the file dialog is cancelled
        QTest::addColumn<bool>("accept");
        QTest::newRow("file dialog cancelled") << "lgp"
                                               << "x.dec" << -2 << true;
        QTest::newRow("import dialog cancelled") << "lgp"
                                                 << "x.dec" << -1 << false;
        QTest::newRow("nothing ticked") << "lgp"
                                        << "x.dec" << 0 << true;
        QTest::newRow("models from a DAT file") << "folder"
                                                << "x.DAT" << 0x10 << true;
        QTest::newRow("models into a DAT field") << "folder"
                                                 << "x.dec" << 0x10 << true;
    }
    void importNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(int, ticks);
        QFETCH(bool, accept);
        auto w = opened(kind);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        addRecord(w.get(), 0);
        const QString source = path(file);
        writeFile(source, kind == QLatin1String("lgp") ? LZS::decompressAll(pcField(5).mid(4)) : datField(5));
        m_dialogs->nextPath = ticks == -2 ? QString() : source;
        m_dialogs->nextFilter = file.endsWith(QLatin1String(".DAT")) ? dat : dec;
        ImportAnswer answer(ticks, accept);
        action(w.get(), "actionImport")->trigger();
        QCOMPARE(answer.count, ticks == -2 ? 0 : 1);
        QCOMPARE(groupsOf(w.get()), 2);
        QVERIFY(!w->getField()->isModified());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QCOMPARE(w->getUndoStack().size(), 1);
        QVERIFY(!Config::value(Config::importPath).isValid());
        QVERIFY(m_dialogs->warnings.isEmpty());
    }

    // A successful import marks the field, drops its history (not the other fields') and remembers
    // the folder; a PC file goes into a PlayStation field too.
    void importSucceeds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("dec into lgp") << "lgp"
                                      << "in.dec";
        QTest::newRow("lzs into lgp") << "lgp"
                                      << "in.lzs";
        QTest::newRow("dec into folder") << "folder"
                                         << "in.dec";
        QTest::newRow("DAT into lgp") << "lgp"
                                      << "in.DAT";
    }
    void importSucceeds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        auto w = opened(kind);
        const QString source = path(QStringLiteral("from/")) + file;
        QDir().mkpath(path(QStringLiteral("from")));
        QByteArray bytes = file.endsWith(QLatin1String(".DAT")) ? datField(5) : pcField(5);
        if (file.endsWith(QLatin1String(".dec")))
            bytes = LZS::decompressAll(bytes.mid(4));
        writeFile(source, bytes);

        // One record of another field, two of this one.
        QVERIFY(show(w.get(), QStringLiteral("md1_1")));
        addRecord(w.get(), 0);
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        addRecord(w.get(), 0);
        addRecord(w.get(), 1);
        QVERIFY(QMetaObject::invokeMethod(w.get(), "undo"));
        QCOMPARE(w->getRedoStack().size(), 1);
        const int other = w->getUndoStack().first().fileID;

        // The text manager shows the field's texts while they are replaced.
        w->textManager();
        QVERIFY(w->getTextManager());

        m_dialogs->nextPath = source;
        m_dialogs->nextFilter = file.endsWith(QLatin1String(".DAT")) ? dat : dec;
        ImportAnswer answer(0x01);
        action(w.get(), "actionImport")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(groupsOf(w.get()), 5);
        QCOMPARE(w->getGrpScriptList()->topLevelItemCount(), 5);
        QVERIFY(w->getField()->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
        QCOMPARE(row(w.get(), QStringLiteral("md1stin"))->foreground(0).color(), QColor(209, 29, 29));
        QCOMPARE(w->getUndoStack().size(), 1);
        QCOMPARE(w->getUndoStack().first().fileID, other);
        QVERIFY(w->getRedoStack().isEmpty());
        QVERIFY(enabledWhenShown(action(w.get(), "actionUndo")));
        QVERIFY(!enabledWhenShown(action(w.get(), "actionRedo")));
        QCOMPARE(Config::value(Config::importPath).toString(), path(QStringLiteral("from")));
    }

    // A failed import shows its message and leaves the field, its marks and the history as they were.
    void importFails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("message");
        const QByteArray decompressed = LZS::decompressAll(pcField(5).mid(4));
        QByteArray tooLarge = decompressed;
        tooLarge.append(QByteArray(10000001 - decompressed.size(), '\0'));
        QByteArray offByOne = pcField(5);
        FieldFileBuilder::setU32(offByOne, 0, FieldFileBuilder::u32(offByOne, 0) + 1);
        QTest::newRow("10,000,001 bytes") << "big.dec" << tooLarge << 0x01 << "L'archive Lgp est inaccessible";
        QTest::newRow("10,000,001 bytes, walkmesh alone")
            << "big.dec" << tooLarge << 0x08 << "L'archive Lgp est inaccessible";
        QTest::newRow("size header off by one") << "bad.lzs" << offByOne << 0x01 << "Erreur de réouverture du fichier";
        // The scripts read, the encounter section is not there: nothing is taken.
        QTest::newRow("section missing") << "in.dec" << decompressed << 0x21 << "Erreur lors de l'ouverture du fichier";
        QTest::newRow("section missing, scripts kept")
            << "in.dec" << decompressed << 0x20 << "Erreur lors de l'ouverture du fichier";
        QTest::newRow("damaged scripts") << "bad.dec" << decompressed.left(60) << 0x01
                                         << "Erreur lors de l'ouverture du fichier";
    }
    void importFails()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, ticks);
        QFETCH(QString, message);
        auto w = opened(QStringLiteral("lgp"));
        QVERIFY(show(w.get(), QStringLiteral("md1stin")));
        addRecord(w.get(), 0);
        const int scripts = w->getScriptList()->count();
        QVERIFY(scripts > 0);
        writeFile(path(file), bytes);
        m_dialogs->nextPath = path(file);
        ImportAnswer answer(ticks);
        action(w.get(), "actionImport")->trigger();
        // Without the scripts chosen the panes never let go: the group and its scripts stay shown.
        if (!(ticks & 0x01)) {
            QCOMPARE(w->getGrpScriptList()->selectedID(), 0);
            QCOMPARE(w->getScriptList()->count(), scripts);
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, message);
        QCOMPARE(groupsOf(w.get()), 2);
        QCOMPARE(w->getGrpScriptList()->topLevelItemCount(), 2);
        QVERIFY(!w->getField()->isModified());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QCOMPARE(w->getUndoStack().size(), 1);
        QVERIFY(!Config::value(Config::importPath).isValid());
    }
};

QTEST_MAIN(tst_WindowExport)
#include "tst_WindowExport.moc"
