/*
 * Builds the tool window that lists a field's texts, edits the chosen one and previews it as a
 * dialog box. A change of selection leads to selectText or showNoText, which fill the editor and
 * the preview together. Typing and inserted tags both reach setTextChanged through the editor's
 * textChanged signal, and there the text is encoded into the field and modified is sent. A rebuild
 * of the list is silent: showList blocks the list's signals, so its callers must call
 * showCurrentText after it. The field pointer may be null, and a row's id is checked against the
 * field before its text is read.
 */
#include "text_ui/TextManager.h"

#include "codec/FF7Text.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "script_ui/ListHighlight.h"
#include "text_ui/TextHighlighter.h"
#include "text_ui/TextPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives back the pointer it was given, in its own type, so that a widget can be created, named and
// stored in one expression.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QToolButton *arrowButton(Qt::ArrowType arrow, QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setArrowType(arrow);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    // By default a QLabel guesses whether its text is rich text; a fixed format shows it as it
    // stands.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QSpinBox *spinBox(int minimum, int maximum, QWidget *parent, const char *name)
{
    auto *box = named(new QSpinBox(parent), name);
    box->setRange(minimum, maximum);
    return box;
}

// The tag travels in the action's data, which insertTag and attachMenu read back. The action is
// returned so that the call can wrap addAction.
QAction *tagAction(QAction *action, const QString &tag)
{
    action->setData(tag);
    return action;
}

// Attaches `menu` to the bar button of `action`. A button whose own action holds a tag inserts it on
// a click and opens the menu from its arrow; one whose action holds none opens the menu on any click.
void attachMenu(QToolBar *bar, QAction *action, QMenu *menu)
{
    // The action's data must be set before this call, because the popup mode is chosen from it
    // once, here. "Pauses" holds {PAUSE} and gets a separate arrow; "Autres" holds nothing and
    // opens at once.
    action->setMenu(menu);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
        button->setPopupMode(action->data().toString().isEmpty() ? QToolButton::InstantPopup
                                                                 : QToolButton::MenuButtonPopup);
}

} // namespace

