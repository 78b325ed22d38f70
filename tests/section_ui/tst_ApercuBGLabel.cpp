/*
 * Checks the label that shows a background and exports it: a press on the icon in its top left
 * corner opens a save dialog, and the picture goes to the chosen file. Each test gets a new 64 x
 * 48 red label and its own configuration. Answering objects, which must exist before the press is
 * sent, reply to the file dialog and message boxes and record their number, titles and texts.
 * Tests then compare the files on disk and the remembered folder, Config::saveBGPath, with what
 * they were. Much of this concerns refusals, which must leave both untouched.
 */
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "section_ui/ApercuBGLabel.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/FieldFileBuilder.h"
#include "support/FileDialogAnswer.h"
#include "support/FileSizeLimit.h"
#include "support/LinkedMeanwhile.h"
#include "support/MessageBoxAnswer.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void press(QWidget *widget, Qt::MouseButton button, QPoint pos)
{
    // The button is given twice: as the cause of the event and among the buttons held, which
    // include it during a press.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// init() rebuilds the configuration and the label for each data row, so a folder remembered by one
// row is unknown to the next.
class tst_ApercuBGLabel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_appDir = std::make_unique<TempAppDir>();
        Config::set();
        // The label is handed a pointer to the name, not a copy, so the name has to outlive it;
        // m_name, a member, does.
        m_label = std::make_unique<ApercuBGLabel>(&m_name);
        QPixmap pixmap(64, 48);
        pixmap.fill(Qt::red);
        m_label->setPixmap(pixmap);
        // Larger than the 32 x 32 icon area both ways, which leaves a strip on the right and one
        // below where hoverIcon() can check that nothing changes.
        m_label->resize(64, 48);
    }
    void cleanup()
    {
        // Undoes init() in reverse: the label goes while the configuration still exists, and the
        // configuration while its folder does.
        m_label.reset();
        Config::remove();
        m_appDir.reset();
    }

    void hoverIcon()
    {
        const QImage plain = m_label->grab().toImage();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // Sent by hand, so the result does not depend on where the real pointer is.
        QApplication::sendEvent(m_label.get(), &enter);
        QVERIFY(m_label->isHovered());
        const QImage hovered = m_label->grab().toImage();
        QVERIFY(plain.copy(0, 0, 32, 32) != hovered.copy(0, 0, 32, 32));
        // This strip and the one below cover all of the label outside the icon area: columns 32 to
        // 63, then rows 32 to 47.
        QCOMPARE(plain.copy(32, 0, 32, 48), hovered.copy(32, 0, 32, 48));
        QCOMPARE(plain.copy(0, 32, 64, 16), hovered.copy(0, 32, 64, 16));

        // A disabled label shows no icon.
        m_label->setEnabled(false);
        // Taken while the label is still hovered. After the leave event the picture must be the
        // same, which shows that hovering adds nothing to a disabled label.
        const QImage disabledPlain = m_label->grab().toImage();
        QVERIFY(m_label->isHovered());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_label.get(), &leave);
        QCOMPARE(m_label->grab().toImage(), disabledPlain);
        m_label->setEnabled(true);
        QVERIFY(!m_label->isHovered());
        QCOMPARE(m_label->grab().toImage(), plain);
        // The other order of events: entered while enabled, so with the icon due, and disabled
        // only afterwards.
        QApplication::sendEvent(m_label.get(), &enter);
        m_label->setEnabled(false);
        QCOMPARE(m_label->grab().toImage(), disabledPlain);
    }

    void pressesOutsideTheIcon_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("pos");
        // The icon takes coordinates 0 to 31, so 32 is the first one outside on either axis. The
        // last two rows press inside it, but with a button that must do nothing.
        QTest::newRow("x 32") << int(Qt::LeftButton) << QPoint(32, 0);
        QTest::newRow("y 32") << int(Qt::LeftButton) << QPoint(0, 32);
        QTest::newRow("right") << int(Qt::RightButton) << QPoint(5, 5);
        QTest::newRow("middle") << int(Qt::MiddleButton) << QPoint(5, 5);
    }

    void pressesOutsideTheIcon()
    {
        QFETCH(int, button);
        QFETCH(QPoint, pos);
        // Should a dialog open after all, it is closed, so the test fails on the count instead of
        // hanging.
        FileDialogAnswer answer([](QFileDialog *dialog) { dialog->reject(); });
        press(m_label.get(), Qt::MouseButton(button), pos);
        // Runs the event loop for a moment, so a dialog opened with a delay would be counted too.
        QTest::qWait(10);
        QCOMPARE(answer.count(), 0);
    }

    void saves_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QByteArray>("format");
        // The four positions are the corner pixels of the icon, so each row also checks one end of
        // the area that reacts. The format is the name QImageReader gives, hence "jpeg" for a .jpg
        // file.
        QTest::newRow("png") << "a.png" << QPoint(0, 0) << QByteArray("png");
        QTest::newRow("bmp") << "b.bmp" << QPoint(31, 31) << QByteArray("bmp");
        QTest::newRow("ppm") << "c.ppm" << QPoint(31, 0) << QByteArray("ppm");
        QTest::newRow("jpg") << "d.jpg" << QPoint(0, 31) << QByteArray("jpeg");
    }

    void saves()
    {
        QFETCH(QString, file);
        QFETCH(QPoint, pos);
        QFETCH(QByteArray, format);
        QTemporaryDir target;
        const QString path = target.filePath(file);
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(path, dialog); });
        press(m_label.get(), Qt::LeftButton, pos);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(answer.title(), QStringLiteral("Enregistrer le background"));
        QCOMPARE(answer.filters(), QStringList({"Image PNG (*.png)", "Image JPG (*.jpg)", "Image BMP (*.bmp)",
                                                "Portable Pixmap (*.ppm)"}));
        // The folder offered first depends on the environment, so only the file name is compared.
        QVERIFY2(answer.offered().endsWith(QStringLiteral("/md1stin.png")), qPrintable(answer.offered()));
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), QSize(64, 48));
        // JPEG is lossy, so its red may come back slightly changed; the other formats must return
        // it exactly.
        if (format != "jpeg")
            QCOMPARE(saved.pixel(3, 3), 0xFFFF0000);
        // The folder is stored without its last "/".
        QCOMPARE(Config::value(Config::saveBGPath).toString(), target.path());

        // The next export offers that folder.
        FileDialogAnswer again([](QFileDialog *dialog) { dialog->reject(); });
        press(m_label.get(), Qt::LeftButton, QPoint(1, 1));
        QCOMPARE(again.count(), 1);
        // Only the folder is remembered: the suggested name is again the label's own with .png,
        // not the name chosen before.
        QCOMPARE(again.offered(), target.path() + QStringLiteral("/md1stin.png"));
    }

    void cancelled()
    {
        // A folder that does not exist, to show that the dialog still opens and that cancelling
        // leaves the stored value as it is.
        Config::setValue(Config::saveBGPath, QStringLiteral("/nowhere/at/all"));
        FileDialogAnswer answer([](QFileDialog *dialog) { dialog->reject(); });
        press(m_label.get(), Qt::LeftButton, QPoint(10, 10));
        QCOMPARE(answer.count(), 1);
        QCOMPARE(Config::value(Config::saveBGPath).toString(), QStringLiteral("/nowhere/at/all"));
    }

    void offeredNameStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("offered");
        QTest::newRow("plain") << "md1stin"
                               << "md1stin.png";
        // Slashes, backslashes and pairs of dots are dropped from the name. "../../etc/x" loses
        // two pairs and three slashes, which leaves "etcx"; the four dots in "a....b" are two
        // pairs, which leaves "ab".
        QTest::newRow("up") << "../../etc/x"
                            << "etcx.png";
        QTest::newRow("backslashes") << "..\\a\\b"
                                     << "ab.png";
        QTest::newRow("dots") << "a....b"
                              << "ab.png";
    }

    void offeredNameStaysInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, offered);
        QTemporaryDir folder;
        Config::setValue(Config::saveBGPath, folder.path());
        // A label of its own, since m_label is tied to m_name. It has no pixmap, which does not
        // matter as the dialog is rejected and only the offered path counts.
        ApercuBGLabel label(&name);
        FileDialogAnswer answer([](QFileDialog *dialog) { dialog->reject(); });
        press(&label, Qt::LeftButton, QPoint(1, 1));
        QCOMPARE(answer.count(), 1);
        QCOMPARE(answer.offered(), folder.path() + QLatin1Char('/') + offered);
    }

    // A failed export keeps its sentence, names the file and says why; nothing is written, a file
    // already there stays as it was, and the folder is not remembered. A read-only file is refused
    // without the question whether to replace it.
    void failedExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("existing"); // "", "file" or "read-only"
        QTest::addColumn<QString>("reason");
        const QString noFormat =
            QStringLiteral("son extension ne désigne aucun format d'image que le programme sache écrire");
        QTest::newRow("no suffix") << "plain" << QString() << noFormat;
        QTest::newRow("unknown suffix") << "picture.xyz" << QString() << noFormat;
        // "file" is a plain file that the test creates, so a path below it cannot be opened, and
        // the reason is the system's own text.
        QTest::newRow("inside a file") << "file/out.png" << QString() << "Not a directory";
        QTest::newRow("read-only file") << "old.png"
                                        << "read-only"
                                        << "le fichier est en lecture seule";
