/*
 * Checks the background preview: which picture or error it shows for a field, how the picture
 * shrinks to fit, and when a click opens the background dialog. Tests build a one-field PC or PS
 * source in a temporary folder, fill a preview from it and read back the label's pixmap, the
 * cursor and the current field. Dialog tests send a mouse release to the preview while a helper
 * records and closes the dialogs that open. The folder and the static state in Data are renewed
 * around each test, as filling a preview can change the latter.
 */
#include "archive/FieldArchive.h"
#include "data/Data.h"
#include "model/Field.h"
#include "section_ui/ApercuBG.h"
#include "section_ui/BGDialog.h"
#include "support/ArchiveFixture.h"
#include "support/BackgroundFixtures.h"
#include "support/ModalAnswerer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Opaque 0xAARRGGBB values, the form in which QImage::pixel() returns a colour, so pixels compare
// directly.
constexpr QRgb Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

// A 48 x 32 picture: red on the left, green and blue tiles at (32, 0) and under the red one.
PcBackgroundBuilder pcBackground()
{
    PcBackgroundBuilder b;
    BackgroundFixtures::paintPc(b);
    PcBackgroundBuilder::Tile t;
    // The same Tile is reused, so each later tile changes only what is set in between: the third
    // keeps texY = 16 from the second. Tiles are 16 pixels a side, so the one at x = 32 makes the
    // picture 48 wide and the one at y = 16 makes it 32 high.
    b.addTile(1, t);
    t.x = 32;
    t.texY = 16;
    b.addTile(2, t);
    t.x = 0;
    t.y = 16;
    b.addTile(2, t);
    BackgroundFixtures::addPcSections(b);
    return b;
}

