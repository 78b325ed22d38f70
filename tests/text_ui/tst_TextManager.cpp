/*
 * Tests the window that lists and edits the texts of a field: what it lists, what it stores, and
 * how adding or deleting a text renumbers the references in the scripts. A test builds a field in
 * memory with the helpers at the top, hands it to a TextManager through open(), drives the child
 * widgets by object name, then compares the field, the signal count and what is on screen.
 * Settings that the window reads when it is built must be stored before open(). Functions ending
 * in _data supply the rows of the test they are named after. The last three tests check icon
 * images and open no window.
 */
#include "text_ui/TextManager.h"

#include "codec/FF7Text.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "support/CtrlToggle.h"
#include "support/MessageBoxAnswer.h"
#include "support/ScriptFixtures.h"
#include "support/TempAppDir.h"
#include "text_ui/TextPreview.h"

#include <QAction>
#include <QPushButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Opcodes that name a text.
QByteArray message(quint8 text)
{
    // The text id is the third byte: message(3) gives 40 00 03. The id has one byte, so this
    // opcode cannot name a text past 255; moreThan256Texts() and addTextRefusedAt255() are built
    // on that limit.
    return QByteArray::fromHex("4000") + QByteArray(1, char(text));
}
QByteArray ask(quint8 text)
{
    // Seven bytes with the id in the fourth place: ask(4) gives 48 00 01 04 00 01 00. The id sits
    // elsewhere than in message(), so a renumbering that patched one fixed offset would spoil this
    // opcode.
    return QByteArray::fromHex("480001") + QByteArray(1, char(text)) + QByteArray::fromHex("000100");
}
QByteArray mpnam(quint8 text)
{
    // The shortest form, with the id right behind the opcode: mpnam(7) gives 43 07.
    return QByteArray::fromHex("43") + QByteArray(1, char(text));
}
QByteArray renameCharacter(quint8 text)
{
    // The id is the fourth and last byte: renameCharacter(9) gives 0f fd 00 09.
    return QByteArray::fromHex("0ffd00") + QByteArray(1, char(text));
}

// Two separators make three pages. The line breaks around the tags belong to the text, because the
// string read back from the field is compared with this one character for character.
const QString threePages = QStringLiteral("Page one\n{NEW PAGE}\nPage two\n{NEW PAGE}\nPage three");

// A field of `count` texts ("Text 0", "Text 1"...; text 1 empty, text 3 of three pages when they
// exist) and one group whose main script names the texts of `refs` through `opcode`.
Field *fieldWith(int count, const QList<QByteArray> &opcodes)
{
    // The caller gets a plain pointer and has to own it; open() does so by putting it in m_field.
    auto *field = new Field(QStringLiteral("texts"));
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("Text %1").arg(i);
        // Tests count on these two exceptions. For example, fieldWith(3, {}) holds "Text 0", an
        // empty text and "Text 2", while the text with pages appears from four texts on.
        if (i == 1)
            text.clear();
        else if (i == 3)
            text = threePages;
        // Texts are appended in id order, so the index in this list is the number by which a
        // script names the text.
        field->getTexts()->append(new FF7Text(text));
    }
    // The opcodes are joined as raw bytes. QByteArray keeps zero bytes, so an id of 0 survives the
    // joining.
    QByteArray script;
    for (const QByteArray &op : opcodes)
        script += op;
    // Both scripts end in a zero byte. Without opcodes the main script is that byte alone, which
    // gives a field whose texts are all unused.
    field->grpScripts.append(ScriptFixtures::group(QStringLiteral("talk"), QByteArray(1, '\0'),
                                                   script + QByteArray(1, '\0')));
    return field;
}

// Ten texts named by MESSAGE (0 and 3), ASK (4), MPNAM (7) and the renaming SPECIAL (9); texts 1,
// 2, 5, 6 and 8 are not used.
Field *tenTexts()
{
    return fieldWith(10, {message(0), message(3), ask(4), mpnam(7), renameCharacter(9)});
}

// The text ids that the field's group names, in script order.
QList<int> references(Field *field)
{
    // listUsedTexts() gives a set, which has no fixed order and holds an id once however many
    // opcodes name it. Sorting makes the result comparable with a plain list. Two references that
    // end up on the same text therefore show as one entry.
    QList<int> ids;
    QSet<quint8> all = field->listUsedTexts();
    for (quint8 id : all)
        ids << id;
    std::sort(ids.begin(), ids.end());
    return ids;
}

QStringList labels(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList textsOf(Field *field)
{
    // The strings are copied out, so a list taken before an action still holds the old texts
    // afterwards. addText() and delText() build their expected result from such a copy.
    QStringList out;
    for (int i = 0; i < field->getNbTexts(); ++i)
        out << field->getText(i)->getText(false);
    return out;
}

QAction *actionLabelled(QWidget *owner, const QString &label)
{
    // The label has to match exactly, so under a translation the translated label must be passed.
    // The first match wins, and the result is null when there is none, which callers check before
    // they use it.
    for (QAction *action : owner->actions())
        if (action->text() == label)
            return action;
    return nullptr;
}

// Where a person clicks to open the menu of a bar button: its arrow when the button has one of its
// own, else anywhere on it.
QPoint menuPoint(QToolButton *button)
{
    if (button->popupMode() != QToolButton::MenuButtonPopup)
        return button->rect().center();
    // The style decides where the arrow lies, so the point is asked from it instead of worked out.
    // It reads the MenuButtonPopup feature to split the button into a face and an arrow, which is
    // why the option sets that feature by hand.
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
    return button->style()
        ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button)
        .center();
}

// Clicks the bar button of `barAction`; when `entry` is given, opens the button's menu and picks it
// there, as a person does.
void clickTag(QToolBar *bar, QAction *barAction, QMenu *menu = nullptr, QAction *entry = nullptr)
{
    // The bar makes its own button for an action, and this finds it. When there is none, QVERIFY
    // records the failure and leaves this helper, but the test that called it goes on.
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(barAction));
    QVERIFY(button);
    bool picked = false;
    // A plain click that opened a menu would wait for a choice: the menu is closed again, so that
    // the test fails instead of hanging. Local, so that it never reaches a later menu.
    QTimer closeMenu;
    closeMenu.setSingleShot(true);
    QObject::connect(&closeMenu, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    if (menu && entry) {
        // Queued before the click, because an opened menu can run its own event loop inside the
        // mouse click, and code after the click would then wait until the menu is closed. From
        // that loop the function waits for the menu to show and clicks the middle of the entry.
        QTimer::singleShot(0, menu, [&] {
            QTRY_VERIFY(menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            picked = true;
        });
        QTest::mouseClick(button, Qt::LeftButton, {}, menuPoint(button));
        // Covers a menu that opens without blocking: events are processed here until the entry has
        // been clicked, and the locals captured by reference stay alive meanwhile.
        QTRY_VERIFY(picked);
    } else {
        // Started before the click for the same reason: if the click blocks in a menu, the timer
        // fires inside the menu's loop and closes it. Without a menu, it either finds no popup or
        // ends with this function.
        closeMenu.start(0);
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Compares the area pixel by pixel and stops at the first difference. QRect::bottom() and right()
// are the last row and column inside the area, hence the <=: a QRect(0, 0, 14, 14) covers 0 to 13
// both ways.
void pixelsAre(const QImage &image, const QRect &area, const QString &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            QVERIFY2(image.pixelColor(x, y) == QColor(colour),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(image.pixelColor(x, y).name(), colour)));
}

// A translation of the context "TextManager" that shows which texts went through it, each text whole
// between "⟨" and "⟩". Installed for the life of the object.
class TextManagerMarks : public QTranslator
{
public:
    // Has to be created before the window, which asks for its texts while it is built. The
    // destructor takes the translator out again, so that later tests see the source texts.
    TextManagerMarks() { QCoreApplication::installTranslator(this); }
    ~TextManagerMarks() override { QCoreApplication::removeTranslator(this); }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // For another context a null string makes Qt ask the next translator and in the end fall
        // back to the source text. A text looked up under the wrong context therefore shows
        // without marks.
        if (qstrcmp(context, "TextManager") != 0)
            return QString();
        // The marks go around the source text before numbers are filled in: "Texte %1" becomes
        // "⟨Texte %1⟩" and then "⟨Texte 0⟩". A sentence glued together from translated pieces
        // would carry marks in its middle and fail the comparison.
        return marked(QString::fromUtf8(sourceText));
    }
    // A QTranslator that loaded no file counts as empty, and Qt reports failure when an empty one
    // is installed. The texts here come from translate(), so the object has to say that it is not
    // empty.
    bool isEmpty() const override { return false; }
    static QString marked(const QString &text) { return QStringLiteral("⟨") + text + QStringLiteral("⟩"); }
};

} // namespace