#ifdef Q_OS_LINUX
        // A write cut short (a full disk).
        QTest::newRow("write cut short") << "old.png"
                                         << "file"
                                         << "File too large";
#endif
    }

    void failedExport()
    {
        QFETCH(QString, file);
        QFETCH(QString, existing);
        QFETCH(QString, reason);
        // A known value, so that a failed export which stored its folder would show at the end.
        Config::setValue(Config::saveBGPath, QStringLiteral("/old/folder"));
        QTemporaryDir target;
        // Made for each row: it is the obstacle for "inside a file" and a bystander for the
        // others, whose content must stay "x".
        QVERIFY(ArchiveFixture::writeFile(target.filePath("file"), "x"));
        const QString path = target.filePath(file);
        if (!existing.isEmpty())
            QVERIFY(ArchiveFixture::writeFile(path, "older"));
        if (existing == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // Listed once the set-up is complete, so the later comparison also catches a partial or
        // temporary file left behind.
        const QStringList before = ArchiveFixture::entries(target.path());
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(path, dialog); });
        MessageBoxAnswer message(QMessageBox::Yes);
        {
#ifdef Q_OS_LINUX
            // The limit of 8 is too small for a PNG, so the write fails midway. It is held only
            // for this block, which frees the rest of the test from it. Other rows have a null
            // limit, which the next check lets through.
            std::unique_ptr<FileSizeLimit> limit(existing == QLatin1String("file") ? new FileSizeLimit(8) : nullptr);
            QVERIFY(!limit || limit->isSet());
#endif
            press(m_label.get(), Qt::LeftButton, QPoint(2, 2));
        }
        QCOMPARE(answer.count(), 1);
        // Only a file that may be replaced brings the question first.
        QCOMPARE(message.count(), existing == QLatin1String("file") ? 2 : 1);
        // Where two boxes came up, the title and text compared are those of the last one, the
        // error after the question.
        QCOMPARE(message.title(), QStringLiteral("Erreur"));
        QCOMPARE(message.text(), QStringLiteral("L'image n'a pas pu être enregistrée.\n\nFichier : %1\nRaison : %2")
                                     .arg(QDir::toNativeSeparators(path), reason));
        QCOMPARE(ArchiveFixture::entries(target.path()), before);
        QCOMPARE(ArchiveFixture::readFile(target.filePath("file")), QByteArray("x"));
        // The five bytes of "older" must survive even the write cut short, so an export may not
        // empty the old file before the new picture is complete.
        if (!existing.isEmpty())
            QCOMPARE(ArchiveFixture::readFile(path), QByteArray("older"));
        QCOMPARE(Config::value(Config::saveBGPath).toString(), QStringLiteral("/old/folder"));
    }

    // The picture is never written over a file of the source it comes from, whatever name leads
    // there; any other file is taken.
    void exportRefusesTheSourceFiles_data()
    {
        // `typed` is the path chosen in the dialog, relative to the temporary folder. When
        // `linkedTo` is not empty, `typed` is first made a symbolic link to that file.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("linkedTo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("link to the DAT file") << "link.png"
                                              << "ps/TEST.DAT" << true;
        QTest::newRow("link to the background") << "ps/link.bmp"
                                                << "ps/TEST.MIM" << true;
        // On a case-sensitive file system no file has this name, yet it is refused as if it were
        // TEST.MIM.
        QTest::newRow("background in another case") << "ps/test.mim" << QString() << true;
        QTest::newRow("new file beside them") << "ps/bg.png" << QString() << false;
#ifdef Q_OS_LINUX
        // The folder mounted on another path is the same folder ("bound").
        QTest::newRow("background in another case, folder mounted elsewhere") << "bound/test.mim" << QString() << true;
        QTest::newRow("DAT file in another case, folder mounted elsewhere") << "bound/Test.dat" << QString() << true;
        QTest::newRow("new file, folder mounted elsewhere") << "bound/bg.png" << QString() << false;
#endif
    }
    void exportRefusesTheSourceFiles()
    {
        QFETCH(QString, typed);
        QFETCH(QString, linkedTo);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        using namespace FieldFileBuilder;
        // The content hardly matters: what is exported is the label's pixmap, and the DAT and MIM
        // files are only compared byte for byte before and after.
        std::unique_ptr<FieldArchive> archive =
            ArchiveFixture::psFolderOfOneField(dir.path(), dat({scriptSection({})}), QByteArray("mim"));
        QVERIFY(archive);
        // Declared after `dir`, so it is destroyed first and the temporary folder is not removed
        // under a live mount.
        std::unique_ptr<BindMount> mount;
        if (typed.startsWith(QLatin1String("bound/"))) {
            mount = std::make_unique<BindMount>(dir.filePath("ps"), dir.filePath("bound"));
            // Mounting needs rights that the process may lack; the row is then skipped rather than
            // failed.
            if (!mount->isMounted())
                QSKIP("This process may not mount a folder.");
        }
        // Tells the label which source its picture comes from, and so which files to refuse.
        m_label->setFieldArchive(archive.get());
        const QString path = dir.filePath(typed);
        if (!linkedTo.isEmpty())
            QVERIFY(QFile::link(dir.filePath(linkedTo), path));
        const QByteArray dat = ArchiveFixture::readFile(dir.filePath("ps/TEST.DAT"));
        const QByteArray mim = ArchiveFixture::readFile(dir.filePath("ps/TEST.MIM"));

        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(path, dialog); });
        MessageBoxAnswer box(QMessageBox::Yes);
        press(m_label.get(), Qt::LeftButton, QPoint(2, 2));
        QCOMPARE(answer.count(), 1);
        QCOMPARE(ArchiveFixture::readFile(dir.filePath("ps/TEST.DAT")), dat);
        QCOMPARE(ArchiveFixture::readFile(dir.filePath("ps/TEST.MIM")), mim);
        if (refused) {
            // The refusal alone: no question about replacing the file comes before it.
            QCOMPARE(box.count(), 1);
            QCOMPARE(box.title(), QStringLiteral("Erreur"));
            QCOMPARE(box.text(), QStringLiteral("Ce fichier fait partie de l'archive ouverte : l'exporter ici le "
                                                "remplacerait.\nChoisissez un autre fichier."));
            // A refused new name must leave nothing behind, and a link must still be a link rather
            // than be replaced by a picture. exists() follows links and is false for one that
            // leads nowhere, so isSymLink() is asked as well.
            if (linkedTo.isEmpty())
                QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
            else
                QVERIFY(QFileInfo(path).isSymLink());
        } else {
            // A new file beside the source files is written without any message.
            QCOMPARE(box.count(), 0);
            QCOMPARE(QImageReader(path).format(), QByteArray("png"));
        }
        // The archive is a local destroyed on return, while the label lives until cleanup(), so
        // its pointer is cleared first.
        m_label->setFieldArchive(nullptr);
    }

    // While the question whether to replace the file is open, the name chosen becomes a link to a
    // DAT file of the source (the file there replaced by one, or the link there made to lead to it).
    // Agreed to, the picture is refused as that file would have been, and nothing is written through
    // the link.
    void exportRefusedWhenTheNameLeadsToTheSourceMeanwhile_data()
    {
        QTest::addColumn<bool>("link"); // the name is a link to another file before the question
        QTest::newRow("file replaced by a link") << false;
        QTest::newRow("link made to lead there") << true;
    }
    void exportRefusedWhenTheNameLeadsToTheSourceMeanwhile()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        LinkedMeanwhile files(dir.path(), QStringLiteral("bg.png"), link);
        QVERIFY(files.isValid());
        m_label->setFieldArchive(files.archive());
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(files.chosen(), dialog); });
        // The name is switched while a box is open, after it has passed the check made before the
        // question. Only another check after Yes can catch it. A QVERIFY that fails in the
        // callback marks the test as failed but returns from the callback alone.
        MessageBoxAnswer box(QMessageBox::Yes, [&] { QVERIFY(files.linkToTheFolder()); });
        press(m_label.get(), Qt::LeftButton, QPoint(2, 2));
        QCOMPARE(answer.count(), 1);
        QCOMPARE(box.count(), 2); // the question, then the refusal
        QCOMPARE(box.title(), QStringLiteral("Erreur"));
        QCOMPARE(box.text(), QStringLiteral("Ce fichier fait partie de l'archive ouverte : l'exporter ici le "
                                            "remplacerait.\nChoisissez un autre fichier."));
        QVERIFY(files.nothingWritten());
        // init() starts with no stored folder, so an invalid value means that the refused export
        // stored none.
        QVERIFY(!Config::value(Config::saveBGPath).isValid());
        m_label->setFieldArchive(nullptr);
    }

    // A link that leads to no file, chosen or put in the place of the file chosen while the question
    // whether to replace it is open, is never written through: the export would make a file where
    // it points.
    void exportRefusedOntoALinkToNoFile_data()
    {
        // False makes the chosen name a dangling link from the start; true makes it an ordinary
        // file that the callback swaps for such a link.
        QTest::addColumn<bool>("meanwhile");
        QTest::newRow("chosen") << false;
        QTest::newRow("made while the question is open") << true;
    }
    void exportRefusedOntoALinkToNoFile()
    {
        QFETCH(bool, meanwhile);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("bg.png"));
        const QString nowhere = dir.filePath(QStringLiteral("elsewhere.png"));
        // `nowhere` is never created by the test, so if it exists at the end, the export wrote
        // through the link.
        QVERIFY(meanwhile ? ArchiveFixture::writeFile(chosen, "old") : QFile::link(nowhere, chosen));
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(chosen, dialog); });
        MessageBoxAnswer box(QMessageBox::Yes, [&] {
            if (meanwhile)
                QVERIFY(QFile::remove(chosen) && QFile::link(nowhere, chosen));
        });
        press(m_label.get(), Qt::LeftButton, QPoint(2, 2));
        QCOMPARE(answer.count(), 1);
        // A dangling link has no file to replace, so the refusal comes alone. An ordinary file
        // brings the question first, then the refusal.
        QCOMPARE(box.count(), meanwhile ? 2 : 1);
        QCOMPARE(box.title(), QStringLiteral("Erreur"));
        QCOMPARE(box.text(), QStringLiteral("Impossible de créer le nouveau fichier\n\nFichier : %1\nRaison : ce n'est "
                                            "pas un fichier ordinaire")
                                 .arg(QDir::toNativeSeparators(chosen)));
        QVERIFY(!QFileInfo::exists(nowhere));
        // The link must also remain: replacing it with the picture would be no refusal either.
        QVERIFY(QFileInfo(chosen).isSymLink());
        QVERIFY(!Config::value(Config::saveBGPath).isValid());
    }

private:
    std::unique_ptr<TempAppDir> m_appDir;
    // The source of the name "md1stin.png" that the save dialog offers.
    QString m_name = QStringLiteral("md1stin");
    // Declared last and so destroyed first, before the name it was given a pointer to.
    std::unique_ptr<ApercuBGLabel> m_label;
};

QTEST_MAIN(tst_ApercuBGLabel)
#include "tst_ApercuBGLabel.moc"
