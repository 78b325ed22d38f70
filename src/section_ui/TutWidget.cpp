/*
 * Runs the dialog in which a field's tutorials and sounds are listed, edited, added, removed,
 * exported and imported. currentTuts points at the live list on show and the rows carry entry
 * indexes into it, so pending text has to be saved before that pointer or the numbering changes.
 * Selecting a row drives showText, which saves the entry being left and loads the new one;
 * textChanged marks text that is still only in the editor. Without a tutorial file, adding and
 * removing also shift the ids in the field's scripts. Cancelling writes back the copies taken in
 * the constructor.
 */
#include "section_ui/TutWidget.h"

#include "archive/FieldArchive.h"
#include "data/FileRights.h"
#include "model/Commande.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "script_ui/ListHighlight.h"
#include "section_ui/ExportTarget.h"
#include "text_ui/TextHighlighter.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace {
constexpr quint8 OpTutor = 0x21;
constexpr int MaxTutId = 255;

QString soundFilter()
{
    return QStringLiteral("Final Fantasy Sound (*.akao)");
}

// Every TUTOR opcode of the field with its tutorial id.
QList<QPair<Commande *, quint8>> tutorIds(const Field *field)
{
    QList<QPair<Commande *, quint8>> ids;
    for (const GrpScript *group : field->grpScripts) {
        for (int s = 0; s < group->size(); ++s) {
            const Script *script = group->getScript(quint8(s));
            // A null script ends the loop at once, as the pointer is tested before its size is
            // asked.
            for (int c = 0; script && c < script->size(); ++c) {
                Commande *commande = script->getCommande(quint16(c));
                if (commande->getOpcode() == OpTutor && commande->hasParam(0))
                    ids.append({commande, commande->param(0)});
            }
        }
    }
    return ids;
}
} // namespace