// The order matters: the widgets come first, then the connections, and setField last, since it
// runs through the list, the editor, the preview and the page buttons, which must all exist by
// then.
TextManager::TextManager(Field *field, QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(tr("Textes"));

    QFont listFont;
    listFont.setPointSize(8);

    dispUnused = named(new QCheckBox(tr("Afficher les textes non utilisés"), this), "dispUnused");
    // Restored before toggled is connected, so that reading the setting does not rebuild a list
    // that has no field yet.
    dispUnused->setChecked(Config::value(Config::dispUnusedText, Config::dispUnusedTextDefault).toBool());

    textList = named(new QListWidget(this), "textList");
    textList->setFont(listFont);
    textList->setFixedWidth(100);

    // Both bars must exist before the tag column takes them, and their menus before the
    // connections below.
    buildTagBar1();
    buildTagBar2();

    textEdit = named(new QPlainTextEdit(this), "textEdit");
    textEdit->setTabStopDistance(40);
    textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Parented to the document, which deletes it, so no pointer is kept. The false leaves out the
    // command lines of tutorial scripts.
    new TextHighlighter(textEdit->document(), false);

    // Created without a parent: setLayout gives it this window as its parent, through the column
    // that holds it.
    auto *textToolBar = named(new QToolBar, "textToolBar");
    textToolBar->setIconSize(QSize(14, 14));
    actionAdd = textToolBar->addAction(QIcon(QStringLiteral(":/images/plus.png")), tr("Ajouter texte"), this,
                                       &TextManager::addText);
    actionAdd->setObjectName(QStringLiteral("actionAdd"));
    actionAdd->setShortcut(QKeySequence(QStringLiteral("Ctrl++")));
    actionAdd->setStatusTip(tr("Ajouter un texte"));
    actionDel = textToolBar->addAction(QIcon(QStringLiteral(":/images/minus.png")), tr("Supprimer texte"), this,
                                       &TextManager::delText);
    actionDel->setObjectName(QStringLiteral("actionDel"));
    actionDel->setShortcut(QKeySequence(Qt::Key_Delete));
    actionDel->setStatusTip(tr("Supprimer un texte"));

    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(textToolBar);
    listColumn->addWidget(textList);

    auto *tagColumn = new QVBoxLayout;
    tagColumn->setContentsMargins(0, 0, 0, 0);
    tagColumn->setSpacing(0);
    tagColumn->addWidget(tagBar1);
    tagColumn->addWidget(tagBar2);

    auto *previewPanel = named(new QWidget(this), "previewPanel");
    textPreview = named(new TextPreview(previewPanel), "textPreview");
    prevPageButton = arrowButton(Qt::UpArrow, previewPanel, "prevPageButton");
    nextPageButton = arrowButton(Qt::DownArrow, previewPanel, "nextPageButton");
    pageLabel = plainLabel(previewPanel, "pageLabel");
    prevWinButton = arrowButton(Qt::UpArrow, previewPanel, "prevWinButton");
    nextWinButton = arrowButton(Qt::DownArrow, previewPanel, "nextWinButton");
    winLabel = plainLabel(previewPanel, "winLabel");
    // The positions take the range of a signed 16-bit number and the sizes that of an unsigned
    // one. A QSpinBox clamps any value outside its range.
    xCoord = spinBox(-32768, 32767, previewPanel, "xCoord");
    yCoord = spinBox(-32768, 32767, previewPanel, "yCoord");
    wSize = spinBox(0, 65535, previewPanel, "wSize");
    hSize = spinBox(0, 65535, previewPanel, "hSize");
    // Nothing fills the preview's list of windows here: the window controls are never shown.
    for (QWidget *hidden : {static_cast<QWidget *>(prevWinButton), static_cast<QWidget *>(nextWinButton),
                            static_cast<QWidget *>(winLabel), static_cast<QWidget *>(xCoord),
                            static_cast<QWidget *>(yCoord), static_cast<QWidget *>(wSize),
                            static_cast<QWidget *>(hSize)})
        hidden->setVisible(false);

    auto *previewGrid = new QGridLayout(previewPanel);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment bottomLeft = Qt::AlignLeft | Qt::AlignBottom;
    const Qt::Alignment horizontal = Qt::AlignLeft | Qt::AlignHCenter;
    // The preview spans all eight rows of the first column, and the controls stand in the columns
    // beside it.
    previewGrid->addWidget(textPreview, 0, 0, 8, 1, topLeft);
    previewGrid->addWidget(prevPageButton, 0, 1, 1, 2, topLeft);
    previewGrid->addWidget(pageLabel, 1, 1, 1, 2, topLeft);
    previewGrid->addWidget(nextPageButton, 2, 1, 1, 2, topLeft);
    previewGrid->addWidget(xCoord, 3, 2, 1, 1, horizontal);
    previewGrid->addWidget(yCoord, 4, 2, 1, 1, horizontal);
    previewGrid->addWidget(wSize, 3, 4, 1, 1, horizontal);
    previewGrid->addWidget(hSize, 4, 4, 1, 1, horizontal);
    previewGrid->addWidget(prevWinButton, 5, 1, 1, 2, bottomLeft);
    previewGrid->addWidget(winLabel, 6, 1, 1, 2, bottomLeft);
    previewGrid->addWidget(nextWinButton, 7, 1, 1, 2, bottomLeft);
    previewGrid->setColumnStretch(2, 1);
    // Rows 2 and 5 take the spare height, which keeps the page controls at the top and the window
    // controls at the bottom.
    previewGrid->setRowStretch(2, 1);
    previewGrid->setRowStretch(5, 1);
    previewGrid->setContentsMargins(0, 0, 0, 0);
    // The same height as the preview, which has a fixed size of its own.
    previewPanel->setFixedHeight(224);

    auto *grid = new QGridLayout;
    grid->addWidget(dispUnused, 0, 0, 1, 2);
    grid->addLayout(listColumn, 1, 0, 3, 1);
    grid->addLayout(tagColumn, 1, 1);
    grid->addWidget(textEdit, 2, 1);
    grid->addWidget(previewPanel, 3, 1);

    textList->setFocus(Qt::OtherFocusReason);
    setLayout(grid);
    adjustSize();

    // Reports the user's moves in the list. A rebuild changes the current row with the signals
    // blocked, and so does not come through here.
    connect(textList, &QListWidget::currentItemChanged, this,
            qOverload<QListWidgetItem *, QListWidgetItem *>(&TextManager::selectText));
    // The editor and the preview show the current text, and "−" deletes it.
    keepCurrentHighlighted(textList);
    // showList selects a row without a signal, so the editor would keep the former text without
    // the second call.
    connect(dispUnused, &QCheckBox::toggled, this, [this] {
        showList();
        showCurrentText();
    });
    // One slot serves both bars and both menus. It sorts out by itself the choices that are
    // reported twice.
    connect(tagBar1, &QToolBar::actionTriggered, this, &TextManager::insertTag);
    connect(tagBar2, &QToolBar::actionTriggered, this, &TextManager::insertTag);
    connect(pauseMenu, &QMenu::triggered, this, &TextManager::insertTag);
    connect(othersMenu, &QMenu::triggered, this, &TextManager::insertTag);
    // Also fires when the program fills the editor; setTextChanged tells those calls from real
    // edits.
    connect(textEdit, &QPlainTextEdit::textChanged, this, &TextManager::setTextChanged);
    connect(prevPageButton, &QToolButton::released, this, &TextManager::prevTextPreviewPage);
    connect(nextPageButton, &QToolButton::released, this, &TextManager::nextTextPreviewPage);

    setField(field);
}

