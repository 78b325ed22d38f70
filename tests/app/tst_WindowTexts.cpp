// The main window's "&Textes..." command: it builds the text manager once, hands it every field
// the window shows, and lets it go of a field before that field goes away.

#include "app/Window.h"
#include "app/WindowDialogs.h"
#include "archive/FieldArchive.h"
#include "codec/FF7Text.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "support/ArchiveFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/FieldFixtures.h"
#include "support/LgpBuilder.h"
#include "support/MessageBoxAnswer.h"
#include "support/TempAppDir.h"
#include "text_ui/TextManager.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Answers "No" to the save question, so that closing drops the edits without a box.
class NoDialogs : public WindowDialogs
{
public:
    QMessageBox::StandardButton warning(QWidget *, const QString &, const QString &,
                                        QMessageBox::StandardButtons buttons) override
    {
        return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
};

} // namespace

class tst_WindowTexts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Window> m_window;

    QAction *textsAction() const { return m_window->findChild<QAction *>(QStringLiteral("actionTexts")); }
    QListWidget *textList() const { return m_window->getTextManager()->findChild<QListWidget *>("textList"); }
    QPlainTextEdit *textEdit() const { return m_window->getTextManager()->findChild<QPlainTextEdit *>("textEdit"); }

    // Opens an archive of the fields "alpha", "beta" and the unreadable "broken"; alpha and beta are
    // given `count` and `count` + 1 texts.
    void openArchive(int count)
    {
        LgpBuilder lgp;
        lgp.addEntry("alpha", ArchiveFixture::pcField(1));
        lgp.addEntry("beta", ArchiveFixture::pcField(1));
        lgp.addEntry("broken", FieldFileBuilder::stored(QByteArray(100, 'x')));
        const QString file = m_dir->filePath(QStringLiteral("texts.lgp"));
        QVERIFY(ArchiveFixture::writeFile(file, lgp.build()));
        m_window->ouvrir(file, false);
        QVERIFY(m_window->getFieldArchive());
        for (const char *name : {"alpha", "beta"}) {
            Field *f = field(name);
            QVERIFY(f);
            const int n = count + (QLatin1String(name) == QLatin1String("beta") ? 1 : 0);
            for (int i = 0; i < n; ++i)
                f->getTexts()->append(new FF7Text(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(i)));
        }
    }
    QTreeWidgetItem *row(const char *name) const
    {
        const QList<QTreeWidgetItem *> found =
            m_window->getFieldList()->findItems(QLatin1String(name), Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    Field *field(const char *name) const
    {
        QTreeWidgetItem *item = row(name);
        return item ? m_window->getFieldArchive()->field(item->data(0, Qt::UserRole).toInt(), true) : nullptr;
    }
    void show(const char *name) { m_window->getFieldList()->setCurrentItem(row(name)); }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        Data::fillBuiltInLists();
    }
    void init()
    {
        m_app = std::make_unique<TempAppDir>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = std::make_unique<Window>();
        m_window->setDialogs(std::make_unique<NoDialogs>());
    }
    void cleanup()
    {
        m_window.reset();
        Config::remove();
        m_dir.reset();
        m_app.reset();
    }

    void nothingWithoutAField()
    {
        QVERIFY(textsAction());
        QVERIFY(!textsAction()->isEnabled());
        QCOMPARE(textsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        m_window->textManager();
        QVERIFY(!m_window->getTextManager());
    }

    void opensOnceAndFollowsTheField()
    {
        openArchive(2);
        QVERIFY(textsAction()->isEnabled());
        show("alpha");
        textsAction()->trigger();
        TextManager *manager = m_window->getTextManager();
        QVERIFY(manager);
        QVERIFY(manager->isVisible());
        QCOMPARE(manager->parent(), m_window.get());
        QCOMPARE(textList()->count(), 2);
        QCOMPARE(textEdit()->toPlainText(), QStringLiteral("alpha 0"));

        // Another field, shown while the window is hidden, is the one it shows next.
        manager->hide();
        show("beta");
        QCOMPARE(textList()->count(), 3);
        QCOMPARE(textEdit()->toPlainText(), QStringLiteral("beta 0"));
        textsAction()->trigger();
        QCOMPARE(m_window->getTextManager(), manager);
        QVERIFY(manager->isVisible());
        QCOMPARE(textList()->count(), 3);
        QVERIFY(!field("beta")->isModified());
    }

    void anEditMarksTheField()
    {
        openArchive(2);
        show("alpha");
        textsAction()->trigger();
        QVERIFY(!m_window->isWindowModified());
        textEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(textEdit(), QStringLiteral("!"));
        QCOMPARE(field("alpha")->getText(0)->getText(false), QStringLiteral("alpha 0!"));
        QVERIFY(field("alpha")->isModified());
        QVERIFY(m_window->isWindowModified());
        QCOMPARE(row("alpha")->foreground(0).color(), QColor(209, 29, 29));
    }

    // A field that cannot be read, and closing the archive, leave the text manager with nothing.
    void letsGoOfTheField()
    {
        openArchive(2);
        show("alpha");
        textsAction()->trigger();
        show("broken");
        QVERIFY(!m_window->getField());
        QCOMPARE(textList()->count(), 0);
        QVERIFY(textEdit()->toPlainText().isEmpty());
        QVERIFY(textEdit()->isReadOnly());

        show("beta");
        QCOMPARE(textList()->count(), 3);
        QVERIFY(!textEdit()->isReadOnly());
        QCOMPARE(m_window->fermer(false), int(QMessageBox::Yes));
        QVERIFY(!m_window->getFieldArchive());
        QVERIFY(m_window->getTextManager());
        QCOMPARE(textList()->count(), 0);
        QVERIFY(textEdit()->toPlainText().isEmpty());
        QVERIFY(!textEdit()->isEnabled());
        QVERIFY(!textsAction()->isEnabled());
        // Typing reaches nothing, and the command does nothing until a field is shown again.
        QTest::keyClicks(textEdit(), QStringLiteral("lost"));
        QVERIFY(textEdit()->toPlainText().isEmpty());
        m_window->textManager();
        QCOMPARE(textList()->count(), 0);
    }

    // A question of the text manager itself (deleting a text that a script shows) hands the keyboard
    // back to the text list once it is answered, the text manager the active window again, and the
    // next keys go on there: a box of a window the main window does not grey, which nothing else
    // gives the keyboard back to where no window manager does.
    void keyboardAfterAQuestionOfTheTextManager_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("deleted") << int(QMessageBox::Yes);
        QTest::newRow("kept") << int(QMessageBox::Cancel);
    }
    void keyboardAfterAQuestionOfTheTextManager()
    {
        QFETCH(int, answer);
        LgpBuilder lgp;
        lgp.addEntry("sample", FieldFixtures::storedOf(FieldFixtures::pcContainer()));
        const QString file = m_dir->filePath(QStringLiteral("texts.lgp"));
        QVERIFY(ArchiveFixture::writeFile(file, lgp.build()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->ouvrir(file, false);
        show("sample");
        textsAction()->trigger();
        TextManager *manager = m_window->getTextManager();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        manager->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), manager);
        textList()->setFocus(Qt::OtherFocusReason);
        textList()->setCurrentRow(0);
        const int texts = field("sample")->getNbTexts();

        MessageBoxAnswer asked{QMessageBox::StandardButton(answer)};
        QTest::keyClick(textList(), Qt::Key_Delete);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.title(), QStringLiteral("Texte utilisé dans les script"));
        QCOMPARE(field("sample")->getNbTexts(), answer == QMessageBox::Yes ? texts - 1 : texts);
        QTRY_COMPARE(QApplication::activeWindow(), manager);
        QCOMPARE(QApplication::focusWidget(), textList());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(textList()->currentRow(), 1);
    }
};

QTEST_MAIN(tst_WindowTexts)
#include "tst_WindowTexts.moc"