// The backups are taken before any slot can run, and the list's signal is connected before the
// first row is selected, so that this selection already fills the editor through showText.
TutWidget::TutWidget(Field *field, TutData *fieldTuts, TutData *tutFile, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), field(field), fieldTuts(fieldTuts), tutFile(tutFile),
      fieldTutsCopy(*fieldTuts)
{
    setWindowTitle(tr("Tutoriels/Sons"));

    auto *toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(14, 14));
    QAction *addAction = toolBar->addAction(QIcon(QStringLiteral(":/images/plus.png")), tr("Ajouter tutoriel"));
    addAction->setObjectName(QStringLiteral("actionAddTut"));
    addAction->setShortcut(QKeySequence(QStringLiteral("Ctrl++")));
    QAction *delAction = toolBar->addAction(QIcon(QStringLiteral(":/images/minus.png")), tr("Supprimer tutoriel"));
    delAction->setObjectName(QStringLiteral("actionDelTut"));
    delAction->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(addAction, &QAction::triggered, this, &TutWidget::add);
    connect(delAction, &QAction::triggered, this, &TutWidget::del);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setFixedWidth(70);
    // Delete removes an entry only from the list: in the editor it stays a key of the text.
    list->addAction(delAction);
    delAction->setShortcutContext(Qt::WidgetShortcut);

    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The highlighter belongs to the document and goes with it; true adds the rules for tutorial
    // commands and button names.
    new TextHighlighter(textEdit->document(), true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);

    exportButton = new QPushButton(tr("Exporter..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setEnabled(false);
    importButton = new QPushButton(tr("Importer..."), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setEnabled(false);

    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    // The choice between two lists is offered only when there is a tutorial file and the field's
    // own list holds a tutorial; otherwise the dialog stays on the field's list.
    const bool offersVersions = tutFile && fieldTuts->hasTut();
    if (tutFile) {
        tutFileCopy = *tutFile;
        if (offersVersions) {
            versionPS = new QRadioButton(tr("PlayStation"), this);
            versionPS->setObjectName(QStringLiteral("versionPS"));
            auto *versionPC = new QRadioButton(tr("PC"), this);
            versionPC->setObjectName(QStringLiteral("versionPC"));
            topRow->addWidget(versionPS);
            topRow->addWidget(versionPC);
            // One connection serves both buttons: they exclude each other, so choosing PC switches
            // this one off and changeVersion receives false.
            connect(versionPS, &QRadioButton::toggled, this, &TutWidget::changeVersion);
        }
    }
    topRow->addStretch();
    topRow->addWidget(exportButton);
    topRow->addWidget(importButton);

    auto *layout = new QGridLayout(this);
    layout->addLayout(topRow, 0, 0, 1, 2);
    layout->addWidget(toolBar, 1, 0);
    layout->addWidget(textEdit, 1, 1, 2, 1);
    layout->addWidget(list, 2, 0);
    layout->addWidget(buttons, 3, 0, 1, 2, Qt::AlignRight);

    currentTuts = fieldTuts;
    // These are pointers into the field's scripts, so the commands must stay in place while the
    // dialog is open.
    tutIdsCopy = tutorIds(field);

    connect(list, &QListWidget::currentItemChanged, this, &TutWidget::showText);
    // The editor shows the current entry, and removal and the sound buttons act on it.
    keepCurrentHighlighted(list);
    connect(textEdit, &QPlainTextEdit::textChanged, this, &TutWidget::setTextChanged);

    if (offersVersions) {
        // Checking the button emits toggled, and changeVersion then fills the list and selects its
        // first row; the other branch has to do both itself.
        versionPS->setChecked(true);
    } else {
        fillList();
        list->setCurrentRow(0);
    }
    usedTuts = field->listUsedTuts();

    connect(buttons, &QDialogButtonBox::accepted, this, &TutWidget::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TutWidget::reject);
    connect(exportButton, &QPushButton::released, this, &TutWidget::exportation);
    connect(importButton, &QPushButton::released, this, &TutWidget::importation);
}

TutWidget::~TutWidget() = default;

// Rebuilds the rows from currentTuts. Each row keeps its entry index as user data, which the other
// methods read back instead of parsing the label. Indexes shift when an entry is added or removed,
// so the whole list is made anew.
void TutWidget::fillList()
{
    list->clear();
    for (int i = 0; i < currentTuts->size(); ++i) {
        auto *item = new QListWidgetItem(currentTuts->isTut(i) ? tr("Tuto %1").arg(i) : tr("Son %1").arg(i));
        item->setData(Qt::UserRole, i);
        list->addItem(item);
    }
}

int TutWidget::currentIndex() const
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int TutWidget::currentSound() const
{
    const int index = currentIndex();
    return index >= 0 && !currentTuts->isTut(index) ? index : -1;
}

void TutWidget::warn(const QString &text)
{
    QMessageBox::warning(this, tr("Erreur"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

// ---- Closing ----

void TutWidget::accept()
{
    // The entry on show has not been left, so its last edits are still only in the editor.
    saveText(list->currentItem());
    QDialog::accept();
}

void TutWidget::reject()
{
    *fieldTuts = fieldTutsCopy;
    if (tutFile)
        *tutFile = tutFileCopy;
    // The recorded ids are written back as values instead of being shifted the other way: after a
    // removal, calls to two different entries can share one id, and a reverse shift could not tell
    // them apart.
    for (const auto &id : std::as_const(tutIdsCopy))
        id.first->getParams()[0] = char(id.second);
    QDialog::reject();
}

// ---- Text editing ----

void TutWidget::setTextChanged()
{
    textChanged = true;
}

// Stores the editor's text in the entry of the given row, if it was edited. The row's index is
// applied to currentTuts, so this must run while both still belong to the text on show. Sounds are
// passed over because their text is only a summary, not their data.
void TutWidget::saveText(QListWidgetItem *item)
{
    if (!item || !textChanged)
        return;
    const int i = item->data(Qt::UserRole).toInt();
    if (!currentTuts->isTut(i))
        return;
    currentTuts->parseText(i, textEdit->document()->toPlainText());
    textChanged = false;
}

// Moves the editor from one entry to another. The entry being left is saved first, since the
// editor still holds its text and loading the new one overwrites it. No new item means there is
// nothing to show, and the editor is left alone.
void TutWidget::showText(QListWidgetItem *item, QListWidgetItem *lastItem)
{
    if (!item)
        return;
    if (lastItem)
        saveText(lastItem);
    const int i = item->data(Qt::UserRole).toInt();
    const bool tut = currentTuts->isTut(i);
    textEdit->setPlainText(currentTuts->parseScript(i));
    textEdit->setReadOnly(!tut);
    exportButton->setEnabled(!tut);
    importButton->setEnabled(!tut);
    // Filling the editor raised the flag through setTextChanged; without this reset, merely
    // viewing a tutorial would count as an edit and encode it again.
    textChanged = false;
}

void TutWidget::changeVersion(bool isPS)
{
    // Must come before currentTuts changes, or the text would be stored in the other list under
    // the same index.
    saveText(list->currentItem());
    currentTuts = isPS ? fieldTuts : tutFile;
    // Selecting row 0 of an empty list shows nothing, so the old list's text is removed here.
    // Clearing counts as an edit, hence the reset that follows.
    textEdit->clear();
    textChanged = false;
    fillList();
    list->setCurrentRow(0);
}

// ---- Adding and removing ----

void TutWidget::del()
{
    QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    saveText(item);
    const int id = item->data(Qt::UserRole).toInt();

    // A script id has one byte: no script can call an entry past 255.
    const bool called = id <= MaxTutId && usedTuts.contains(quint8(id));
    // With a tutorial file, only removals from that file are questioned, and its text says
    // "perhaps". Without one, the wording depends on position: in a list of 5, entry 4 is the last
    // and its calls are left with nothing to show, while calls to entry 2 go to the entry that
    // follows.
    if (called && (!tutFile || tutFile == currentTuts)) {
        QString text;
        if (tutFile)
            text = tr("Ce tutoriel est peut-être utilisé par un ou plusieurs scripts de cet écran.\nLe supprimer "
                      "peut provoquer des erreurs.\nÊtes-vous sûr de vouloir continuer ?");
        else if (id == currentTuts->size() - 1)
            text = tr("Ce tutoriel est utilisé par un ou plusieurs scripts de cet écran.\nLe supprimer laissera les "
                      "appels à ce tutoriel sans tutoriel à afficher.\nÊtes-vous sûr de vouloir continuer ?");
        else
            text = tr("Ce tutoriel est utilisé par un ou plusieurs scripts de cet écran.\nLe supprimer remplacera "
                      "les appels à ce tutoriel par des appels au tutoriel qui suit.\nÊtes-vous sûr de vouloir "
                      "continuer ?");
        if (QMessageBox::warning(this, tr("Tutoriel utilisé dans les script"), text,
                                 QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
            return;
    }

    // Signals stay blocked while entries and rows are out of step, so showText cannot save or load
    // through an outdated index.
    list->blockSignals(true);
    currentTuts->removeTut(id);
    // Scripts are renumbered only when there is no tutorial file; otherwise their ids stay as they
    // are.
    if (!tutFile)
        field->shiftTutIds(id, -1);
    usedTuts = field->listUsedTuts();
    fillList();
    list->blockSignals(false);
    // The same row now holds the entry that followed. Removing entry 4 of 5 leaves 4 rows, so row
    // 3 is selected instead; an emptied list gives -1, no selection.
    list->setCurrentRow(id < list->count() ? id : list->count() - 1);
}

// Inserts an entry right after the current one, or at the end when none is current: with entry 2
// selected, the new one gets index 3. The pending text is saved first because the rebuilt list
// loads another entry into the editor.
void TutWidget::add()
{
    saveText(list->currentItem());
    const int current = currentIndex();
    const int pos = current < 0 ? currentTuts->size() : current + 1;

    // Inserting before existing entries of the tutorial file renumbers them while the scripts keep
    // their ids, so the user is asked. Appending at the end moves nothing and needs no question.
    if (pos < currentTuts->size() && currentTuts == tutFile &&
        QMessageBox::warning(this, tr("Tutoriel utilisé dans les script"),
                             tr("Insérer un tutoriel ici va décaler les identifiants des tutoriels qui suit, cela "
                                "risque de poser problème.\nÊtes-vous sûr de vouloir continuer ?"),
                             QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    // A script id has one byte: a call to tutorial 255 cannot move up with the tutorials after pos.
    if (!tutFile && pos <= MaxTutId && usedTuts.contains(quint8(MaxTutId))) {
        warn(tr("Impossible d'insérer un tutoriel ici : un script appelle le tutoriel %1, dont l'identifiant ne "
                "peut pas être décalé.")
                 .arg(MaxTutId));
        return;
    }

    list->blockSignals(true);
    const bool inserted = currentTuts->insertTut(pos);
    // Entries from pos on have moved up by one and the calls to them must follow. The id handed
    // over is that of the entry before the new one: 2 for an insertion at 3. A refused insertion
    // moved nothing, so no id may change.
    if (!tutFile && inserted)
        field->shiftTutIds(pos - 1, 1);
    usedTuts = field->listUsedTuts();
    fillList();
    list->blockSignals(false);
    // If the insertion was refused at the end of the list, pos equals the row count and the last
    // row is selected.
    list->setCurrentItem(list->item(pos < list->count() ? pos : list->count() - 1));
}

// ---- Sounds ----

void TutWidget::exportation()
{
    // The kind of the entry is asked again here and not taken from the button's state, as imported
    // bytes can make an entry read as a tutorial.
    const int index = currentSound();
    if (index < 0)
        return;
    const QString path = exportTarget(this, tr("Exporter"), tr("son_%1.akao").arg(index), soundFilter(), fieldArchive);
    if (path.isNull())
        return;

    // The old file stays whole until the new one is written out; a failure names the file and says why.
    QString reason;
    switch (FileRights::writeWhole(path, currentTuts->data(index), &reason)) {
    case FileRights::Written:
        break;
    case FileRights::NotOpened:
        warn(tr("Erreur d'ouverture du fichier") + QLatin1String("\n\n") + FileRights::aboutFile(path, reason));
        break;
    case FileRights::NotWritten:
        warn(tr("Erreur d'écriture du fichier") + QLatin1String("\n\n") + FileRights::aboutFile(path, reason));
        break;
    }
}

void TutWidget::importation()
{
    const int index = currentSound();
    if (index < 0)
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Importer"), tr("son_%1.akao").arg(index), soundFilter());
    if (path.isNull())
        return;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(tr("Erreur d'ouverture du fichier"));
        return;
    }
    // A pipe or a device says 0 whatever it holds: the read itself stops one byte past the limit, so
    // that an endless source ends too and a longer one is told apart.
    const qint64 size = file.size();
    // A size known to be too large is refused before anything is read.
    if (size > MaxSoundSize) {
        warn(tr("Fichier trop gros"));
        return;
    }
    QByteArray bytes;
    bool readFailed = false;
    while (bytes.size() <= MaxSoundSize) {
        // Asks for what is left up to one byte past the limit: after 400000 bytes, at most 600001
        // more. Reaching 1000001 ends the loop and marks the file as too big.
        const QByteArray chunk = file.read(MaxSoundSize + 1 - bytes.size());
        // The error is tested before the empty chunk, because a failed read also returns no bytes
        // and would otherwise pass for the end of the file.
        if (file.error() != QFileDevice::NoError) {
            readFailed = true;
            break;
        }
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    file.close();
    if (!readFailed && bytes.size() > MaxSoundSize) {
        warn(tr("Fichier trop gros"));
        return;
    }
    // A file whose size is known must give exactly that many bytes: fewer (or more) means that it
    // changed or failed under the read.
    if (readFailed || (size > 0 && bytes.size() != size)) {
        warn(tr("Erreur de lecture du fichier"));
        return;
    }

    // Every byte as it stands: an entry that no longer starts like a sound reads as a tutorial.
    currentTuts->setData(index, bytes);
    // The editor is refreshed from the stored entry, and the flag this raises is cleared, as the
    // text on show is not an edit.
    textEdit->setPlainText(currentTuts->parseScript(index));
    textChanged = false;
}