void TextManager::buildTagBar1()
{
    tagBar1 = named(new QToolBar(this), "tagBar1");
    tagBar1->setIconSize(QSize(16, 16));
    // The line breaks on both sides put the tag on a line of its own wherever the cursor stands.
    tagAction(tagBar1->addAction(tr("Nouvelle page")), QStringLiteral("\n{NEW PAGE}\n"));

    // Both tables and the character list share one index: entry 3 gives the icon "aeris", the tag
    // {AERIS} and the fourth name. An insertion in one must be made in the others too.
    static const char *const icons[9] = {"cloud", "barret", "tifa", "aeris", "red_xiii",
                                         "yuffie", "cait_sith", "vincent", "cid"};
    static const char *const tags[9] = {"{CLOUD}", "{BARRET}", "{TIFA}", "{AERIS}", "{RED XIII}",
                                        "{YUFFIE}", "{CAIT SITH}", "{VINCENT}", "{CID}"};
    for (int i = 0; i < 9; ++i) {
        // The names come translated from the character list, which start-up fills before any window.
        const QString name = i < Data::charNames.size() ? Data::charNames.at(i) : QString::fromLatin1(tags[i]);
        // The label is the translated name, but the data keeps the fixed tag, so the text inserted
        // does not depend on the language.
        tagAction(tagBar1->addAction(QIcon(QStringLiteral(":/images/icon-%1.png").arg(QLatin1String(icons[i]))), name),
                  QString::fromLatin1(tags[i]));
    }
    tagBar1->addSeparator();
    tagAction(tagBar1->addAction(QIcon(QStringLiteral(":/images/icon-member_1.png")), tr("Membre 1")),
              QStringLiteral("{MEMBER 1}"));
    tagAction(tagBar1->addAction(QIcon(QStringLiteral(":/images/icon-member_2.png")), tr("Membre 2")),
              QStringLiteral("{MEMBER 2}"));
    tagAction(tagBar1->addAction(QIcon(QStringLiteral(":/images/icon-member_3.png")), tr("Membre 3")),
              QStringLiteral("{MEMBER 3}"));
    tagBar1->addSeparator();

    pauseMenu = named(new QMenu(this), "pauseMenu");
    // The labels and the tags go by position, and the loop below counts the labels: a label added
    // without its tag would read past the end of pauseTags.
    const QStringList pauseLabels = {tr("Pause"),    tr("Pause 0"),  tr("Pause 5"),  tr("Pause 10"), tr("Pause 15"),
                                     tr("Pause 20"), tr("Pause 30"), tr("Pause 40"), tr("Pause 50"), tr("Pause 60")};
    const char *const pauseTags[] = {"{PAUSE}",    "{PAUSE000}", "{PAUSE005}", "{PAUSE010}", "{PAUSE015}",
                                     "{PAUSE020}", "{PAUSE030}", "{PAUSE040}", "{PAUSE050}", "{PAUSE060}"};
    for (int i = 0; i < pauseLabels.size(); ++i)
        tagAction(pauseMenu->addAction(pauseLabels.at(i)), QString::fromLatin1(pauseTags[i]));

    // The tag is set before attachMenu looks at it: a click on the button inserts {PAUSE}, and the
    // arrow opens the list of durations.
    attachMenu(tagBar1, tagAction(tagBar1->addAction(tr("Pauses")), QStringLiteral("{PAUSE}")), pauseMenu);
}