// Released over the preview's content, as a click on the picture is.
void release(ApercuBG &preview, Qt::MouseButton button)
{
    // The content widget covers the viewport and would get a real click; the viewport stands in
    // when there is no content.
    QWidget *widget = preview.widget() != nullptr ? preview.widget() : preview.viewport();
    const QPointF pos(10, 10);
    // In a release event the held buttons no longer include the one let go, hence NoButton after
    // `button`.
    QMouseEvent event(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The titles of the background dialogs that opened while `open` ran; each is closed at once.
QStringList dialogsOpened(const std::function<void()> &open)
{
    // Declared before the answerer that captures it by reference, so it is destroyed after it.
    QStringList titles;
    ModalAnswerer answerer([&titles](QWidget *modal) {
        // Other modal windows are not counted. Rejecting the dialog ends it, so `open` can return.
        if (auto *dialog = qobject_cast<BGDialog *>(modal)) {
            titles << dialog->windowTitle();
            dialog->reject();
        }
    });
    open();
    return titles;
}

// Gives a null pixmap, of size 0 x 0, when the content is no label, so a size check fails instead
// of crashing.
QPixmap shownPixmap(const ApercuBG &preview)
{
    const auto *label = qobject_cast<const QLabel *>(preview.widget());
    return label == nullptr ? QPixmap() : label->pixmap();
}

} // namespace

// QTest runs init() and cleanup() around each data row, not just around each test function.
class tst_ApercuBG : public QObject
{
    Q_OBJECT

private:
    // The archive lies in m_dir. Tests keep it in a local variable, so it is gone before cleanup()
    // removes the folder.
    std::unique_ptr<FieldArchive> lgpArchive()
    {
        return ArchiveFixture::lgpOfOneField(m_dir->path(), pcBackground().build());
    }
    // Without the MIM an empty byte array is passed on, which gives a field whose background
    // cannot be drawn.
    std::unique_ptr<FieldArchive> psFolder(bool withMim)
    {
        const PsBackgroundBuilder b = BackgroundFixtures::psTwoTiles();
        return ArchiveFixture::psFolderOfOneField(m_dir->path(), b.dat(), withMim ? b.mim() : QByteArray());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        m_dir.reset();
        // Data outlives a test, so names loaded by one could reach the next: psField() expects
        // currentHrcNames to be null.
        Data::resetCurrentField();
        Data::fieldNames.clear();
    }

    void construction()
    {
        ApercuBG preview;
        QCOMPARE(preview.alignment(), Qt::AlignCenter);
        QCOMPARE(preview.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(preview.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(preview.palette().color(QPalette::Active, QPalette::Window), QColor(Qt::black));
        QCOMPARE(preview.palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::black));
        // Compared with the palette's own disabled text colour rather than a fixed one, so the
        // check holds under any style.
        QCOMPARE(preview.palette().color(QPalette::Disabled, QPalette::Window),
                 preview.palette().color(QPalette::Disabled, QPalette::Text));
        // A preview never filled has no content widget, unlike a cleared one, which holds a widget
        // that is no label.
        QVERIFY(preview.widget() == nullptr);
        QVERIFY(!preview.hasError());
        QVERIFY(preview.currentField() == nullptr);
    }

    void errorPicture()
    {
        const QImage image = ApercuBG::errorPixmap(302, 212).toImage();
        QCOMPARE(image.size(), QSize(302, 212));
        QCOMPARE(image.pixel(0, 0), Black);
        QCOMPARE(image.pixel(301, 211), Black);
        // "Erreur" in white, in the middle band.
        bool white = false;
        // The exact place of the letters depends on the font, so the band from y = 60 to 149 is
        // searched up to the first pure white pixel.
        for (int x = 0; x < 302 && !white; ++x) {
            for (int y = 60; y < 150 && !white; ++y)
                white = image.pixel(x, y) == 0xFFFFFFFF;
        }
        QVERIFY(white);
    }

    void pcField()
    {
        auto archive = lgpArchive();
        QVERIFY(archive);
        Field *field = archive->field(0, false);
        QVERIFY(field != nullptr);
        ApercuBG preview;
        // The picture gets 2 pixels less than the preview each way. Here 302 x 212 are left,
        // enough to show 48 x 32 unscaled.
        preview.setFixedSize(304, 214);
        preview.fill(archive.get(), field);
        QVERIFY(!preview.hasError());
        QCOMPARE(preview.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(preview.currentField(), field);
        QCOMPARE(preview.currentArchive(), archive.get());
        const QImage shown = shownPixmap(preview).toImage();
        QCOMPARE(shown.size(), QSize(48, 32));
        // Each probe lies one pixel inside a 16 x 16 cell. No tile covers the cell at (32, 16), so
        // it stays black.
        QCOMPARE(shown.pixel(1, 1), Red);
        QCOMPARE(shown.pixel(33, 1), Green);
        QCOMPARE(shown.pixel(1, 17), Green);
        QCOMPARE(shown.pixel(33, 17), Black);
        // Drawing a PC background makes the field's model names the current ones.
        QVERIFY(Data::currentHrcNames != nullptr);
        QVERIFY(Data::currentAnimNames != nullptr);

        // A second fill leaves one label: the first one goes.
        QPointer<QWidget> first = preview.widget();
        preview.fill(archive.get(), field);
        // QPointer turns null when its widget is deleted, so this also proves that fill() deletes
        // the old label at once and not later from the event loop.
        QVERIFY(first.isNull());
        QVERIFY(qobject_cast<QLabel *>(preview.widget()) != nullptr);

        preview.clear();
        QVERIFY(qobject_cast<QLabel *>(preview.widget()) == nullptr);
        QVERIFY(preview.widget() != nullptr);
        QCOMPARE(preview.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(preview.currentField() == nullptr);
        QVERIFY(preview.currentArchive() == nullptr);
        QVERIFY(!preview.hasError());
    }

    void scaling_data()
    {
        QTest::addColumn<QSize>("previewSize");
        QTest::addColumn<QSize>("shownSize");
        // The picture only shrinks, and keeps its proportions. A width of 26 leaves 24, half of
        // 48, so the height halves to 16. For "both", 28 x 18 are left: height 18 asks for a width
        // of 18 * 48 / 32 = 27, which fits, so the height decides.
        QTest::newRow("roomy") << QSize(304, 214) << QSize(48, 32);
        QTest::newRow("exact") << QSize(50, 34) << QSize(48, 32);
        QTest::newRow("too narrow") << QSize(26, 214) << QSize(24, 16);
        QTest::newRow("too low") << QSize(304, 18) << QSize(24, 16);
        QTest::newRow("both") << QSize(30, 20) << QSize(27, 18);
    }

    void scaling()
    {
        QFETCH(QSize, previewSize);
        QFETCH(QSize, shownSize);
        auto archive = lgpArchive();
        QVERIFY(archive);
        ApercuBG preview;
        // Set before fill(), so the row's size is in force when the picture is drawn.
        preview.setFixedSize(previewSize);
        preview.fill(archive.get(), archive->field(0, false));
        QCOMPARE(shownPixmap(preview).size(), shownSize);
    }

    void psField()
    {
        auto archive = psFolder(true);
        QVERIFY(archive);
        ApercuBG preview;
        preview.setFixedSize(304, 214);
        preview.fill(archive.get(), archive->field(0, false));
        QVERIFY(!preview.hasError());
        const QImage shown = shownPixmap(preview).toImage();
        QCOMPARE(shown.size(), QSize(48, 16));
        QCOMPARE(shown.pixel(1, 1), Red);
        QCOMPARE(shown.pixel(33, 1), Green);
        QCOMPARE(preview.cursor().shape(), Qt::PointingHandCursor);
        // Unlike a PC field, a PS field leaves the current model names unset.
        QVERIFY(Data::currentHrcNames == nullptr);
    }

    void psFieldWithoutMim()
    {
        auto archive = psFolder(false);
        QVERIFY(archive);
        ApercuBG preview;
        preview.setFixedSize(304, 214);
        preview.fill(archive.get(), archive->field(0, false));
        QVERIFY(preview.hasError());
        QCOMPARE(preview.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(shownPixmap(preview).toImage(), ApercuBG::errorPixmap(302, 212).toImage());
        // The field stays current even though its background failed, so only hasError() tells the
        // two cases apart.
        QVERIFY(preview.currentField() != nullptr);
    }

    void leftReleaseOpensTheLayersDialog_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("opened");
        QTest::newRow("left") << int(Qt::LeftButton) << 1;
        QTest::newRow("right") << int(Qt::RightButton) << 0;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 0;
    }

    void leftReleaseOpensTheLayersDialog()
    {
        QFETCH(int, button);
        QFETCH(int, opened);
        auto archive = lgpArchive();
        QVERIFY(archive);
        ApercuBG preview;
        preview.setFixedSize(304, 214);
        preview.fill(archive.get(), archive->field(0, false));
        const QStringList titles = dialogsOpened([&] { release(preview, Qt::MouseButton(button)); });
        QCOMPARE(titles.size(), opened);
        // first() needs a non-empty list; a wrong count has already ended the test above.
        if (opened == 1)
            QCOMPARE(titles.first(), QStringLiteral("Aperçu test"));
    }

    // One preview goes through the three states without a picture: never filled, filled with a
    // failing field, and cleared after a good one.
    void noDialogWithoutAPicture()
    {
        ApercuBG preview;
        preview.setFixedSize(304, 214);
        QCOMPARE(dialogsOpened([&] { preview.showBGDialog(); }).size(), 0);

        auto archive = psFolder(false);
        QVERIFY(archive);
        preview.fill(archive.get(), archive->field(0, false));
        QVERIFY(preview.hasError());
        QCOMPARE(dialogsOpened([&] {
                     release(preview, Qt::LeftButton);
                     preview.showBGDialog();
                 }).size(),
                 0);

        auto lgp = lgpArchive();
        preview.fill(lgp.get(), lgp->field(0, false));
        preview.clear();
        QCOMPARE(dialogsOpened([&] { release(preview, Qt::LeftButton); }).size(), 0);
    }

private:
    // Made anew by init() for each row, so no test finds files of another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(tst_ApercuBG)
#include "tst_ApercuBG.moc"
