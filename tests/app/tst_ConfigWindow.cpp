/*
 * Drives the configuration dialog as a user would and compares what it shows and what it stores. A
 * typical test writes settings through Config, builds a ConfigWindow that reads them, clicks or
 * toggles widgets found by object name, then reads Config and Data back. Settings therefore have
 * to be stored before the dialog is constructed, and modal dialogs need their answerer in place
 * before the call that opens them. Config and Data are shared by the whole process, so init() and
 * cleanup() set them up and reset them around each test row.
 */
#include "app/ConfigWindow.h"
#include "data/Config.h"
#include "data/Data.h"
#include "support/ArchiveFixture.h"
#include "support/Kernel2Builder.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAnswerer.h"
#include "support/TempAppDir.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {
// The trailing slash is part of the value: the expected automatic paths are made by plain
// concatenation, as in "/games/ff7/data/" + "kernel/kernel2.bin".
const QString dataFolder = QStringLiteral("/games/ff7/data/");

// Finds a descendant of the dialog by type and object name. The result is null when nothing
// matches, which layout() uses to prove that a widget is not in the tree; the other callers
// dereference it at once, so renaming a widget in the dialog crashes them instead of failing a
// comparison.
template <class T> T *child(const QWidget &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

// The colour that a button's icon shows.
QRgb iconColor(const QPushButton *button)
{
    // The pixmap can differ in size from what was asked for, so the centre below is computed from
    // the image itself and not from iconSize().
    const QImage image = button->icon().pixmap(button->iconSize()).toImage();
    // The centre pixel stands for the whole icon, clear of any edge drawn around the colour.
    return image.pixel(image.width() / 2, image.height() / 2);
}

// The names of the keys stored in the ini file, sorted so that two calls, or a call and a literal
// list, can be compared directly. It says nothing of the values: a test that must prove a value
// unchanged reads it separately.
QStringList iniKeys()
{
    // Pending writes have to reach the file first, as a separate QSettings object reads it below.
    Config::flush();
    QSettings ini(Config::path(), QSettings::IniFormat);
    QStringList keys = ini.allKeys();
    keys.sort();
    return keys;
}

// The raw line of the ini file that holds `key`.
QByteArray iniLine(const QString &key)
{
    // The file is read as raw bytes here, so what Config still holds in memory has to be written
    // out first.
    Config::flush();
    const QList<QByteArray> lines = ArchiveFixture::readFile(Config::path()).split('\n');
    for (const QByteArray &line : lines) {
        // The '=' belongs to the prefix so that a key cannot match a longer one: "windowColorTop"
        // does not find "windowColorTopLeft=...". Trimming also drops a carriage return left by
        // splitting at '\n'.
        if (line.startsWith(key.toLatin1() + '='))
            return line.trimmed();
    }
    // A key that is not in the file gives an empty array, which fails a comparison with any
    // expected line.
    return QByteArray();
}

// Takes a plain QWidget pointer so that it can be handed to ModalAnswerer as it is, as well as
// called on a dialog opened with show().
void clickOk(QWidget *dialog)
{
    QTest::mouseClick(child<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
}
} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in `_data` supplies the rows
// for the test of the same name, and init() and cleanup() run around every row. m_app holds the
// temporary application folder of the current row and is replaced for the next one.
class tst_ConfigWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_app;

private slots:
    // The tests open and close windows one after another; without this, closing the last visible
    // one would ask the application to quit and could end the event loops of later dialogs.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Gives the row a new application folder and a known install path, so that the automatic paths
    // shown by the dialog are predictable.
    void init()
    {
        m_app = std::make_unique<TempAppDir>();
        Data::ff7DataPathCache = dataFolder;
    }
    // Runs after a failed row too, so the state a test leaves in Config and Data does not reach
    // the next one. The settings are removed while the temporary folder still exists.
    void cleanup()
    {
        Config::remove();
        m_app.reset();
        Data::ff7DataPathCache = QString();
        Data::charlgpPositions.clear();
        Data::charlgpAnimations.clear();
    }

    void layout()
    {
        ConfigWindow dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Configuration"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QStringList groups;
        for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
            groups << group->title();
        // findChildren() follows the order of the child lists, so this fixes the order of the
        // groups as well as their titles.
        QCOMPARE(groups, QStringList({"Dépendances", "OpenGL", "Editeur de texte"}));
        QCOMPARE(child<QLabel>(dialog, "kernelPathLabel")->width(), 500);
        // A path is arbitrary text: with automatic format detection a name such as "<b>k</b>"
        // would be drawn as bold. text() returns the same string in either format, so the format
        // has to be checked on its own.
        QCOMPARE(child<QLabel>(dialog, "kernelPathLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(child<QLabel>(dialog, "charPathLabel")->textFormat(), Qt::PlainText);
        QVERIFY(child<QPushButton>(dialog, "okButton")->isDefault());
        QCOMPARE(child<QPushButton>(dialog, "okButton")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QPushButton>(dialog, "cancelButton")->text(), QStringLiteral("Annuler"));
        QCOMPARE(child<QPushButton>(dialog, "resetColorButton")->text(), QStringLiteral("Valeurs par défaut"));
        QVERIFY(child<QPushButton>(dialog, "colorButtonTopLeft")->text().isEmpty());

        // The hidden option belongs to no widget tree and never shows.
        dialog.show();
        // findChild() searches the dialog's descendants, so null here means that the box has no
        // place in the dialog, even though its value is still written on OK.
        QVERIFY(!child<QCheckBox>(dialog, "optimizeTextsBox"));
        // A widget without a parent is listed among the top-level widgets, which is where such a
        // box would turn up if it became visible.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QCheckBox *>(widget))
                QVERIFY(!box->isVisible());
        }
    }

    // Each path is automatic (unchecked, greyed, the install's file) or chosen by hand.
    void pathsAtOpening_data()
    {
        // The two settings are QVariant so that a row can leave a key unwritten: an invalid
        // variant means "store nothing", which is a different case from storing a string.
        QTest::addColumn<QString>("install");
        QTest::addColumn<QVariant>("kernelSetting");
        QTest::addColumn<QVariant>("charSetting");
        QTest::addColumn<bool>("kernelByHand");
        QTest::addColumn<QString>("kernelLabel");
        QTest::addColumn<bool>("charByHand");
        QTest::addColumn<QString>("charLabel");

        const QString kernel = dataFolder + QStringLiteral("kernel/kernel2.bin");
        const QString charLgp = dataFolder + QStringLiteral("field/char.lgp");
        QTest::newRow("nothing stored") << dataFolder << QVariant() << QVariant() << false << kernel << false
                                        << charLgp;
        QTest::newRow("no install") << QString("") << QVariant() << QVariant() << false << "kernel/kernel2.bin" << false
                                    << "field/char.lgp";
        QTest::newRow("kernel by hand") << dataFolder << QVariant("/nowhere/k.bin") << QVariant("") << true
                                        << "/nowhere/k.bin" << false << charLgp;
        QTest::newRow("char by hand") << dataFolder << QVariant("") << QVariant("/x/char.lgp") << false << kernel
                                      << true << "/x/char.lgp";
        // A single space counts as a path chosen by hand and is shown untrimmed.
        QTest::newRow("a space") << dataFolder << QVariant(" ") << QVariant() << true << " " << false << charLgp;
        QTest::newRow("markup") << dataFolder << QVariant("<b>k</b>") << QVariant() << true << "<b>k</b>" << false
                                << charLgp;
    }
    void pathsAtOpening()
    {
        QFETCH(QString, install);
        QFETCH(QVariant, kernelSetting);
        QFETCH(QVariant, charSetting);
        QFETCH(bool, kernelByHand);
        QFETCH(QString, kernelLabel);
        QFETCH(bool, charByHand);
        QFETCH(QString, charLabel);

        // Replaces the folder set by init(); this has to come before the dialog is built, as the
        // labels are checked right after construction.
        Data::ff7DataPathCache = install;
        if (kernelSetting.isValid())
            Config::setValue(Config::kernel2Path, kernelSetting);
        if (charSetting.isValid())
            Config::setValue(Config::charPath, charSetting);
        // Taken after the row's own settings are stored, so that the comparison at the end shows
        // just the keys that opening the dialog would add or remove.
        const QStringList keysBefore = iniKeys();

        ConfigWindow dialog(nullptr);
        // The box is checked for a path chosen by hand and unchecked for the automatic one, the
        // opposite of what "AutoBox" suggests. The label and the button follow the box: all three
        // are true together or false together.
        QCOMPARE(child<QCheckBox>(dialog, "kernelAutoBox")->isChecked(), kernelByHand);
        QCOMPARE(child<QLabel>(dialog, "kernelPathLabel")->text(), kernelLabel);
        QCOMPARE(child<QLabel>(dialog, "kernelPathLabel")->isEnabled(), kernelByHand);
        QCOMPARE(child<QPushButton>(dialog, "kernelPathButton")->isEnabled(), kernelByHand);
        QCOMPARE(child<QCheckBox>(dialog, "charAutoBox")->isChecked(), charByHand);
        QCOMPARE(child<QLabel>(dialog, "charPathLabel")->text(), charLabel);
        QCOMPARE(child<QLabel>(dialog, "charPathLabel")->isEnabled(), charByHand);
        QCOMPARE(child<QPushButton>(dialog, "charPathButton")->isEnabled(), charByHand);
        // Opening writes nothing.
        QCOMPARE(iniKeys(), keysBefore);
    }

    void switchesAtOpening_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("checked");
        // This box is the inverse of its key: a stored false checks it, while an absent key counts
        // as OpenGL enabled and leaves it unchecked. "japaneseBox" below follows its key directly.
        QTest::newRow("OpenGL absent") << "OpenGL" << QVariant() << "disableOpenGLBox" << false;
        QTest::newRow("OpenGL false") << "OpenGL" << QVariant(false) << "disableOpenGLBox" << true;
        QTest::newRow("jp_txt absent") << "jp_txt" << QVariant() << "japaneseBox" << false;
        QTest::newRow("jp_txt true") << "jp_txt" << QVariant(true) << "japaneseBox" << true;
    }
    void switchesAtOpening()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, box);
        QFETCH(bool, checked);
        if (stored.isValid())
            Config::setValue(key, stored);
        ConfigWindow dialog(nullptr);
        QCOMPARE(child<QCheckBox>(dialog, qPrintable(box))->isChecked(), checked);
    }

    // Colours are the low 32 bits of what is stored; the buttons show them opaque.
    void colorsAtOpening_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<uint>("icon");
        QTest::newRow("absent") << QVariant() << 0xff0058b0u;
        // 4278212784 is 0xff0058b0 written in decimal: 4278190080 for the alpha byte 0xff plus
        // 22704 for 0x0058b0. It is stored as text, the way an ini file gives numbers back.
        QTest::newRow("unsigned text") << QVariant("4278212784") << 0xff0058b0u;
        // The same colour as a signed 32-bit number: -16754512 + 4294967296 = 4278212784, which is
        // 0xff0058b0 again.
        QTest::newRow("signed") << QVariant(-16754512) << 0xff0058b0u;
        // The stored alpha 0x80 does not reach the button: its icon shows 0xff123456.
        QTest::newRow("half transparent") << QVariant(uint(0x80123456u)) << 0xff123456u;
        // Text that is not a number reads as 0, and with the alpha forced to opaque the icon is
        // black. It does not fall back to the default colour.
        QTest::newRow("no number") << QVariant("blue") << 0xff000000u;
    }
    void colorsAtOpening()
    {
        QFETCH(QVariant, stored);
        QFETCH(uint, icon);
        if (stored.isValid())
            Config::setValue(Config::windowColorTopLeft, stored);
        ConfigWindow dialog(nullptr);
        QCOMPARE(iconColor(child<QPushButton>(dialog, "colorButtonTopLeft")), QRgb(icon));
        // The row stores the top-left colour alone, so the three other corners have to show their
        // defaults whatever the row holds.
        QCOMPARE(iconColor(child<QPushButton>(dialog, "colorButtonTopRight")), QRgb(0xff000050));
        QCOMPARE(iconColor(child<QPushButton>(dialog, "colorButtonBottomLeft")), QRgb(0xff000080));
        QCOMPARE(iconColor(child<QPushButton>(dialog, "colorButtonBottomRight")), QRgb(0xff000020));
    }

    // The preview: the window drawn twice as wide as high after the top-left button's height, each
    // corner colour in its own corner with its alpha, the outer corners left transparent.
    void preview()
    {
        // Four clearly different colours, so that a swapped corner is noticed, and one of them
        // half transparent (alpha 0x80, or 128) to show that the preview keeps the alpha that the
        // buttons drop.
        Config::setValue(Config::windowColorTopLeft, 0x80ff0000u);
        Config::setValue(Config::windowColorTopRight, 0xff00ff00u);
        Config::setValue(Config::windowColorBottomLeft, 0xff0000ffu);
        Config::setValue(Config::windowColorBottomRight, 0xffffffffu);
        ConfigWindow dialog(nullptr);
        // The size depends on the style and font in use, so it is derived from the button. With a
        // size hint 25 high, side is 30 and the preview is 120 x 60.
        const int side = child<QPushButton>(dialog, "colorButtonTopLeft")->sizeHint().height() + 5;
        // A pixmap's image may hold premultiplied colours, where the red of the top-left corner
        // would be scaled by its alpha to about 128 and fail the test for more than 200. ARGB32
        // keeps colour and alpha apart.
        const QImage image =
            child<QLabel>(dialog, "windowPreviewLabel")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(4 * side, 2 * side));
        const int w = image.width(), h = image.height();
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        // The frame is grey.
        const QRgb frame = image.pixel(1, h / 2);
        // Equal red, green and blue make a grey of any shade; the alpha must be full although the
        // body next to it is half transparent at the top left.
        QVERIFY(qRed(frame) == qGreen(frame) && qGreen(frame) == qBlue(frame) && qAlpha(frame) == 255);
        // Each corner of the body, in the corner's own colour.
        const QRgb topLeft = image.pixel(4, 4), topRight = image.pixel(w - 5, 4);
        // Four pixels in from each edge lies past the border. Indexes run from 0 to w - 1, so w -
        // 5 mirrors 4. The body blends its corners, so these pixels are near the corner colours
        // and not equal to them, hence the loose limits below.
        const QRgb bottomLeft = image.pixel(4, h - 5), bottomRight = image.pixel(w - 5, h - 5);
        QVERIFY2(qAlpha(topLeft) < 200 && qRed(topLeft) > 200 && qGreen(topLeft) < 60,
                 qPrintable(QString::number(topLeft, 16)));
        QVERIFY(qGreen(topRight) > 200 && qRed(topRight) < 60 && qBlue(topRight) < 60);
        QVERIFY(qBlue(bottomLeft) > 200 && qRed(bottomLeft) < 60 && qGreen(bottomLeft) < 60);
        QVERIFY(qRed(bottomRight) > 200 && qGreen(bottomRight) > 200 && qBlue(bottomRight) > 200);
        // Its button shows the same corner opaque.
        QCOMPARE(iconColor(child<QPushButton>(dialog, "colorButtonTopLeft")), QRgb(0xffff0000));

        // The defaults redraw it.
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "resetColorButton"), Qt::LeftButton);
        const QImage reset = child<QLabel>(dialog, "windowPreviewLabel")->pixmap().toImage();
        QCOMPARE(QColor(reset.pixel(4, 4)).alpha(), 255);
        // The default top-left colour 0xff0058b0 has a blue of 176, so a value above 150 leaves
        // room for the blend; the red used before had no blue.
        QVERIFY(qBlue(reset.pixel(4, 4)) > 150);
    }

    // Accepting as opened writes every key but "OpenGL", with the values shown.
    void acceptUnchanged()
    {
        {
            // The inner scope destroys the dialog before the settings are read, so the checks see
            // what remains once it is gone.
            ConfigWindow dialog(nullptr);
            // exec() blocks until the dialog closes, so whatever clicks OK has to be set up before
            // it is called.
            ModalAnswerer answerer(clickOk);
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        }
        // The sorted list has the eight keys written on OK. "OpenGL" would sort first, before the
        // lower-case names, if an untouched box were written too.
        QCOMPARE(iniKeys(),
                 QStringList({"charPath", "dontOptimizeTexts", "jp_txt", "kernel2Path", "windowColorBottomLeft",
                              "windowColorBottomRight", "windowColorTopLeft", "windowColorTopRight"}));
        QCOMPARE(Config::value(Config::kernel2Path).toString(), QString());
        QCOMPARE(Config::value(Config::charPath).toString(), QString());
        QCOMPARE(Config::value(Config::dontOptimizeTexts).toBool(), false);
        QCOMPARE(Config::value(Config::jp_txt).toBool(), false);
        // Unsigned in the file, never negative.
        QCOMPARE(iniLine(QStringLiteral("windowColorTopLeft")), QByteArray("windowColorTopLeft=4278212784"));
        // The other defaults differ from the alpha part 4278190080 by their blue alone: 80 is
        // 0x50, 128 is 0x80 and 32 is 0x20.
        QCOMPARE(iniLine(QStringLiteral("windowColorTopRight")), QByteArray("windowColorTopRight=4278190160"));
        QCOMPARE(iniLine(QStringLiteral("windowColorBottomLeft")), QByteArray("windowColorBottomLeft=4278190208"));
        QCOMPARE(iniLine(QStringLiteral("windowColorBottomRight")), QByteArray("windowColorBottomRight=4278190112"));
    }

    // The hidden option writes back what it read.
    void hiddenOptionKept()
    {
        // True is the value that differs from what acceptUnchanged() finds with nothing stored, so
        // a dialog that wrote a fixed false would be caught here.
        Config::setValue(Config::dontOptimizeTexts, true);
        ConfigWindow dialog(nullptr);
        ModalAnswerer answerer(clickOk);
        dialog.exec();
        QCOMPARE(Config::value(Config::dontOptimizeTexts).toBool(), true);
    }

    void openGLChoice_data()
    {
        // An invalid `written` means that the key must still be absent after OK. `notices` counts
        // the restart messages expected.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<int>("notices");
        QTest::newRow("absent, untouched") << QVariant() << 0 << QVariant() << 0;
        QTest::newRow("absent, disabled") << QVariant() << 1 << QVariant(false) << 1;
        // What counts is the state at OK compared with the state at opening: two toggles cancel
        // out, so nothing is written and no notice appears.
        QTest::newRow("absent, toggled twice") << QVariant() << 2 << QVariant() << 0;
        QTest::newRow("false, untouched") << QVariant(false) << 0 << QVariant(false) << 0;
        QTest::newRow("false, enabled") << QVariant(false) << 1 << QVariant(true) << 1;
    }
    void openGLChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, toggles);
        QFETCH(QVariant, written);
        QFETCH(int, notices);
        if (stored.isValid())
            Config::setValue(Config::OpenGL, stored);

        ConfigWindow dialog(nullptr);
        QCheckBox *box = child<QCheckBox>(dialog, "disableOpenGLBox");
        // toggle() starts from whatever state the stored setting gave the box, so one count serves
        // rows that open checked and rows that open unchecked.
        for (int i = 0; i < toggles; ++i)
            box->toggle();
        QString noticeTitle, noticeText;
        QWidget *noticeParent = nullptr;
        bool pathsWrittenFirst = false;
        int notified = 0;
        // The notice runs inside the answer that clicks OK: it needs an answerer of its own.
        ModalAnswerer answerer([](QWidget *modal) {
            if (qobject_cast<ConfigWindow *>(modal))
                clickOk(modal);
        });
        ModalAnswerer noticeAnswerer([&](QWidget *modal) {
            auto *notice = qobject_cast<QMessageBox *>(modal);
            // The guard lets the configuration dialog pass, as it is modal as well and belongs to
            // the other answerer.
            if (!notice)
                return;
            ++notified;
            noticeTitle = notice->windowTitle();
            noticeText = notice->text();
            noticeParent = notice->parentWidget();
            // Captures the order of the writes while the notice is still open: kernel2Path is
            // already stored and the colours are not. Neither key exists when the test starts, so
            // a valid value can come from this OK alone.
            pathsWrittenFirst =
                Config::value(Config::kernel2Path).isValid() && !Config::value(Config::windowColorTopLeft).isValid();
            notice->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(notified, notices);
        QCOMPARE(Config::value(Config::OpenGL), written);
        // Without a notice the captured variables keep their initial values, so they are compared
        // just for the rows that expect one.
        if (notices) {
            QCOMPARE(noticeTitle, QStringLiteral("Information"));
            QCOMPARE(noticeText, QStringLiteral("Vous devez redémarrer Corvane pour appliquer tous les changements."));
            QCOMPARE(noticeParent, &dialog);
            QVERIFY(pathsWrittenFirst);
        }
    }

    // A checked row stores what its label shows, an unchecked one the empty (automatic) path.
    void storedPaths_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("written");
        QTest::newRow("automatic kept") << QVariant() << false << QString();
        // The box is checked without choosing a file, so the automatic path still in the label
        // becomes a stored one: "/games/ff7/data/kernel/kernel2.bin".
        QTest::newRow("automatic made by hand") << QVariant() << true << dataFolder + "kernel/kernel2.bin";
        QTest::newRow("by hand kept") << QVariant("/k/kernel2.bin") << true << "/k/kernel2.bin";
        QTest::newRow("by hand made automatic") << QVariant("/k/kernel2.bin") << false << QString();
    }
    void storedPaths()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, check);
        QFETCH(QString, written);
        if (stored.isValid())
            Config::setValue(Config::kernel2Path, stored);
        ConfigWindow dialog(nullptr);
        child<QCheckBox>(dialog, "kernelAutoBox")->setChecked(check);
        ModalAnswerer answerer(clickOk);
        dialog.exec();
        QCOMPARE(Config::value(Config::kernel2Path).toString(), written);
        // The other row was not touched and has to stay automatic, which shows that the two paths
        // are stored independently.
        QCOMPARE(Config::value(Config::charPath).toString(), QString());
    }

    // Toggling a row greys or enables its label and button, and nothing else.
    void rowToggle()
    {
        ConfigWindow dialog(nullptr);
        QCheckBox *box = child<QCheckBox>(dialog, "kernelAutoBox");
        QLabel *label = child<QLabel>(dialog, "kernelPathLabel");
        // Kept to prove that switching to "by hand" and back leaves the path in the label alone.
        const QString text = label->text();
        box->setChecked(true);
        QVERIFY(label->isEnabled());
        QVERIFY(child<QPushButton>(dialog, "kernelPathButton")->isEnabled());
        QVERIFY(!child<QLabel>(dialog, "charPathLabel")->isEnabled());
        box->setChecked(false);
        QVERIFY(!label->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "kernelPathButton")->isEnabled());
        QCOMPARE(label->text(), text);
    }

    // "Changer" opens a file dialog on the label's path; what it returns goes into the label as it
    // is, a cancel changes nothing, and only OK stores it.
    void chooser_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("kernel2.bin") << "kernelPathButton"
                                     << "kernelAutoBox"
                                     << "kernelPathLabel"
                                     << "Chercher kernel2.bin"
                                     << "Fichiers BIN (*.bin)"
                                     << "mine.bin"
                                     << "kernel2Path";
        QTest::newRow("char.lgp") << "charPathButton"
                                  << "charAutoBox"
                                  << "charPathLabel"
                                  << "Chercher char.lgp"
                                  << "Archives LGP (*.lgp)"
                                  << "mine.lgp"
                                  << "charPath";
    }
    void chooser()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        QFETCH(QString, file);
        QFETCH(QString, key);

        // The file is really created, so that a file dialog asking for an existing file can accept
        // it.
        const QString chosen = m_app->filePath(file);
        QVERIFY(ArchiveFixture::writeFile(chosen, "x"));
        // section() from field 1 takes what follows the first dot: "mine.bin" gives "bin", so the
        // start path is "start.bin" in the same folder. That file is not created; its folder is
        // what the file dialog must open on.
        const QString start = m_app->filePath(QStringLiteral("start.") + file.section(QLatin1Char('.'), 1));
        // A stored path opens the row as chosen by hand, which enables its button; a click on a
        // disabled button would do nothing.
        Config::setValue(key, start);

        ConfigWindow dialog(nullptr);
        dialog.show();
        QLabel *pathLabel = child<QLabel>(dialog, qPrintable(label));
        QVERIFY(child<QCheckBox>(dialog, qPrintable(box))->isChecked());

        // Cancel comes first, on the same dialog: the label must still hold `start` when the
        // second round opens the file dialog again and accepts.
        for (const bool cancel : {true, false}) {
            QString seenCaption, seenDir;
            QStringList seenFilters;
            ModalAnswerer answerer([&](QWidget *modal) {
                auto *files = qobject_cast<QFileDialog *>(modal);
                if (!files)
                    return;
                seenCaption = files->windowTitle();
                seenDir = files->directory().path();
                seenFilters = files->nameFilters();
                if (cancel) {
                    files->reject();
                } else {
                    files->selectFile(chosen);
                    // QFileDialog declares accept() as protected while QDialog has it public. The
                    // call through the base class compiles, and being virtual it still runs
                    // QFileDialog's own version.
                    static_cast<QDialog *>(files)->accept();
                }
            });
            // The file dialog opens and is answered within this click, so the captured values can
            // be compared as soon as it returns.
            QTest::mouseClick(child<QPushButton>(dialog, qPrintable(button)), Qt::LeftButton);
            QCOMPARE(seenCaption, caption);
            QCOMPARE(seenDir, m_app->path());
            QCOMPARE(seenFilters, QStringList(filter));
            QCOMPARE(pathLabel->text(), cancel ? start : chosen);
        }
        // Nothing stored until OK.
        QCOMPARE(Config::value(key).toString(), start);
        // The dialog was opened with show() and not exec(), so OK is clicked directly and the
        // outcome is read from result().
        clickOk(&dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Config::value(key).toString(), chosen);
    }

    // Each colour button opens the colour dialog on its own corner and changes that corner alone.
    void changeColor_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("initial");
        QTest::newRow("top left") << "colorButtonTopLeft"
                                  << "windowColorTopLeft" << 0xff0058b0u;
        QTest::newRow("top right") << "colorButtonTopRight"
                                   << "windowColorTopRight" << 0xff000050u;
        QTest::newRow("bottom left") << "colorButtonBottomLeft"
                                     << "windowColorBottomLeft" << 0xff000080u;
        QTest::newRow("bottom right") << "colorButtonBottomRight"
                                      << "windowColorBottomRight" << 0xff000020u;
    }
    void changeColor()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(uint, initial);
        // The buttons and `defaults` run in the same order: index i in one list belongs to index i
        // in the other.
        const QStringList buttons = {"colorButtonTopLeft", "colorButtonTopRight", "colorButtonBottomLeft",
                                     "colorButtonBottomRight"};
        const QList<QRgb> defaults = {0xff0058b0, 0xff000050, 0xff000080, 0xff000020};
        // A stored alpha below 0xFF is offered opaque and kept until a colour is chosen.
        Config::setValue(key, uint(initial & 0x7fffffffu));

        // With the top bit cleared the top-left row stores 0x7f0058b0, yet the colour dialog must
        // be offered 0xff0058b0.
        ConfigWindow dialog(nullptr);
        dialog.show();
        QPushButton *target = child<QPushButton>(dialog, qPrintable(button));
        for (const bool cancel : {true, false}) {
            QColor offered;
            ModalAnswerer answerer([&](QWidget *modal) {
                auto *colors = qobject_cast<QColorDialog *>(modal);
                if (!colors)
                    return;
                offered = colors->currentColor();
                if (cancel) {
                    colors->reject();
                } else {
                    colors->setCurrentColor(QColor(10, 20, 30));
                    colors->accept();
                }
            });
            QTest::mouseClick(target, Qt::LeftButton);
            QCOMPARE(offered.rgba(), QRgb(initial));
            for (int i = 0; i < buttons.size(); ++i) {
                const bool changed = !cancel && buttons.at(i) == button;
                // For the top-left row the button must show 0xff0058b0 after the cancel and
                // 0xff0a141e, which is qRgb(10, 20, 30), after the accept. The three others show
                // their defaults in both rounds.
                const QRgb expected =
                    changed ? qRgb(10, 20, 30) : (buttons.at(i) == button ? QRgb(initial) : defaults.at(i));
                QCOMPARE(iconColor(child<QPushButton>(dialog, qPrintable(buttons.at(i)))), expected);
            }
        }
        clickOk(&dialog);
        // Choosing a colour replaces the stored alpha as well: qRgb() gives 0xff where the setting
        // had 0x7f.
        QCOMPARE(Config::value(key).toUInt(), uint(qRgb(10, 20, 30)));
    }

    // "Valeurs par défaut" brings back the four defaults; only OK stores them.
    void resetColors_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void resetColors()
    {
        QFETCH(bool, accept);
        // One colour that is none of the defaults goes into all four corners, so a corner that the
        // reset skipped, or a cancel that stored something, gives a different value.
        for (const char *key : {Config::windowColorTopLeft, Config::windowColorTopRight, Config::windowColorBottomLeft,
                                Config::windowColorBottomRight})
            Config::setValue(QLatin1String(key), 0xff112233u);
        ConfigWindow dialog(nullptr);
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "resetColorButton"), Qt::LeftButton);
        QCOMPARE(iconColor(child<QPushButton>(dialog, "colorButtonTopLeft")), QRgb(0xff0058b0));
        QCOMPARE(iconColor(child<QPushButton>(dialog, "colorButtonBottomRight")), QRgb(0xff000020));
        QTest::mouseClick(child<QPushButton>(dialog, accept ? "okButton" : "cancelButton"), Qt::LeftButton);
        QCOMPARE(Config::value(Config::windowColorTopLeft).toUInt(), accept ? 0xff0058b0u : 0xff112233u);
        QCOMPARE(Config::value(Config::windowColorBottomRight).toUInt(), accept ? 0xff000020u : 0xff112233u);
    }

    // OK reloads the names of the kernel2.bin just chosen and empties both char.lgp indexes; every
    // way of leaving without OK changes nothing.
    void leaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("ok") << "ok";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("close") << "close";
    }
    void leaving()
    {
        QFETCH(QString, how);
        using namespace Kernel2Builder;
        const QString kernel = m_app->filePath(QStringLiteral("kernel2.bin"));
        QVERIFY(ArchiveFixture::writeFile(kernel, kernel2(chain(sectionsWithNames(15)))));
        // The marker values here and below let the test tell "reloaded" or "emptied" from "left
        // alone" at the end.
        Data::itemNames = QStringList({QStringLiteral("earlier")});
        Data::charlgpPositions.insert(QStringLiteral("a.hrc"), 1);
        Data::charlgpAnimations.insert(QStringLiteral("a.a"), 2);
        // Stored as enabled, so that checking the "disable" box below is a real change and brings
        // up the restart notice on OK.
        Config::setValue(Config::OpenGL, true);
        const QStringList keysBefore = iniKeys();

        ConfigWindow dialog(nullptr);
        dialog.show();
        // The row is switched to "by hand" and the label filled directly, in place of the file
        // dialog: a checked row stores what its label shows.
        child<QCheckBox>(dialog, "kernelAutoBox")->setChecked(true);
        child<QLabel>(dialog, "kernelPathLabel")->setText(kernel);
        child<QCheckBox>(dialog, "disableOpenGLBox")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(dialog, "resetColorButton"), Qt::LeftButton);

        // The notice opens inside the OK click and would block there, so its answer has to be
        // waiting beforehand.
        MessageBoxAnswer notice(QMessageBox::Ok);
        if (how == QLatin1String("ok"))
            clickOk(&dialog);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        const bool accepted = how == QLatin1String("ok");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));

        if (accepted) {
            QCOMPARE(Data::itemNames, QStringList({"S10 first", "S10 second"}));
            QVERIFY(Data::charlgpPositions.isEmpty());
            QVERIFY(Data::charlgpAnimations.isEmpty());
            QCOMPARE(notice.count(), 1);
        } else {
            // Equal key lists prove that nothing was added, but not that the values were kept, so
            // the value of "OpenGL" is checked next.
            QCOMPARE(iniKeys(), keysBefore);
            QCOMPARE(Config::value(Config::OpenGL).toBool(), true);
            QCOMPARE(Data::itemNames, QStringList({"earlier"}));
            QCOMPARE(Data::charlgpPositions.size(), 1);
            QCOMPARE(Data::charlgpAnimations.size(), 1);
            QCOMPARE(notice.count(), 0);
        }
        // cleanup() resets the install path and the two char.lgp indexes but not the item names,
        // so the test clears them itself.
        Data::itemNames.clear();
    }

    // Every opening builds a fresh dialog and leaves nothing behind, the hidden option included.
    void teardown()
    {
        // allWidgets() also counts widgets without a parent, so a box left over from any of the
        // three rounds would raise the number compared at the end.
        const int before = int(QApplication::allWidgets().size());
        QPointer<QCheckBox> hidden;
        for (int i = 0; i < 3; ++i) {
            ConfigWindow dialog(nullptr);
            // The search among the dialog's children finds nothing while the box stands outside
            // the tree; the loop below then finds it by name among all widgets of the application.
            hidden = dialog.findChild<QCheckBox *>(QStringLiteral("optimizeTextsBox"));
            for (QWidget *widget : QApplication::allWidgets()) {
                if (widget->objectName() == QLatin1String("optimizeTextsBox"))
                    hidden = qobject_cast<QCheckBox *>(widget);
            }
            QVERIFY(hidden);
            ModalAnswerer answerer([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
            dialog.exec();
        }
        // A QPointer turns null when its object is destroyed, so this shows that the box was
        // deleted along with the last dialog and not merely hidden.
        QVERIFY(!hidden);
        QCOMPARE(int(QApplication::allWidgets().size()), before);
        // The rounds ended with Escape, so not a single key may have been written.
        QVERIFY(iniKeys().isEmpty());
    }
};

// Creates the QApplication that widgets need and runs the slots above. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ConfigWindow)
#include "tst_ConfigWindow.moc"