void TextManager::buildTagBar2()
{
    tagBar2 = named(new QToolBar(this), "tagBar2");
    tagBar2->setIconSize(QSize(16, 16));
    // Not static, unlike the tables of the first bar: tr() gives the labels in the language in
    // force when the window is built.
    const struct
    {
        QString label;
        const char *icon;
        const char *tag;
    } colours[] = {
        {tr("Gris"), "grey", "{GREY}"},
        {tr("Bleu"), "blue", "{BLUE}"},
        {tr("Rouge"), "red", "{RED}"},
        {tr("Violet"), "purple", "{PURPLE}"},
        {tr("Vert"), "green", "{GREEN}"},
        {tr("Cyan"), "cyan", "{CYAN}"},
        {tr("Jaune"), "yellow", "{YELLOW}"},
        {tr("Blanc"), "white", "{WHITE}"},
        {tr("Clignotant"), "blink", "{BLINK}"},
        {tr("Multicolor"), "multicolour", "{MULTICOLOUR}"},
    };
    for (const auto &colour : colours)
        tagAction(tagBar2->addAction(
                      QIcon(QStringLiteral(":/images/icon-%1.png").arg(QLatin1String(colour.icon))), colour.label),
                  QString::fromLatin1(colour.tag));
    tagBar2->addSeparator();
    tagAction(tagBar2->addAction(tr("Var1")), QStringLiteral("{VAR1}"));
    tagAction(tagBar2->addAction(tr("Var2")), QStringLiteral("{VAR2}"));
    tagAction(tagBar2->addAction(tr("Var3")), QStringLiteral("{VAR3}"));
    tagBar2->addSeparator();

    othersMenu = named(new QMenu(this), "othersMenu");
    tagAction(othersMenu->addAction(tr("Cercle")), QStringLiteral("{CIRCLE}"));
    tagAction(othersMenu->addAction(tr("Triangle")), QStringLiteral("{TRIANGLE}"));
    tagAction(othersMenu->addAction(tr("Carré")), QStringLiteral("{SQUARE}"));
    tagAction(othersMenu->addAction(tr("Croix")), QStringLiteral("{CROSS}"));
    tagAction(othersMenu->addAction(tr("Scrolling")), QStringLiteral("{SCROLLING}"));
    tagAction(othersMenu->addAction(tr("Caractères espacés")), QStringLiteral("{SPACED CHARACTERS}"));
    tagAction(othersMenu->addAction(tr("Accès mémoire")), QStringLiteral("{MEMORY:var[1][0];size=1}"));
    // On lines of its own, as the codec reads the second page break.
    tagAction(othersMenu->addAction(tr("Nouvelle page²")), QStringLiteral("\n{NEW PAGE 2}\n"));

    // This action gets no tag, so a click anywhere on its button opens the menu and inserts
    // nothing by itself.
    attachMenu(tagBar2, tagBar2->addAction(tr("Autres")), othersMenu);
}