// Holds the window under test together with the field and the application directory it works on.
// QtTest calls init() and cleanup() around each data row, so rows do not share a window, a field
// or stored settings.
class tst_TextManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_app;
    // Owned here, while the window gets the plain pointer. The window must go first, or be given
    // another field or none, before this one is deleted; withoutField() does the latter.
    std::unique_ptr<Field> m_field;
    std::unique_ptr<TextManager> m_manager;

    // Takes ownership of the field and builds the window on it. With `show` the window is also put
    // on screen, for tests that click or need focus; if it is not exposed in time, only a warning
    // is printed and the test goes on.
    TextManager *open(Field *field, bool show = false)
    {
        m_field.reset(field);
        m_manager = std::make_unique<TextManager>(field);
        if (show) {
            m_manager->show();
            if (!QTest::qWaitForWindowExposed(m_manager.get()))
                qWarning("text manager not exposed");
        }
        return m_manager.get();
    }
    // Looks a child up by type and object name, so the names in the window are part of what these
    // tests depend on. The result is null when nothing fits, and the short accessors below use it
    // unchecked.
    template <class W> W *part(const char *name) const { return m_manager->findChild<W *>(QLatin1String(name)); }
    QListWidget *list() const { return part<QListWidget>("textList"); }
    QPlainTextEdit *editor() const { return part<QPlainTextEdit>("textEdit"); }
    QCheckBox *box() const { return part<QCheckBox>("dispUnused"); }
    TextPreview *preview() const { return part<TextPreview>("textPreview"); }
    QLabel *pageLabel() const { return part<QLabel>("pageLabel"); }
    QAction *action(const char *name) const { return part<QAction>(name); }
    // The id is read from the item's data, since it differs from the row when unused texts are
    // hidden: with texts 0, 3, 4, 7 and 9 listed, row 1 is text 3. Returns -1 when no item is
    // current.
    int currentId() const { return list()->currentItem() ? list()->currentItem()->data(Qt::UserRole).toInt() : -1; }
    void select(int row) { list()->setCurrentRow(row); }
    // Sends key events, one character at a time, as a keyboard would. A read-only editor ignores
    // them, which tests of the empty window use, and each character that is accepted is an edit of
    // its own.
    void type(const QString &text) { QTest::keyClicks(editor(), text); }