// ---- The field, the list and the selection ----

void TextManager::setField(Field *field)
{
    // The used ids must be read before showList, which filters and greys the rows by them. With a
    // null field the set is empty and the list gets no row, so showCurrentText ends in showNoText.
    this->field = field;
    usedTexts = field ? field->listUsedTexts() : QSet<quint8>();
    showList();
    showCurrentText();
}

void TextManager::updateText()
{
    // Goes through selectText, so the editor gets the text decoded anew and the preview returns to
    // its first page.
    showCurrentText();
    textPreview->layoutText();
}

void TextManager::showList()
{
    const bool all = dispUnused->isChecked();
    // Clearing and filling the list would otherwise call selectText on rows of a half-built list.
    // The blocker lasts until the method returns.
    const QSignalBlocker blocker(textList);
    const int count = field ? field->getNbTexts() : 0;
    textList->clear();
    // Saved on each rebuild and not only on a click, so the box that showChangedList ticks with
    // its signals blocked is remembered too.
    Config::setValue(Config::dispUnusedText, all);
    for (int id = 0; id < count; ++id) {
        // Scripts name a text by one byte.
        const bool used = usedTexts.contains(quint8(id));
        if (!all && !used)
            continue;
        auto *item = new QListWidgetItem(tr("Texte %1").arg(id));
        // The row number cannot stand for the id once unused texts are left out: with texts 0, 1
        // and 2, of which 1 is unused, row 1 holds id 2.
        item->setData(Qt::UserRole, id);
        if (!used)
            item->setForeground(QBrush(Qt::darkGray, Qt::SolidPattern));
        // The list takes ownership of the item, and clear() deletes it at the next rebuild.
        textList->insertItem(textList->count(), item);
    }
    // On an empty list this selects nothing, and currentItem() then gives null.
    textList->setCurrentRow(0);
}

// The one gate between a row and the field: the methods that read, change or delete a text get
// their id here, so a negative result must stop them.
int TextManager::textIdOf(const QListWidgetItem *item) const
{
    if (!item || !field)
        return -1;
    const int id = item->data(Qt::UserRole).toInt();
    // Compared with the field's present count, so an id that is no longer in the field gives -1
    // rather than an index out of range.
    return id >= 0 && id < field->getNbTexts() ? id : -1;
}

void TextManager::selectText(QListWidgetItem *item, QListWidgetItem *)
{
    // Null means that the list has no current row; showCurrentText handles that case and calls
    // showNoText instead.
    if (!item)
        return;
    const int id = textIdOf(item);
    if (id < 0) {
        showNoText();
        return;
    }
    const FF7Text *text = field->getText(id);
    textPreview->setText(text->getData(), true);
    // Comes before the editor is filled, so setTextChanged runs past its read-only check and
    // relies on the comparison of the two texts.
    enableEditing(true);
    // The editor gives the decoded text back unchanged, so setTextChanged stores nothing here.
    textEdit->setPlainText(text->getText(false));
    // The preview emits nothing when it gets a new text, so the page label and the buttons must be
    // refreshed from here.
    changeTextPreviewPage();
    changeTextPreviewWin();
}

void TextManager::showCurrentText()
{
    QListWidgetItem *current = textList->currentItem();
    // An id of 0 or more also proves that the item is not null, so it can be passed on.
    if (textIdOf(current) >= 0)
        selectText(current);
    else
        showNoText();
}

void TextManager::showNoText()
{
    // Must come first: emptying the editor fires textChanged, and only a read-only editor makes
    // setTextChanged ignore it whatever row is current.
    enableEditing(false);
    textPreview->setText(QByteArray(), true);
    textEdit->setPlainText(QString());
    // The label still reads "Page 1/1", because the layout of an empty text counts one page.
    changeTextPreviewPage();
    changeTextPreviewWin();
}

void TextManager::enableEditing(bool enabled)
{
    // Two conditions are at work. Changing, tagging or deleting needs a current text, while the
    // editor's enabled state and the add action need only a field, so that a field without texts
    // can get its first one.
    textEdit->setReadOnly(!enabled);
    textEdit->setEnabled(field != nullptr);
    tagBar1->setEnabled(enabled);
    tagBar2->setEnabled(enabled);
    actionDel->setEnabled(enabled);
    actionAdd->setEnabled(field != nullptr);
}

// ---- Editing ----

void TextManager::setTextChanged()
{
    // Called for any change of the document, which in Qt includes the formatting applied by a
    // highlighter. The checks here and the comparison below let only a real edit through.
    const int id = textIdOf(textList->currentItem());
    if (id < 0 || textEdit->isReadOnly())
        return;
    const QString edited = textEdit->document()->toPlainText();
    FF7Text *text = field->getText(id);
    // Against the stored bytes, not the editor's last state: showing a text stores nothing.
    if (edited == text->getText(false))
        return;
    // The text is encoded first, and the preview then gets the resulting bytes, so it shows what
    // was stored rather than what was typed.
    text->setText(edited);
    // The true sends the preview back to its first page at each edit.
    textPreview->setText(text->getData(), true);
    changeTextPreviewPage();
    changeTextPreviewWin();
    emit modified();
}

void TextManager::insertTag(QAction *action)
{
    // A menu entry is reported by its menu and again by the bar whose button opened the menu: only
    // the owner's report counts, so each choice inserts once.
    if (!action || sender() != action->parent())
        return;
    const QString tag = action->data().toString();
    if (tag.isEmpty() || textEdit->isReadOnly())
        return;
    // Replaces the selection, if there is one. The insertion fires textChanged, so setTextChanged
    // stores it like typed text.
    textEdit->insertPlainText(tag);
    // The click may have taken the focus; giving it back lets the user type on after the tag.
    textEdit->setFocus();
}

// ---- Adding and deleting ----

void TextManager::addText()
{
    if (!field)
        return;
    // The new text goes right after the current one, or at the end when none is selected: after
    // text 3 it becomes text 4, and in a field of five texts with no selection it becomes text 5.
    const int current = textIdOf(textList->currentItem());
    const int row = current >= 0 ? current + 1 : field->getNbTexts();
    if (!field->insertText(row)) {
        QMessageBox::warning(this, tr("Ajouter texte"),
                             tr("Un script appelle le texte 255 : ajouter un texte avant lui ferait passer cet "
                                "appel au texte 256, qu'un opcode ne peut pas désigner.\nLe texte n'a pas été "
                                "ajouté."));
        return;
    }
    // The new text has the id `row`, which is also its row once every text is listed.
    showChangedList(row);
}

void TextManager::delText()
{
    const int id = textIdOf(textList->currentItem());
    if (id < 0)
        return;
    // Asks only when a script uses the text; an unused one is deleted without a question.
    if (usedTexts.contains(quint8(id))) {
        // With no text after it, the calls to the last text name no text at all. Each question is one
        // whole text, so that a translation takes it as a whole.
        const QString question =
            id == field->getNbTexts() - 1
                ? tr("Ce texte est utilisé par un ou plusieurs scripts de cet écran.\nC'est le dernier texte : "
                     "après sa suppression, ces appels ne désigneront plus aucun texte.\nÊtes-vous sûr de vouloir "
                     "continuer ?")
                : tr("Ce texte est utilisé par un ou plusieurs scripts de cet écran.\nLe supprimer remplacera les "
                     "appels à ce texte par des appels au texte qui suit.\nÊtes-vous sûr de vouloir continuer ?");
        // Cancel is the default button, so the Enter key keeps the text. Any answer other than
        // Yes, closing the box included, also leaves the field as it was.
        const QMessageBox::StandardButton answer =
            QMessageBox::warning(this, tr("Texte utilisé dans les script"), question,
                                 QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Yes)
            return;
    }
    field->deleteText(id);
    // After the deletion the same id names the text that followed, which is therefore shown next.
    showChangedList(id);
}