private slots:
    void initTestCase()
    {
        // Otherwise closing the last visible window, here a text manager or a message box, would
        // ask the application to quit while later tests still need its event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        // Has to come before the first window: the buttons of the first tag bar take their labels
        // from Data::charNames, and the tests compare with the same list.
        Data::fillBuiltInLists();
    }
    void init() { m_app = std::make_unique<TempAppDir>(); }
    void cleanup()
    {
        // The window goes before the field it points to.
        m_manager.reset();
        m_field.reset();
        // Drops what the row stored, so that the next one starts from the defaults. Without this,
        // a stored "false" would hide the unused texts from tests that expect all ten rows.
        Config::remove();
        m_app.reset();
    }

    void construction_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("checked");
        // An invalid QVariant means that nothing is stored before the window opens. This row fixes
        // the default: without a stored value the box is checked.
        QTest::newRow("no key") << QVariant() << true;
        QTest::newRow("stored true") << QVariant(true) << true;
        QTest::newRow("stored false") << QVariant(false) << false;
    }
    void construction()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, checked);
        // Stored before open(), because the state of the box is checked right after construction.
        if (stored.isValid())
            Config::setValue(Config::dispUnusedText, stored);
        TextManager *manager = open(tenTexts());
        QCOMPARE(manager->windowTitle(), QStringLiteral("Textes"));
        QVERIFY(manager->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(box()->isChecked(), checked);
        QCOMPARE(box()->text(), QStringLiteral("Afficher les textes non utilisés"));
        QCOMPARE(list()->width(), 100);
        // The first listed text is shown, and the list has the focus.
        QCOMPARE(list()->currentRow(), 0);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Text 0"));
        QCOMPARE(manager->focusWidget(), static_cast<QWidget *>(list()));
        // Building the window puts text 0 into the editor. That change comes from the program and
        // must not count as an edit.
        QVERIFY(!m_field->isModified());
        // The window half of the preview panel never shows.
        for (const char *hidden : {"prevWinButton", "nextWinButton", "winLabel", "xCoord", "yCoord", "wSize", "hSize"})
            QVERIFY2(part<QWidget>(hidden)->isHidden(), hidden);
        QCOMPARE(part<QWidget>("previewPanel")->height(), 224);
        QCOMPARE(preview()->size(), QSize(320, 224));
    }

    void listFiltering_data()
    {
        // Picks the field in listFiltering(): 0 is the ten texts with their references, 1 is three
        // texts that no script names, 2 is a field without texts.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<int>>("grey");
        const QList<int> every = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // The grey ids are those missing from the scripts: 0, 3, 4, 7 and 9 are named, which
        // leaves 1, 2, 5, 6 and 8.
        QTest::newRow("all listed") << 0 << true << every << QList<int>{1, 2, 5, 6, 8};
        QTest::newRow("used only") << 0 << false << QList<int>{0, 3, 4, 7, 9} << QList<int>{};
        QTest::newRow("no text used, all") << 1 << true << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
        QTest::newRow("no text used, used only") << 1 << false << QList<int>{} << QList<int>{};
        QTest::newRow("no texts") << 2 << true << QList<int>{} << QList<int>{};
    }
    void listFiltering()
    {
        QFETCH(int, kind);
        QFETCH(bool, all);
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, grey);
        Config::setValue(Config::dispUnusedText, all);
        open(kind == 0 ? tenTexts() : fieldWith(kind == 1 ? 3 : 0, {}));

        QList<int> listed, greyed;
        for (int row = 0; row < list()->count(); ++row) {
            QListWidgetItem *item = list()->item(row);
            const int id = item->data(Qt::UserRole).toInt();
            QCOMPARE(item->text(), QStringLiteral("Texte %1").arg(id));
            listed << id;
            // The item of a used text has no foreground of its own, so the role is invalid there.
            // Looking at the colour alone would not tell a default from a set one.
            if (item->data(Qt::ForegroundRole).isValid()) {
                QCOMPARE(item->foreground().color(), QColor(Qt::darkGray));
                greyed << id;
            }
        }
        QCOMPARE(listed, ids);
        QCOMPARE(greyed, grey);
        if (ids.isEmpty()) {
            // Nothing to show: nothing shown, and nothing typed goes anywhere.
            QVERIFY(!list()->currentItem());
            QVERIFY(editor()->toPlainText().isEmpty());
            QVERIFY(editor()->isReadOnly());
            QVERIFY(!action("actionDel")->isEnabled());
        } else {
            QCOMPARE(currentId(), ids.first());
            QCOMPARE(editor()->toPlainText(), m_field->getText(ids.first())->getText(false));
        }
        // Filling the list must leave the stored choice as it was.
        QCOMPARE(Config::value(Config::dispUnusedText).toBool(), all);
    }

    // Past 255 a text counts as used when the text with the same low byte is.
    void moreThan256Texts()
    {
        Config::setValue(Config::dispUnusedText, false);
        open(fieldWith(300, {message(5)}));
        // 261 is 256 + 5, so its low byte is 5, the id that the script names. 262 has the low byte
        // 6 and is greyed below once all texts are listed.
        QCOMPARE(labels(list()), QStringList({QStringLiteral("Texte 5"), QStringLiteral("Texte 261")}));
        box()->setChecked(true);
        QCOMPARE(list()->count(), 300);
        QVERIFY(!list()->item(261)->data(Qt::ForegroundRole).isValid());
        QVERIFY(list()->item(262)->data(Qt::ForegroundRole).isValid());
    }

    void toggleShowsTheFirstRow()
    {
        TextManager *manager = open(tenTexts());
        QSignalSpy modified(manager, &TextManager::modified);
        select(5);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Text 5"));
        // Text 5 is not used: it leaves the list and the first used text takes its place.
        box()->setChecked(false);
        QCOMPARE(list()->count(), 5);
        QCOMPARE(currentId(), 0);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Text 0"));
        QCOMPARE(Config::value(Config::dispUnusedText).toBool(), false);
        // With the unused texts hidden, row 1 is text 3, the one of three pages. Going back to the
        // full list must then show text 0 from its first page.
        select(1);
        QCOMPARE(currentId(), 3);
        box()->setChecked(true);
        QCOMPARE(currentId(), 0);
        QCOMPARE(preview()->currentPageNumber(), 1);
        QCOMPARE(modified.count(), 0);
        QVERIFY(!m_field->isModified());
    }

    // Showing a text, in any way, stores nothing and announces nothing.
    void selectionDoesNotModify()
    {
        TextManager *manager = open(tenTexts());
        // The raw bytes are kept, not the decoded strings, so that even a change that decodes to
        // the same text would be noticed at the end.
        QList<QByteArray> before;
        for (int i = 0; i < m_field->getNbTexts(); ++i)
            before << m_field->getText(i)->getData();
        QSignalSpy modified(manager, &TextManager::modified);
        for (int row = 0; row < list()->count(); ++row) {
            select(row);
            QCOMPARE(editor()->toPlainText(), m_field->getText(row)->getText(false));
            QVERIFY(!editor()->isReadOnly());
        }
        manager->updateText();
        // Setting the same field again rebuilds the view and goes back to the first row, again
        // without a signal.
        manager->setField(m_field.get());
        QCOMPARE(currentId(), 0);
        // The setting is switched on and off with a refresh after each switch. The editor is
        // filled anew both times, and neither filling may be taken for typing and written back to
        // the field.
        Config::setValue(Config::jp_txt, true);
        manager->updateText();
        Config::setValue(Config::jp_txt, false);
        manager->updateText();
        QCOMPARE(modified.count(), 0);
        QVERIFY(!m_field->isModified());
        for (int i = 0; i < m_field->getNbTexts(); ++i)
            QCOMPARE(m_field->getText(i)->getData(), before.at(i));
    }

    void editAndStore()
    {
        TextManager *manager = open(tenTexts(), true);
        QSignalSpy modified(manager, &TextManager::modified);
        select(3);
        QCOMPARE(preview()->pageCount(), 3);
        // Two steps away from the first page, so that the return to page 1 after the edit can be
        // seen.
        QTest::mouseClick(part<QToolButton>("nextPageButton"), Qt::LeftButton);
        QTest::mouseClick(part<QToolButton>("nextPageButton"), Qt::LeftButton);
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 3/3"));

        editor()->moveCursor(QTextCursor::End);
        // A single character, hence a single signal. A longer string would send one for each key.
        type(QStringLiteral("!"));
        QCOMPARE(modified.count(), 1);
        QCOMPARE(m_field->getText(3)->getData(), FF7Text(threePages + QStringLiteral("!")).getData());
        // The preview shows the stored bytes from their first page again.
        QCOMPARE(preview()->currentPageNumber(), 1);
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 1/3"));
        QVERIFY(!part<QToolButton>("prevPageButton")->isEnabled());

        // Emptying the text leaves it without bytes.
        QTextCursor all = editor()->textCursor();
        // Removing through a cursor is one edit and so one signal, and it stays in the undo
        // history. setPlainText() would clear that history and leave the undo below with nothing
        // to bring back.
        all.select(QTextCursor::Document);
        all.removeSelectedText();
        QCOMPARE(modified.count(), 2);
        QVERIFY(m_field->getText(3)->getData().isEmpty());
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 1/1"));

        // An undo is an edit like another.
        editor()->undo();
        QCOMPARE(modified.count(), 3);
        QCOMPARE(m_field->getText(3)->getText(false), threePages + QStringLiteral("!"));
        // Other texts are untouched; the list is as it was.
        QCOMPARE(m_field->getText(2)->getText(false), QStringLiteral("Text 2"));
        QCOMPARE(list()->count(), 10);
        QCOMPARE(currentId(), 3);
    }

    // A character without a code stays in the editor and out of the bytes; every later change is
    // stored again, since the editor never matches what the bytes decode to.
    void characterWithoutCode()
    {
        TextManager *manager = open(tenTexts());
        QSignalSpy modified(manager, &TextManager::modified);
        select(2);
        editor()->moveCursor(QTextCursor::End);
        editor()->insertPlainText(QString(QChar(0x4E00)));
        QCOMPARE(modified.count(), 1);
        // The bytes are unchanged by the inserted character, yet the edit was announced: the
        // signal follows the change in the editor, not a difference in the stored bytes.
        QCOMPARE(m_field->getText(2)->getText(false), QStringLiteral("Text 2"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Text 2") + QChar(0x4E00));
        type(QStringLiteral("a"));
        QCOMPARE(modified.count(), 2);
        // Leaving the text and coming back fills the editor from the stored bytes. The character
        // without a code is gone then, while the "a" typed behind it was stored.
        select(0);
        select(2);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Text 2a"));
    }

    void spelledTagsStayCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // Turns ASCII into text bytes by taking 0x20 off each character: "{" is 0x7b and becomes
        // 0x5b, "R" is 0x52 and becomes 0x32. It fits printable ASCII only, and the caller adds
        // line breaks as bytes of their own.
        const auto western = [](const char *text) {
            QByteArray out;
            for (const char *c = text; *c; ++c)
                out.append(char(*c - 0x20));
            return out;
        };
        const QByteArray lf = QByteArray::fromHex("e7");
        // The bytes are the characters of "{CLOUD}", not the code of the name. The opening brace
        // therefore shows as {x5b}; shown plainly, the next edit would read the whole as a tag and
        // store the name's code.
        QTest::newRow("name") << QByteArray::fromHex("5b232c2f35245d") << QStringLiteral("{x5b}CLOUD}");
        QTest::newRow("colour") << western("{RED}") << QStringLiteral("{x5b}RED}");
        QTest::newRow("escape") << western("{x41}") << QStringLiteral("{x5b}x41}");
        QTest::newRow("page break") << western("One") + lf + western("{NEW PAGE}") + lf + western("two")
                                    << QStringLiteral("One\n{x5b}NEW PAGE}\ntwo");
        // No escape is needed here: 300 does not fit a byte, so the spelled text is not read as a
        // tag and can be shown as it is.
        QTest::newRow("pause past 255") << western("{PAUSE300}") << QStringLiteral("{PAUSE300}");
    }
    // A text whose characters spell a tag keeps them through an edit elsewhere: typing one character
    // at its end adds that character's code and nothing else changes.
    void spelledTagsStayCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        Field *field = tenTexts();
        *field->getText(2) = FF7Text(bytes);
        TextManager *manager = open(field);
        QSignalSpy modified(manager, &TextManager::modified);
        select(2);
        QCOMPARE(editor()->toPlainText(), shown);
        QCOMPARE(modified.count(), 0);
        editor()->moveCursor(QTextCursor::End);
        type(QStringLiteral("a"));
        QCOMPARE(modified.count(), 1);
        // The typed "a" is 0x61 and is stored as 0x41, by the same step of 0x20. The bytes before
        // it have to be the ones the text started with.
        QCOMPARE(m_field->getText(2)->getData().toHex(' '), (bytes + char(0x41)).toHex(' '));
        // Spelled, a page break is no page break.
        QCOMPARE(preview()->pageCount(), 1);
    }

    // A tag whose number does not fit its byte is stored as the characters typed, and shows so again.
    void numberPastItsByteStaysAsTyped()
    {
        open(tenTexts());
        select(1);
        // Both numbers are 300, above the 255 that one byte holds. Text 1 starts empty, so the
        // whole content comes from the keys, and the bytes also pass through each half-typed form
        // of the tags.
        const QString typed = QStringLiteral("{PAUSE300}{MEMORY:var[1][300];size=1}");
        type(typed);
        QCOMPARE(FF7Text(m_field->getText(1)->getData()).getText(false), typed);
        select(0);
        select(1);
        QCOMPARE(editor()->toPlainText(), typed);
    }

    void pageLabelAndArrows()
    {
        open(tenTexts(), true);
        auto *prev = part<QToolButton>("prevPageButton");
        auto *next = part<QToolButton>("nextPageButton");
        QCOMPARE(prev->arrowType(), Qt::UpArrow);
        QCOMPARE(next->arrowType(), Qt::DownArrow);
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 1/1"));
        QVERIFY(pageLabel()->isEnabled());
        QVERIFY(!prev->isEnabled());
        QVERIFY(!next->isEnabled());

        select(3);
        // The steps build on each other: up to the last page and back to the first. The first one
        // has no button and checks the state right after the text is selected. An arrow is off
        // where there is no page in its direction.
        const struct
        {
            QToolButton *button;
            const char *label;
            bool prevOn, nextOn;
        } steps[] = {
            {nullptr, "Page 1/3", false, true}, {next, "Page 2/3", true, true}, {next, "Page 3/3", true, false},
            {prev, "Page 2/3", true, true},     {prev, "Page 1/3", false, true},
        };
        for (const auto &step : steps) {
            if (step.button)
                QTest::mouseClick(step.button, Qt::LeftButton);
            QCOMPARE(pageLabel()->text(), QLatin1String(step.label));
            // The page number is the sixth character of the label: mid(5, 1) of "Page 2/3" is "2".
            QCOMPARE(preview()->currentPageNumber(), QString::fromLatin1(step.label).mid(5, 1).toInt());
            QCOMPARE(prev->isEnabled(), step.prevOn);
            QCOMPARE(next->isEnabled(), step.nextOn);
        }
        // The arrows act on release, not on press.
        QTest::mousePress(next, Qt::LeftButton);
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 1/3"));
        QTest::mouseRelease(next, Qt::LeftButton);
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 2/3"));

        // No dialog window: the window controls read 0 of 0 and are off.
        QCOMPARE(part<QLabel>("winLabel")->text(), QStringLiteral("Fenêtre 0/0"));
        for (const char *name : {"prevWinButton", "nextWinButton", "winLabel", "xCoord", "yCoord", "wSize", "hSize"})
            QVERIFY2(!part<QWidget>(name)->isEnabled(), name);
        QCOMPARE(part<QSpinBox>("wSize")->value(), 0);
    }

    // The new text goes right behind the current one, and references from its id upwards rise by
    // one. In the first row the list shows 0, 3, 4, 7 and 9, so row 2 is text 4 and the new id is
    // 5; 7 and 9 become 8 and 10, while 0, 3 and 4 stay.
    void addText_data()
    {
        QTest::addColumn<int>("texts");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("newId");
        QTest::addColumn<QList<int>>("refs");
        // Texts 0, 3, 4, 7 and 9 are named by the scripts.
        QTest::newRow("after text 4, unused hidden") << 10 << false << 2 << 5 << QList<int>{0, 3, 4, 8, 10};
        // The new text takes id 1, so every reference but the one to text 0 moves: 3, 4, 7 and 9
        // become 4, 5, 8 and 10.
        QTest::newRow("after text 0") << 10 << true << 0 << 1 << QList<int>{0, 4, 5, 8, 10};
        // Nothing lies behind the new text 10, so no reference moves.
        QTest::newRow("after the last") << 10 << true << 9 << 10 << QList<int>{0, 3, 4, 7, 9};
        // References that name no text yet all move up with the first text.
        QTest::newRow("no texts") << 0 << true << -1 << 0 << QList<int>{1, 4, 5, 8, 10};
    }
    void addText()
    {
        QFETCH(int, texts);
        QFETCH(bool, all);
        QFETCH(int, currentRow);
        QFETCH(int, newId);
        QFETCH(QList<int>, refs);
        Config::setValue(Config::dispUnusedText, all);
        TextManager *manager =
            open(fieldWith(texts, {message(0), message(3), ask(4), mpnam(7), renameCharacter(9)}));
        if (currentRow >= 0)
            select(currentRow);
        QStringList expected = textsOf(m_field.get());
        expected.insert(newId, QString());
        QSignalSpy modified(manager, &TextManager::modified);

        action("actionAdd")->trigger();

        QCOMPARE(modified.count(), 1);
        QCOMPARE(textsOf(m_field.get()), expected);
        QCOMPARE(references(m_field.get()), refs);
        // No script names the new text, so a list of used texts would hide it. The box is checked
        // for that reason, even in the row that starts with it unchecked, and the setting is
        // stored along with it.
        QVERIFY(box()->isChecked());
        QCOMPARE(Config::value(Config::dispUnusedText).toBool(), true);
        QCOMPARE(list()->count(), texts + 1);
        // With all texts listed, row and id are the same number.
        QCOMPARE(list()->currentRow(), newId);
        QCOMPARE(currentId(), newId);
        QVERIFY(editor()->toPlainText().isEmpty());
        QVERIFY(!editor()->isReadOnly());
        QCOMPARE(preview()->pageCount(), 1);
        // The new text is edited like any other.
        type(QStringLiteral("Hi"));
        QCOMPARE(m_field->getText(newId)->getText(false), QStringLiteral("Hi"));
    }

    // A script naming text 255 cannot follow a text inserted before it: the addition is refused
    // with the reason, and nothing changes.
    void addTextRefusedAt255()
    {
        // The ids run from 0 to 255. A text inserted behind text 10 would push text 255 to 256,
        // which the one byte in the script cannot hold.
        TextManager *manager = open(fieldWith(256, {message(255), message(2)}));
        select(10);
        QSignalSpy modified(manager, &TextManager::modified);
        {
            // Put in place before the trigger, since a modal message box keeps trigger() from
            // returning until it is answered.
            MessageBoxAnswer answer(QMessageBox::Ok);
            action("actionAdd")->trigger();
            QCOMPARE(answer.count(), 1);
            QVERIFY2(answer.text().contains(QStringLiteral("255")), qPrintable(answer.text()));
            QCOMPARE(answer.icon(), QMessageBox::Warning);
        }
        QCOMPARE(modified.count(), 0);
        QCOMPARE(m_field->getNbTexts(), 256);
        QCOMPARE(references(m_field.get()), QList<int>({2, 255}));
        QCOMPARE(currentId(), 10);
        QVERIFY(!m_field->isModified());
        // Behind text 255 there is room.
        select(255);
        // The new text gets id 256, behind all that the scripts name. No reference has to change,
        // so the same field now accepts the addition.
        action("actionAdd")->trigger();
        QCOMPARE(modified.count(), 1);
        QCOMPARE(m_field->getNbTexts(), 257);
        QCOMPARE(currentId(), 256);
    }

    // References above the deleted id fall by one, and a reference to the deleted text keeps its
    // number, which then names the text that followed. Deleting text 3 leaves 0 and 3, turns 4
    // into 3, 7 into 6 and 9 into 8; the two on 3 show once, hence {0, 3, 6, 8}.
    void delText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<QList<int>>("refs");
        const int none = QMessageBox::NoButton;
        QTest::newRow("unused, no question") << 5 << true << none << false << true << 5 << QList<int>{0, 3, 4, 6, 8};
        QTest::newRow("used, yes") << 3 << true << int(QMessageBox::Yes) << true << true << 3
                                   << QList<int>{0, 3, 6, 8};
        QTest::newRow("used, cancel") << 3 << true << int(QMessageBox::Cancel) << true << false << 3
                                      << QList<int>{0, 3, 4, 7, 9};
        QTest::newRow("used, closed") << 3 << true << int(QMessageBox::Escape) << true << false << 3
                                      << QList<int>{0, 3, 4, 7, 9};
        QTest::newRow("text 0, used") << 0 << true << int(QMessageBox::Yes) << true << true << 0
                                      << QList<int>{0, 2, 3, 6, 8};
        // Row 1 is text 3 in the shortened list. After the deletion the full list is shown, and
        // the current text is 3 again, the former text 4.
        QTest::newRow("used only listed") << 1 << false << int(QMessageBox::Yes) << true << true << 3
                                          << QList<int>{0, 3, 6, 8};
        // No text follows text 9, so its reference keeps the number 9 and names none of the nine
        // texts left. The current row falls back to 8.
        QTest::newRow("the last, used") << 9 << true << int(QMessageBox::Yes) << true << true << 8
                                        << QList<int>{0, 3, 4, 7, 9};
    }
    void delText()
    {
        QFETCH(int, row);
        QFETCH(bool, all);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);
        QFETCH(int, currentAfter);
        QFETCH(QList<int>, refs);
        Config::setValue(Config::dispUnusedText, all);
        TextManager *manager = open(tenTexts());
        select(row);
        // Read before the deletion, because afterwards the same row can stand for another text.
        const int id = currentId();
        QStringList expected = textsOf(m_field.get());
        if (deleted)
            expected.removeAt(id);
        const QString shownBefore = editor()->toPlainText();
        QSignalSpy modified(manager, &TextManager::modified);

        QString question;
        int questions = 0;
        {
            std::unique_ptr<ModalAnswerer> answerer;
            // Runs while the question is open, which happens inside the trigger below. It counts
            // the boxes, so a row that expects no question also fails when one appears.
            answerer = std::make_unique<ModalAnswerer>([&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                ++questions;
                question = box->text();
                QCOMPARE(box->windowTitle(), QStringLiteral("Texte utilisé dans les script"));
                // Cancel is the default button, so that pressing Enter without reading does not
                // delete a text in use.
                QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Cancel));
                // QMessageBox::Escape is a flag and not a button that could be clicked. Here it
                // marks the row that closes the question with the Escape key, which has to count
                // as a refusal.
                if (answer == QMessageBox::Escape)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(QMessageBox::StandardButton(answer))->click();
            });
            action("actionDel")->trigger();
        }
        QCOMPARE(questions, asked ? 1 : 0);
        QCOMPARE(textsOf(m_field.get()), expected);
        QCOMPARE(references(m_field.get()), refs);
        QCOMPARE(modified.count(), deleted ? 1 : 0);
        QCOMPARE(m_field->isModified(), deleted);
        if (deleted) {
            QVERIFY(box()->isChecked());
            QCOMPARE(list()->count(), 9);
            QCOMPARE(currentId(), currentAfter);
            QCOMPARE(editor()->toPlainText(), m_field->getText(currentAfter)->getText(false));
        } else {
            QCOMPARE(box()->isChecked(), all);
            QCOMPARE(currentId(), id);
            QCOMPARE(editor()->toPlainText(), shownBefore);
        }
        if (asked) {
            // The last text has none behind it to take over its calls.
            const bool last = id == 9;
            QCOMPARE(question.contains(QStringLiteral("ne désigneront plus aucun texte")), last);
            QCOMPARE(question.contains(QStringLiteral("par des appels au texte qui suit")), !last);
        }
    }

    // A Ctrl+click, or Ctrl+Space, on the current text leaves it highlighted, as every other click
    // does: it is the text that the editor shows and the one that "−" deletes.
    void ctrlClickKeepsTheCurrentTextHighlighted_data() { CtrlToggle::addRows(); }
    void ctrlClickKeepsTheCurrentTextHighlighted()
    {
        QFETCH(bool, key);
        open(fieldWith(3, {}), true);
        select(2);
        QListWidgetItem *clicked = list()->currentItem();
        // A list normally lets Ctrl+click or Ctrl+Space deselect the current row. The row would
        // stay current but lose its highlight, and the window would no longer show which text it
        // edits.
        CtrlToggle::currentRow(list(), key);
        QCOMPARE(list()->currentItem(), clicked);
        QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{clicked});
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Text 2"));

        // The field has no references, so no question gets in the way. Text 2 goes, and "Text 0"
        // and the empty text 1 remain.
        action("actionDel")->trigger();
        QCOMPARE(textsOf(m_field.get()), (QStringList{"Text 0", QString()}));
    }

    // Deleting the only text leaves nothing to show: the editor empties and takes no typing.
    void deleteTheOnlyText()
    {
        TextManager *manager = open(fieldWith(1, {}));
        QSignalSpy modified(manager, &TextManager::modified);
        action("actionDel")->trigger();
        QCOMPARE(modified.count(), 1);
        QCOMPARE(m_field->getNbTexts(), 0);
        QCOMPARE(list()->count(), 0);
        QVERIFY(editor()->toPlainText().isEmpty());
        QVERIFY(editor()->isReadOnly());
        QVERIFY(!action("actionDel")->isEnabled());
        QVERIFY(action("actionAdd")->isEnabled());
        // The editor is read-only now, so the keys change nothing, and the signal count checked
        // below stays at the one from the deletion.
        type(QStringLiteral("lost"));
        QVERIFY(editor()->toPlainText().isEmpty());
        QCOMPARE(modified.count(), 1);
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 1/1"));
        QCOMPARE(preview()->pageCount(), 1);
    }

    // `bar` is 1 or 2 for the two tag bars. An empty `entry` means a click on the button itself,
    // otherwise the entry is picked from the button's menu. The page tags carry line breaks on
    // both sides; the other tags are inserted bare.
    void tags_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("inserted");
        const struct
        {
            int bar;
            QString label, entry;
            const char *inserted;
        } rows[] = {
            {1, QStringLiteral("Nouvelle page"), {}, "\n{NEW PAGE}\n"},
            {1, QStringLiteral("Clad"), {}, "{CLOUD}"},
            {1, QStringLiteral("Barret"), {}, "{BARRET}"},
            {1, QStringLiteral("Tifa"), {}, "{TIFA}"},
            {1, QStringLiteral("Aeris"), {}, "{AERIS}"},
            {1, QStringLiteral("Red XIII"), {}, "{RED XIII}"},
            {1, QStringLiteral("Youfie"), {}, "{YUFFIE}"},
            {1, QStringLiteral("Cait Sith"), {}, "{CAIT SITH}"},
            {1, QStringLiteral("Vincent"), {}, "{VINCENT}"},
            {1, QStringLiteral("Cid"), {}, "{CID}"},
            {1, QStringLiteral("Membre 1"), {}, "{MEMBER 1}"},
            {1, QStringLiteral("Membre 2"), {}, "{MEMBER 2}"},
            {1, QStringLiteral("Membre 3"), {}, "{MEMBER 3}"},
            // A click on the button inserts its own pause; its arrow opens the others.
            {1, QStringLiteral("Pauses"), {}, "{PAUSE}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause"), "{PAUSE}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 0"), "{PAUSE000}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 5"), "{PAUSE005}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 10"), "{PAUSE010}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 15"), "{PAUSE015}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 20"), "{PAUSE020}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 30"), "{PAUSE030}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 40"), "{PAUSE040}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 50"), "{PAUSE050}"},
            {1, QStringLiteral("Pauses"), QStringLiteral("Pause 60"), "{PAUSE060}"},
            {2, QStringLiteral("Gris"), {}, "{GREY}"},
            {2, QStringLiteral("Bleu"), {}, "{BLUE}"},
            {2, QStringLiteral("Rouge"), {}, "{RED}"},
            {2, QStringLiteral("Violet"), {}, "{PURPLE}"},
            {2, QStringLiteral("Vert"), {}, "{GREEN}"},
            {2, QStringLiteral("Cyan"), {}, "{CYAN}"},
            {2, QStringLiteral("Jaune"), {}, "{YELLOW}"},
            {2, QStringLiteral("Blanc"), {}, "{WHITE}"},
            {2, QStringLiteral("Clignotant"), {}, "{BLINK}"},
            {2, QStringLiteral("Multicolor"), {}, "{MULTICOLOUR}"},
            {2, QStringLiteral("Var1"), {}, "{VAR1}"},
            {2, QStringLiteral("Var2"), {}, "{VAR2}"},
            {2, QStringLiteral("Var3"), {}, "{VAR3}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Cercle"), "{CIRCLE}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Triangle"), "{TRIANGLE}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Carré"), "{SQUARE}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Croix"), "{CROSS}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Scrolling"), "{SCROLLING}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Caractères espacés"), "{SPACED CHARACTERS}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Accès mémoire"), "{MEMORY:var[1][0];size=1}"},
            {2, QStringLiteral("Autres"), QStringLiteral("Nouvelle page²"), "\n{NEW PAGE 2}\n"},
        };
        // The entry is added to the row name, since "Pauses" and "Autres" serve several rows:
        // "Pauses" and "Pauses/Pause 5" can be told apart and run alone.
        for (const auto &row : rows)
            QTest::newRow(qPrintable(row.entry.isEmpty() ? row.label : row.label + QLatin1Char('/') + row.entry))
                << row.bar << row.label << row.entry << QString::fromUtf8(row.inserted);
    }
    // Each button and menu entry inserts its tag at the cursor, once, in a form the codec reads back.
    void tags()
    {
        QFETCH(int, bar);
        QFETCH(QString, label);
        QFETCH(QString, entry);
        QFETCH(QString, inserted);
        TextManager *manager = open(tenTexts(), true);
        select(2);
        // This is a change of the text too, so it is made before the spy exists and stays out of
        // the count.
        editor()->setPlainText(QStringLiteral("abcd"));
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(2);
        editor()->setTextCursor(cursor);
        // The focus is moved away on purpose, so that the check at the end proves that the click
        // brings it to the editor.
        list()->setFocus();
        QSignalSpy modified(manager, &TextManager::modified);

        QToolBar *toolBar = part<QToolBar>(bar == 1 ? "tagBar1" : "tagBar2");
        QMenu *menu = part<QMenu>(bar == 1 ? "pauseMenu" : "othersMenu");
        QAction *barAction = actionLabelled(toolBar, label);
        QVERIFY(barAction);
        QAction *menuEntry = nullptr;
        if (!entry.isEmpty()) {
            menuEntry = actionLabelled(menu, entry);
            QVERIFY(menuEntry);
            QCOMPARE(barAction->menu(), menu);
        }
        // The menu is passed in both cases, but clickTag() opens it only when an entry comes with
        // it.
        clickTag(toolBar, barAction, menu, menuEntry);

        const QString expected = QStringLiteral("ab") + inserted + QStringLiteral("cd");
        QCOMPARE(editor()->toPlainText(), expected);
        // The tag goes in as one edit. Inserted character by character, "{RED}" would send five
        // signals.
        QCOMPARE(modified.count(), 1);
        QCOMPARE(m_field->getText(2)->getText(false), expected);
        QCOMPARE(manager->focusWidget(), static_cast<QWidget *>(editor()));
        // The cursor ends behind the tag, ready for typing: from position 2, the five characters
        // of "{RED}" lead to 7.
        QCOMPARE(editor()->textCursor().position(), 2 + inserted.size());
    }

    // With a translation, every label and message of the window is its translation, each text
    // translated whole, while the inserted tags stay as they are.
    void translatedTexts()
    {
        const TextManagerMarks marks;
        const auto m = &TextManagerMarks::marked;
        TextManager *manager = open(tenTexts());
        QCOMPARE(manager->windowTitle(), m(QStringLiteral("Textes")));
        QCOMPARE(box()->text(), m(QStringLiteral("Afficher les textes non utilisés")));
        QCOMPARE(list()->item(0)->text(), m(QStringLiteral("Texte %1")).arg(0));
        QCOMPARE(pageLabel()->text(), m(QStringLiteral("Page %1/%2")).arg(1).arg(1));
        QCOMPARE(action("actionAdd")->text(), m(QStringLiteral("Ajouter texte")));
        QCOMPARE(action("actionDel")->statusTip(), m(QStringLiteral("Supprimer un texte")));
        QAction *red = actionLabelled(part<QToolBar>("tagBar2"), m(QStringLiteral("Rouge")));
        QVERIFY(red);
        // The tag is kept in the action's data, apart from its label. Only the label is
        // translated, as a translated tag would no longer be read by the codec.
        QCOMPARE(red->data().toString(), QStringLiteral("{RED}"));
        QAction *second = actionLabelled(part<QMenu>("othersMenu"), m(QStringLiteral("Nouvelle page²")));
        QVERIFY(second);
        QCOMPARE(second->data().toString(), QStringLiteral("\n{NEW PAGE 2}\n"));
        QVERIFY(actionLabelled(part<QMenu>("pauseMenu"), m(QStringLiteral("Pause 15"))));
        // The character names come translated from their own list.
        QCOMPARE(part<QToolBar>("tagBar1")->actions().at(2)->text(), Data::charNames.at(1));

        // The delete question, for a text that others follow and for the last one.
        const struct
        {
            int row;
            QString text;
        } questions[] = {
            {3,
             QStringLiteral("Ce texte est utilisé par un ou plusieurs scripts de cet écran.\nLe supprimer remplacera "
                            "les appels à ce texte par des appels au texte qui suit.\nÊtes-vous sûr de vouloir "
                            "continuer ?")},
            {9, QStringLiteral("Ce texte est utilisé par un ou plusieurs scripts de cet écran.\nC'est le dernier texte "
                               ": après sa suppression, ces appels ne désigneront plus aucun texte.\nÊtes-vous sûr "
                               "de vouloir continuer ?")},
        };
        // Both questions are answered with Cancel, so the field keeps its ten texts and text 9 is
        // still the last one when its turn comes.
        for (const auto &question : questions) {
            select(question.row);
            QString title, text;
            {
                ModalAnswerer answerer([&](QWidget *modal) {
                    auto *box = qobject_cast<QMessageBox *>(modal);
                    QVERIFY(box);
                    title = box->windowTitle();
                    text = box->text();
                    box->button(QMessageBox::Cancel)->click();
                });
                action("actionDel")->trigger();
            }
            QCOMPARE(title, m(QStringLiteral("Texte utilisé dans les script")));
            QCOMPARE(text, m(question.text));
        }
        QCOMPARE(m_field->getNbTexts(), 10);
    }

    void tagBarsLayout()
    {
        open(tenTexts());
        auto *bar1 = part<QToolBar>("tagBar1");
        auto *bar2 = part<QToolBar>("tagBar2");
        QCOMPARE(bar1->iconSize(), QSize(16, 16));
        QCOMPARE(bar2->iconSize(), QSize(16, 16));
        // The separators count as actions. The first bar has the new page and nine names at 0 to
        // 9, a separator, three members at 11 to 13, a separator and "Pauses" at 15. The second
        // has ten colours and effects, a separator, three variables, a separator and "Autres".
        QCOMPARE(bar1->actions().size(), 16);
        QCOMPARE(bar2->actions().size(), 16);
        QVERIFY(bar1->actions().at(10)->isSeparator());
        QVERIFY(bar1->actions().at(14)->isSeparator());
        QVERIFY(bar2->actions().at(10)->isSeparator());
        QVERIFY(bar2->actions().at(14)->isSeparator());
        QCOMPARE(part<QMenu>("pauseMenu")->actions().size(), 10);
        QCOMPARE(part<QMenu>("othersMenu")->actions().size(), 8);
        // The names come from the character list; the buttons show them as tool tips.
        QCOMPARE(bar1->actions().at(1)->toolTip(), Data::charNames.at(0));
        QVERIFY(!bar1->actions().at(1)->icon().isNull());
        QVERIFY(bar1->actions().at(0)->icon().isNull());
        QCOMPARE(bar2->actions().at(0)->toolTip(), QStringLiteral("Gris"));
        // "Pauses" inserts a pause on a click and opens its menu from its arrow; "Autres", which holds
        // no tag, opens its menu on any click.
        auto *pauses = qobject_cast<QToolButton *>(bar1->widgetForAction(bar1->actions().last()));
        QCOMPARE(pauses->popupMode(), QToolButton::MenuButtonPopup);
        auto *others = qobject_cast<QToolButton *>(bar2->widgetForAction(bar2->actions().last()));
        QCOMPARE(others->popupMode(), QToolButton::InstantPopup);
        auto *addButton = part<QToolBar>("textToolBar");
        QCOMPARE(addButton->iconSize(), QSize(14, 14));
        QCOMPARE(action("actionAdd")->shortcut(), QKeySequence(QStringLiteral("Ctrl++")));
        QCOMPARE(action("actionDel")->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(action("actionAdd")->statusTip(), QStringLiteral("Ajouter un texte"));
    }

    // A bar button whose action holds no tag inserts nothing, so a click keeps the selection.
    void emptyTagKeepsTheSelection()
    {
        open(tenTexts(), true);
        select(2);
        // With everything selected, inserting even an empty string would replace the selection and
        // so wipe the text. That makes a wrong insertion visible here.
        editor()->selectAll();
        QAction *others = actionLabelled(part<QToolBar>("tagBar2"), QStringLiteral("Autres"));
        QVERIFY(others);
        QVERIFY(others->data().toString().isEmpty());
        // Triggered without its menu, as a shortcut or an accessibility tool would.
        emit part<QToolBar>("tagBar2")->actionTriggered(others);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Text 2"));
        QCOMPARE(editor()->textCursor().selectedText(), QStringLiteral("Text 2"));
    }

    void withoutField()
    {
        TextManager *manager = open(tenTexts(), true);
        select(3);
        QSignalSpy modified(manager, &TextManager::modified);
        manager->setField(nullptr);
        QCOMPARE(list()->count(), 0);
        QVERIFY(editor()->toPlainText().isEmpty());
        QVERIFY(editor()->isReadOnly());
        QVERIFY(!editor()->isEnabled());
        QVERIFY(!action("actionAdd")->isEnabled());
        QVERIFY(!action("actionDel")->isEnabled());
        QVERIFY(!part<QToolBar>("tagBar1")->isEnabled());
        QVERIFY(!part<QToolBar>("tagBar2")->isEnabled());
        QCOMPARE(preview()->pageCount(), 1);
        QCOMPARE(pageLabel()->text(), QStringLiteral("Page 1/1"));
        // Nothing reaches the field it had: it may be gone.
        const QString before = m_field->getText(3)->getText(false);
        // The field is deleted while the window lives on, which is allowed because
        // setField(nullptr) came first. Each call below would normally use the field, so a pointer
        // kept by the window would be used after its deletion.
        m_field.reset();
        action("actionAdd")->trigger();
        action("actionDel")->trigger();
        // Normally this refills the list. The box stays unchecked, so the new field below is
        // listed with its used texts only, and the first of them is still text 0.
        box()->setChecked(!box()->isChecked());
        manager->updateText();
        QCOMPARE(modified.count(), 0);
        QVERIFY(!before.isEmpty());

        // A new field brings everything back.
        m_field.reset(tenTexts());
        manager->setField(m_field.get());
        QCOMPARE(currentId(), 0);
        QVERIFY(editor()->isEnabled());
        QVERIFY(!editor()->isReadOnly());
        QVERIFY(part<QToolBar>("tagBar1")->isEnabled());
        QVERIFY(action("actionAdd")->isEnabled());
        QVERIFY(action("actionDel")->isEnabled());
    }

    // Ctrl++ adds a text anywhere in the window; Delete deletes one from the list and a character
    // in the editor.
    void shortcuts()
    {
        TextManager *manager = open(fieldWith(3, {}), true);
        manager->activateWindow();
        // Shortcuts are matched in the active window only, so the keys below would be lost without
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(manager));
        list()->setFocus();
        // Text 0 is current, so the new text gets id 1 and becomes current itself.
        QTest::keyClick(list(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(m_field->getNbTexts(), 4);
        QCOMPARE(currentId(), 1);
        list()->setFocus();
        // Deletes the text just added. No script names it, so no question opens that would block
        // the test.
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(m_field->getNbTexts(), 3);
        select(0);
        editor()->setFocus();
        editor()->moveCursor(QTextCursor::Start);
        // The same key now belongs to the editor: it takes the "T" off "Text 0", and the number of
        // texts stays at three.
        QTest::keyClick(editor(), Qt::Key_Delete);
        QCOMPARE(m_field->getNbTexts(), 3);
        QCOMPARE(m_field->getText(0)->getText(false), QStringLiteral("ext 0"));
    }

    void tagIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("shadow");
        QTest::newRow("grey") << "grey" << "#6a6a6a" << "#080808";
        QTest::newRow("blue") << "blue" << "#0062bd" << "#000818";
        QTest::newRow("red") << "red" << "#bd0000" << "#180000";
        QTest::newRow("purple") << "purple" << "#e600e6" << "#200020";
        QTest::newRow("green") << "green" << "#5ae67b" << "#082010";
        QTest::newRow("cyan") << "cyan" << "#00e6e6" << "#002020";
        QTest::newRow("yellow") << "yellow" << "#e6e600" << "#202000";
        QTest::newRow("white") << "white" << "#e6e6e6" << "#202020";
    }
    void tagIcons()
    {
        QFETCH(QString, name);
        QFETCH(QString, main);
        QFETCH(QString, shadow);
        const QImage image(QStringLiteral(":/images/icon-%1.png").arg(name));
        QCOMPARE(image.size(), QSize(16, 16));
        QVERIFY(!image.hasAlphaChannel());
        // The icon is a square of 14 by 14 with a shadow two pixels wide along its right and lower
        // edges. The two shadow areas share the corner from 14 to 15, which is harmless since they
        // have one colour.
        pixelsAre(image, QRect(0, 0, 14, 14), main);
        pixelsAre(image, QRect(14, 0, 2, 16), shadow);
        pixelsAre(image, QRect(0, 14, 16, 2), shadow);
    }

    void blinkAndMulticolourIcons()
    {
        const QImage blink(QStringLiteral(":/images/icon-blink.png"));
        QCOMPARE(blink.size(), QSize(16, 16));
        QVERIFY(!blink.hasAlphaChannel());
        // Two icons in one: the left eight columns have the colours of the white icon and the rest
        // those of the grey one, each half with its own shadow below. The right edge has the grey
        // shadow, being next to the grey half.
        pixelsAre(blink, QRect(0, 0, 8, 14), QStringLiteral("#e6e6e6"));
        pixelsAre(blink, QRect(8, 0, 6, 14), QStringLiteral("#6a6a6a"));
        pixelsAre(blink, QRect(14, 0, 2, 14), QStringLiteral("#080808"));
        pixelsAre(blink, QRect(0, 14, 8, 2), QStringLiteral("#202020"));
        pixelsAre(blink, QRect(8, 14, 8, 2), QStringLiteral("#080808"));

        const QImage multi(QStringLiteral(":/images/icon-multicolour.png"));
        QCOMPARE(multi.size(), QSize(16, 16));
        QVERIFY(!multi.hasAlphaChannel());
        const char *stripes[] = {"#e6e600", "#00e6e6", "#5ae67b", "#e600e6", "#bd0000", "#0062bd", "#6a6a6a"};
        // Seven stripes of two columns fill the 14 columns of the square: stripe 3 covers columns
        // 6 and 7.
        for (int i = 0; i < 7; ++i)
            pixelsAre(multi, QRect(2 * i, 0, 2, 14), QLatin1String(stripes[i]));
        pixelsAre(multi, QRect(14, 0, 2, 14), QStringLiteral("#080808"));
        // The shadow row below the stripes, as start and width, covering all 16 columns. The part
        // at 2 is four wide and runs under the stripes 1 and 2; the last part is also four wide
        // and takes in the corner next to the right edge.
        const struct
        {
            int from, width;
            const char *colour;
        } bottom[] = {{0, 2, "#202000"},  {2, 4, "#082010"},  {6, 2, "#200020"},
                      {8, 2, "#180000"},  {10, 2, "#000818"}, {12, 4, "#080808"}};
        for (const auto &part : bottom)
            pixelsAre(multi, QRect(part.from, 14, part.width, 2), QLatin1String(part.colour));
    }

    void characterIcons()
    {
        // An image that cannot be loaded is null and has the size 0 by 0, so comparing sizes also
        // proves that the resource exists and can be read.
        for (const char *name : {"cloud", "barret", "tifa", "red_xiii", "yuffie", "cait_sith", "vincent", "cid",
                                 "member_1", "member_2", "member_3"})
            QCOMPARE(QImage(QStringLiteral(":/images/icon-%1.png").arg(QLatin1String(name))).size(), QSize(16, 16));
        // This icon is two pixels higher than the others, so it is checked apart from the loop.
        QCOMPARE(QImage(QStringLiteral(":/images/icon-aeris.png")).size(), QSize(16, 18));
        QCOMPARE(QImage(QStringLiteral(":/images/plus.png")).size(), QSize(16, 16));
        QCOMPARE(QImage(QStringLiteral(":/images/minus.png")).size(), QSize(16, 16));
    }
};

// Builds the QApplication that the widgets need and runs the private slots as tests. The class is
// declared in a source file and not in a header, so the moc output has to be included below it.
QTEST_MAIN(tst_TextManager)
#include "tst_TextManager.moc"