void TextManager::showChangedList(int row)
{
    // Read again first, because adding or deleting a text shifts the numbers that the scripts
    // call, and the former set would grey the wrong rows.
    usedTexts = field->listUsedTexts();
    {
        // Ticking the box lists every text, which makes row and id equal again. Its signal is
        // blocked because showList is called just below and would otherwise run twice.
        const QSignalBlocker blocker(dispUnused);
        dispUnused->setChecked(true);
    }
    showList();
    {
        const QSignalBlocker blocker(textList);
        // Deleting text 4 of texts 0 to 4 asks for row 4 of a list of four, and the limit gives
        // row 3. When no text is left this is row -1, which selects nothing.
        textList->setCurrentRow(qMin(row, textList->count() - 1));
    }
    showCurrentText();
    // Sent last, when the list, the editor and the preview already show the new state.
    emit modified();
}

// ---- The preview's pages and windows ----

void TextManager::prevTextPreviewPage()
{
    textPreview->prevPage();
    // The preview stops by itself at its first and last page; the label and the buttons are read
    // back from it.
    changeTextPreviewPage();
}

void TextManager::nextTextPreviewPage()
{
    textPreview->nextPage();
    changeTextPreviewPage();
}

void TextManager::changeTextPreviewPage()
{
    // The number counts from 1. On page 1 of 3 only the button to the next page is enabled, on
    // page 2 both are.
    const int page = textPreview->currentPageNumber();
    const int count = textPreview->pageCount();
    pageLabel->setText(tr("Page %1/%2").arg(page).arg(count));
    prevPageButton->setEnabled(page > 1);
    nextPageButton->setEnabled(page < count);
    pageLabel->setEnabled(count > 0);
}

void TextManager::prevTextPreviewWin()
{
    textPreview->prevWin();
    changeTextPreviewWin();
}

void TextManager::nextTextPreviewWin()
{
    textPreview->nextWin();
    changeTextPreviewWin();
}

void TextManager::changeTextPreviewWin()
{
    // Without windows both numbers are 0: the label reads 0/0, and neither comparison enables a
    // button.
    const int win = textPreview->currentWinNumber();
    const int count = textPreview->winCount();
    winLabel->setText(tr("Fenêtre %1/%2").arg(win).arg(count));
    prevWinButton->setEnabled(win > 1);
    nextWinButton->setEnabled(win < count);
    for (QWidget *widget : {static_cast<QWidget *>(winLabel), static_cast<QWidget *>(xCoord),
                            static_cast<QWidget *>(yCoord), static_cast<QWidget *>(wSize),
                            static_cast<QWidget *>(hSize)})
        widget->setEnabled(count > 0);
    updateWindowCoord();
}

void TextManager::updateWindowCoord()
{
    const TextWindow window = textPreview->currentWindow();
    xCoord->setValue(window.x);
    yCoord->setValue(window.y);
    wSize->setValue(window.w);
    hSize->setValue(window.h);
}

void TextManager::changeRect(const QRect &rect)
{
    xCoord->setValue(rect.left());
    yCoord->setValue(rect.top());
    wSize->setValue(rect.width());
    hSize->setValue(rect.height());
}

void TextManager::changeXCoord(int) {}

void TextManager::changeYCoord(int) {}
