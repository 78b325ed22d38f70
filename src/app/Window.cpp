#include "app/Window.h"

#include "app/WindowDialogs.h"
#include "archive/FieldArchive.h"
#include "archive/ReplacingFile.h"
#include "data/Config.h"
#include "data/Data.h"
#include "data/FileRights.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "models/FieldModel.h"
#include "models/InputHold.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ListHighlight.h"
#include "script_ui/ScriptList.h"
#include "script_ui/Search.h"
#include "section_ui/ApercuBG.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include <utility>

namespace {
const QColor modifiedColor(209, 29, 29);
const QColor savedColor(29, 209, 29);

QString productTitle()
{
    return QStringLiteral("%1 %2").arg(QStringLiteral("Corvane"), QStringLiteral(CORVANE_VERSION));
}

// The field list, the group list and the script list share this smaller font.
QFont listFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

// The stored form of a DAT file: a u32 size, then exactly that many bytes.
bool isStoredForm(const QByteArray &bytes)
{
    return bytes.size() >= 4 && qint64(qFromLittleEndian<quint32>(bytes.constData())) + 4 == bytes.size();
}
} // namespace

Window::Window() : QMainWindow(nullptr), dialogs(std::make_unique<WindowDialogs>())
{
    // Every box and modal editor of the program's windows hands the keyboard back when it closes.
    KeyboardPlace::followModalDialogs();
    setWindowTitle(productTitle());
    setMinimumSize(700, 600);
    resize(900, 700);

    statusBar()->show();
    progressBar = new QProgressBar(statusBar());
    progressBar->setFixedSize(160, 16);
    progressBar->setMinimum(0);
    progressBar->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    progressBar->hide();
    authorLabel = new QLabel(statusBar());
    authorLabel->setObjectName(QStringLiteral("authorLabel"));
    authorLabel->setMargin(2);
    authorLabel->hide();
    statusBar()->addPermanentWidget(authorLabel);
    statusBar()->addPermanentWidget(progressBar);

    QAction *actionOpen = nullptr;
    buildFileMenu(actionOpen);
    buildToolsMenu();
    buildSettingsMenu();
    buildToolBar(actionOpen);
    buildFieldList();
    buildScriptPanes();
    buildCentralArea();
    buildSearchDialog();

    // The "&?" entry joins these with its own command.
    menuBar()->addMenu(createPopupMenu());
    menuBar()->addAction(QStringLiteral("&?"), this, &Window::a_propos);
    connect(quickFilter, &QLineEdit::textEdited, this, &Window::filterMap);
    connect(quickFilter, &QLineEdit::returnPressed, this, &Window::filterMap);
    grpScriptList->toolBar()->setVisible(
        Config::value(Config::grpToolbarVisible, Config::grpToolbarVisibleDefault).toBool());
    commandeList->toolBar()->setVisible(
        Config::value(Config::scriptToolbarVisible, Config::scriptToolbarVisibleDefault).toBool());

    restoreState(Config::value(Config::windowState).toByteArray(), 0);
    restoreGeometry(Config::value(Config::windowGeometry).toByteArray());

    fieldList->setFocus(Qt::OtherFocusReason);

    fieldArchive = nullptr;
    fermer(false);
}

Window::~Window()
{
    Config::flush();
    // The panes outlive this body: none of them may call back into the window or point into a field.
    disconnect(grpScriptList, nullptr, this, nullptr);
    disconnect(scriptList, nullptr, this, nullptr);
    disconnect(commandeList, nullptr, this, nullptr);
    // Quitting leaves the archive open: drop it here, once nothing points into it any more.
    if (fieldArchive) {
        handArchiveToTools(nullptr);
        field = nullptr;
        Data::resetCurrentField();
        updateTextManagerField();
        {
            const QSignalBlocker blocker(fieldList);
            fieldList->clear();
        }
        clearPanes();
        delete fieldArchive;
        fieldArchive = nullptr;
    }
}

void Window::setDialogs(std::unique_ptr<WindowDialogs> dialogs)
{
    this->dialogs = dialogs ? std::move(dialogs) : std::make_unique<WindowDialogs>();
}

// ---- Construction ----

void Window::buildFileMenu(QAction *&actionOpen)
{
    QMenu *menu = menuBar()->addMenu(tr("&Fichier"));
    QStyle *style = QApplication::style();

    actionOpen = menu->addAction(style->standardIcon(QStyle::SP_DialogOpenButton), tr("&Ouvrir..."));
    actionOpen->setObjectName(QStringLiteral("actionOpen"));
    actionOpen->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(actionOpen, &QAction::triggered, this, &Window::ouvrirFichier);

    QAction *actionOpenDir = menu->addAction(tr("Ouvrir un &dossier Field (PS)..."));
    actionOpenDir->setObjectName(QStringLiteral("actionOpenDir"));
    actionOpenDir->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+O")));
    connect(actionOpenDir, &QAction::triggered, this, &Window::ouvrirDossier);

    actionSave = menu->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), tr("Enregi&strer"));
    actionSave->setObjectName(QStringLiteral("actionSave"));
    actionSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(actionSave, &QAction::triggered, this, [this] { enregistrer(); });

    // triggered(bool) carries the check state: it must never reach the slots' own bool argument.
    actionSaveAs = menu->addAction(tr("Enre&gistrer Sous..."));
    actionSaveAs->setObjectName(QStringLiteral("actionSaveAs"));
    actionSaveAs->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+S")));
    connect(actionSaveAs, &QAction::triggered, this, [this] { enregistrerSous(false); });

    actionExport = menu->addAction(tr("&Exporter..."));
    actionExport->setObjectName(QStringLiteral("actionExport"));
    actionExport->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    connect(actionExport, &QAction::triggered, this, &Window::exporter);
    actionImport = menu->addAction(tr("&Importer..."));
    actionImport->setObjectName(QStringLiteral("actionImport"));
    actionImport->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(actionImport, &QAction::triggered, this, &Window::importer);

    menu->addSeparator();

    actionClose = menu->addAction(style->standardIcon(QStyle::SP_DialogCloseButton), tr("Fe&rmer"));
    actionClose->setObjectName(QStringLiteral("actionClose"));
    connect(actionClose, &QAction::triggered, this, [this] { fermer(false); });

    QAction *actionQuit = menu->addAction(tr("&Quitter"));
    actionQuit->setObjectName(QStringLiteral("actionQuit"));
    actionQuit->setShortcut(QKeySequence(QKeySequence::Quit));
    connect(actionQuit, &QAction::triggered, this, &QWidget::close);
}

void Window::buildToolsMenu()
{
    // Tool windows and editors whose commands are not in yet hold their places, disabled.
    QMenu *menu = menuBar()->addMenu(tr("&Outils"));
    QAction *varManager = menu->addAction(tr("&Gestionnaire de variables..."));
    varManager->setObjectName(QStringLiteral("actionVarManager"));
    varManager->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    connect(varManager, &QAction::triggered, this, &Window::varManager);
    actionSearch = menu->addAction(QIcon(QStringLiteral(":/images/find.png")), tr("Rec&hercher..."));
    actionSearch->setObjectName(QStringLiteral("actionSearch"));
    actionSearch->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(actionSearch, &QAction::triggered, this, &Window::searchManager);
    actionTexts = menu->addAction(tr("&Textes..."));
    actionTexts->setObjectName(QStringLiteral("actionTexts"));
    actionTexts->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    connect(actionTexts, &QAction::triggered, this, &Window::textManager);
    actionModels = menu->addAction(tr("&Modèles 3D..."));
    actionModels->setObjectName(QStringLiteral("actionModels"));
    connect(actionModels, &QAction::triggered, this, &Window::modelManager);
    actionEncounters = menu->addAction(tr("&Rencontres aléatoires..."));
    actionEncounters->setObjectName(QStringLiteral("actionEncounters"));
    connect(actionEncounters, &QAction::triggered, this, &Window::encounterManager);
    actionTuts = menu->addAction(tr("&Tutoriels/Sons..."));
    actionTuts->setObjectName(QStringLiteral("actionTuts"));
    connect(actionTuts, &QAction::triggered, this, &Window::tutManager);
    actionZones = menu->addAction(tr("&Zones..."));
    actionZones->setObjectName(QStringLiteral("actionZones"));
    connect(actionZones, &QAction::triggered, this, &Window::walkmeshManager);
    actionBackground = menu->addAction(tr("&Background..."));
    actionBackground->setObjectName(QStringLiteral("actionBackground"));
    connect(actionBackground, &QAction::triggered, this, &Window::backgroundManager);
    actionMisc = menu->addAction(tr("&Divers..."));
    actionMisc->setObjectName(QStringLiteral("actionMisc"));
    connect(actionMisc, &QAction::triggered, this, &Window::miscManager);
}

void Window::buildToolBar(QAction *actionOpen)
{
    mainToolBar = new QToolBar(tr("Barre d'outils &principale"));
    mainToolBar->setObjectName(QStringLiteral("toolBar"));
    mainToolBar->setIconSize(QSize(16, 16));
    addToolBar(mainToolBar);

    mainToolBar->addAction(actionOpen);
    actionOpen->setStatusTip(tr("Ouvrir un fichier"));
    mainToolBar->addAction(actionSave);
    actionSave->setStatusTip(tr("Enregistrer"));

    // The edit history is kept hidden: the opcode list's records are not brought to it.
    actionUndo = mainToolBar->addAction(QIcon(QStringLiteral(":/images/undo.png")), tr("Annuler"), this, &Window::undo);
    actionUndo->setObjectName(QStringLiteral("actionUndo"));
    actionUndo->setShortcut(QKeySequence::Undo);
    actionUndo->setVisible(false);
    actionRedo =
        mainToolBar->addAction(QIcon(QStringLiteral(":/images/redo.png")), tr("Rétablir"), this, &Window::redo);
    actionRedo->setObjectName(QStringLiteral("actionRedo"));
    actionRedo->setShortcut(QKeySequence::Redo);
    actionRedo->setVisible(false);

    mainToolBar->addSeparator();
    mainToolBar->addAction(actionSearch);
    actionSearch->setStatusTip(tr("Rechercher"));

    QAction *actionRun = mainToolBar->addAction(QIcon(QStringLiteral(":/images/ff7.png")), tr("Lancer FF7"));
    actionRun->setObjectName(QStringLiteral("actionRunFF7"));
    actionRun->setShortcut(QKeySequence(Qt::Key_F8));
    actionRun->setShortcutContext(Qt::ApplicationShortcut);
    actionRun->setEnabled(!Data::ff7AppPath().isEmpty());
    connect(actionRun, &QAction::triggered, this, &Window::runFF7);
}

void Window::buildFieldList()
{
    const QFont font = listFont();

    quickFilter = new QLineEdit(this);
    quickFilter->setObjectName(QStringLiteral("quickFilter"));
    quickFilter->setFixedWidth(120);
    quickFilter->setStatusTip(tr("Recherche rapide"));

    fieldList = new QTreeWidget(this);
    fieldList->setObjectName(QStringLiteral("fieldList"));
    fieldList->setColumnCount(2);
    fieldList->setHeaderLabels(QStringList() << tr("Fichier") << tr("Id"));
    fieldList->setFixedWidth(120);
    fieldList->setIndentation(0);
    fieldList->setItemsExpandable(false);
    fieldList->setSortingEnabled(true);
    fieldList->setColumnWidth(1, 28);
    // ouvrirField() and gotoCommande() scroll to the rows they show themselves.
    fieldList->setAutoScroll(false);
    fieldList->resizeColumnToContents(0);
    fieldList->setFont(font);
    fieldList->sortByColumn(1, Qt::AscendingOrder);

    connect(fieldList, &QTreeWidget::itemSelectionChanged, this, &Window::ouvrirField);
}

void Window::buildScriptPanes()
{
    const QFont font = listFont();

    grpScriptList = new GrpScriptList(this);
    grpScriptList->setFixedWidth(180);
    grpScriptList->setFont(font);
    connect(grpScriptList, &GrpScriptList::changed, this, [this] { activerSave(true); });

    scriptList = new ScriptList(this);
    scriptList->setFont(font);

    commandeList = new CommandeList(this);
    // The opcode lines name the groups that their calls reach.
    connect(grpScriptList, &GrpScriptList::changed, commandeList, &CommandeList::refreshTexts);
    connect(commandeList, &CommandeList::changed, this, [this] { activerSave(true); });
    connect(commandeList, &CommandeList::changed, this, &Window::refresh);

    backgroundPreview = new ApercuBG();
    previewStack = new QStackedWidget(this);
    previewStack->setFixedSize(304, 214);
    previewStack->addWidget(backgroundPreview);
    if (FieldModel::isAvailable()) {
        modelPreview = new FieldModel;
        previewStack->addWidget(modelPreview);
    }
}

void Window::buildCentralArea()
{
    QWidget *central = new QWidget(this);
    centralGrid = new QGridLayout;
    centralGrid->addWidget(fieldList, 0, 0);
    centralGrid->addWidget(quickFilter, 1, 0);
    centralGrid->addWidget(previewStack, 2, 0, 1, 2);

    auto *groupBox = new QVBoxLayout;
    groupBox->addWidget(grpScriptList->toolBar());
    groupBox->addWidget(grpScriptList);
    groupBox->setSpacing(2);
    groupBox->setContentsMargins(0, 0, 0, 0);
    centralGrid->addLayout(groupBox, 0, 1, 2, 1);

    centralGrid->addWidget(scriptList, 0, 2, 3, 1);

    auto *opcodeBox = new QVBoxLayout;
    opcodeBox->addWidget(commandeList->toolBar());
    opcodeBox->addWidget(commandeList);
    opcodeBox->setSpacing(2);
    opcodeBox->setContentsMargins(0, 0, 0, 0);
    centralGrid->addLayout(opcodeBox, 0, 3, 3, 1);

    centralGrid->setHorizontalSpacing(4);
    centralGrid->setVerticalSpacing(2);
    centralGrid->setContentsMargins(4, 4, 4, 4);
    central->setLayout(centralGrid);
    setCentralWidget(central);
}

// ---- Busy state and messages ----

void Window::setBusy(bool on)
{
    if (on) {
        busy = true;
        keyboardWhenEnabled = KeyboardPlace::now(this);
        setEnabled(false);
        progressBar->setValue(0);
        progressBar->show();
        setCursor(Qt::WaitCursor);
    } else {
        // What the user did to the greyed window where the step let no events run is dropped, still
        // refused as the window is busy, before the window takes input again.
        InputHold::dropQueuedInput();
        busy = false;
        setCursor(Qt::ArrowCursor);
        progressBar->hide();
        setEnabled(true);
    }
}

void Window::showError(const QString &text)
{
    dialogs->warning(this, tr("Erreur"), text, QMessageBox::Ok);
}

QString Window::openMessage(int code, const QString &path)
{
    switch (code) {
    case 1:
        return tr("Le fichier est inaccessible\n\nFichier : %1").arg(QDir::toNativeSeparators(path));
    case 2:
        return tr("Le fichier est invalide");
    case 3:
        return tr("Rien trouvé !");
    default:
        return QString();
    }
}

QString Window::saveMessage(int code, bool cutShort)
{
    switch (code) {
    case 1:
        return tr("Le fichier est inaccessible");
    case 2:
        return cutShort ? tr("Le nouveau fichier n'a pas pu être écrit en entier")
                        : tr("Impossible de créer un fichier temporaire");
    case 3:
        return tr("Erreur de réouverture du fichier");
    case 4:
        return tr("Impossible d'écrire dans l'archive, vérifiez les droits d'écriture.");
    case 5:
        return tr("Problème de validation");
    default:
        return QString();
    }
}

// ---- Opening ----

void Window::ouvrirFichier()
{
    QString folder = Config::value(Config::open_path).toString();
    if (folder.isEmpty()) {
        folder = Data::ff7DataPath();
        if (!folder.isEmpty())
            folder += QLatin1String("field/");
    }
    const QString path = dialogs->getOpenFileName(
        this, tr("Ouvrir un fichier"), folder,
        tr("Fichiers compatibles (*.lgp *.DAT *.bin *.iso);;Fichiers Lgp (*.lgp);;Fichier DAT (*.DAT);;Image "
           "disque (*.bin *.iso)"));
    if (path.isNull())
        return;
    int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        slash = int(path.size());
    Config::setValue(Config::open_path, path.left(slash));
    ouvrir(path, false);
}

void Window::ouvrirDossier()
{
    const QString path = dialogs->getExistingDirectory(
        this, tr("Sélectionnez un dossier contenant des fichiers .DAT issus de Final Fantasy VII (PlayStation)"),
        Config::value(Config::open_dir_path).toString());
    if (path.isNull())
        return;
    Config::setValue(Config::open_dir_path, path);
    ouvrir(path, true);
}

void Window::ouvrir(const QString &path, bool isDir)
{
    if (busy)
        return;
    if (fermer(false) == QMessageBox::Cancel)
        return;

    setBusy(true);
    fieldArchive = new FieldArchive(path, isDir);
    connect(fieldArchive, &FieldArchive::progress, progressBar, &QProgressBar::setValue);
    connect(fieldArchive, &FieldArchive::lastPos, progressBar, &QProgressBar::setMaximum);
    connect(fieldArchive, &FieldArchive::nbFilesChanged, progressBar, &QProgressBar::setMaximum);

    QList<FieldListRow> rows;
    const int code = fieldArchive->open(rows);
    fieldArchive->close();
    setBusy(false);

    // A source that did not open stays closed: no tool may be handed an archive that lists nothing.
    const QString message = openMessage(code, path);
    if (!message.isEmpty()) {
        delete fieldArchive;
        fieldArchive = nullptr;
        showError(message);
        return;
    }

    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const FieldListRow &row : std::as_const(rows)) {
        QTreeWidgetItem *item = new QTreeWidgetItem(QStringList() << row.name << row.idText);
        item->setData(0, Qt::UserRole, row.index);
        items.append(item);
    }
    fieldList->addTopLevelItems(items);

    // Back to the field that was shown when an archive was last closed, else the first one.
    QTreeWidgetItem *current = nullptr;
    const QString remembered = Config::value(Config::currentField).toString();
    if (!remembered.isEmpty()) {
        const QList<QTreeWidgetItem *> found = fieldList->findItems(remembered, Qt::MatchExactly, 0);
        if (!found.isEmpty())
            current = found.first();
    }
    if (!current && fieldList->topLevelItemCount() > 0)
        current = fieldList->topLevelItem(0);
    if (current)
        fieldList->setCurrentItem(current);
    fieldList->setFocus(Qt::OtherFocusReason);
    handArchiveToTools(fieldArchive);

    // The other section editors are enabled here too once their commands are in.
    actionExport->setEnabled(true);
    if (!fieldArchive->isIso()) {
        actionSaveAs->setEnabled(true);
        actionImport->setEnabled(true);
    }
    actionClose->setEnabled(true);
    for (QAction *action : {actionEncounters, actionTuts, actionMisc, actionZones, actionBackground, actionTexts})
        action->setEnabled(true);
    actionModels->setEnabled(fieldArchive->isLgp());
}

// ---- The field on screen ----

QMenu *Window::createPopupMenu()
{
    QMenu *menu = new QMenu(tr("&Affichage"), this);
    menu->addAction(mainToolBar->toggleViewAction());
    menu->addSeparator();
    menu->addAction(grpScriptList->toolBar()->toggleViewAction());
    menu->addAction(commandeList->toolBar()->toggleViewAction());
    return menu;
}

void Window::ouvrirField()
{
    // A Ctrl+click (or Ctrl+Space) on the row of the field shown takes its highlight away while the
    // window still shows, edits, marks and saves that field: the row is highlighted again, unannounced,
    // and the panes stay as they were, as through any other click. (Closing empties the list once no
    // field is shown.)
    if (field && fieldList->selectedItems().isEmpty() && fieldList->currentItem()) {
        const QSignalBlocker blocker(fieldList);
        highlightCurrent(fieldList);
        return;
    }
    disconnect(grpScriptList, &QTreeWidget::itemSelectionChanged, this, &Window::afficherGrpScripts);
    disconnect(scriptList, &QListWidget::itemSelectionChanged, this, &Window::afficherScripts);
    grpScriptList->clear();
    scriptList->clear();
    commandeList->enableActions(false);
    commandeList->saveExpandedItems();
    commandeList->clear();

    const QList<QTreeWidgetItem *> selected = fieldList->selectedItems();
    if (selected.isEmpty() || !fieldArchive)
        return;

    QTreeWidgetItem *item = selected.first();
    const int fileID = item->data(0, Qt::UserRole).toInt();
    fieldList->scrollToItem(item, QAbstractItemView::EnsureVisible);

    Data::currentHrcNames = nullptr;
    Data::currentAnimNames = nullptr;

    showTitle(item);

    field = fieldArchive->showField(fileID);
    updateTextManagerField();
    if (field) {
        backgroundPreview->fill(fieldArchive, field);
        previewStack->setCurrentIndex(0);
        Data::currentTexts = field->getTexts();
        authorLabel->setText(tr("Auteur : %1").arg(field->getAuthor()));
        authorLabel->show();
        emit fileIDChanged(fileID);
        grpScriptList->setEnabled(true);
        grpScriptList->fill(field);
        searchDialog->updateGroupList();
        connect(grpScriptList, &QTreeWidget::itemSelectionChanged, this, &Window::afficherGrpScripts);
    } else {
        // A field that cannot be read leaves the preview cleared and the panes empty and disabled.
        backgroundPreview->clear();
        grpScriptList->setEnabled(false);
        scriptList->clear();
        scriptList->setEnabled(false);
        commandeList->clear();
        commandeList->setEnabled(false);
        // One that another program took out of the archive since it was opened, or whose file or
        // entry holds no field that reads: the user is told, at each selection of its row (it is
        // read again each time).
        const QString why = fieldArchive->readError();
        if (!why.isEmpty())
            showError(why);
    }
}

void Window::afficherGrpScripts()
{
    if (!field) {
        scriptList->clear();
        scriptList->setEnabled(false);
        commandeList->clear();
        commandeList->setEnabled(false);
        return;
    }
    scriptList->setEnabled(true);
    commandeList->setEnabled(true);
    disconnect(scriptList, &QListWidget::itemSelectionChanged, this, &Window::afficherScripts);
    scriptList->clear();
    commandeList->enableActions(false);
    commandeList->saveExpandedItems();
    commandeList->clear();

    if (grpScriptList->selectedItems().isEmpty()) {
        previewStack->setCurrentIndex(0);
        return;
    }
    const int grpScriptID = grpScriptList->selectedID();
    emit grpScriptIDChanged(grpScriptID);
    GrpScript *grpScript = grpScriptList->currentGrpScript();
    if (!grpScript)
        return;
    scriptList->fill(grpScript);
    connect(scriptList, &QListWidget::itemSelectionChanged, this, &Window::afficherScripts);
    scriptList->setCurrentRow(0);

    const int modelID = field->getModelID(quint8(grpScriptID));
    Data::currentModelID = modelID;
    int page = 0;
    if (modelPreview && modelID != -1 && fieldArchive->isLgp()) {
        // The load lets events run: meanwhile the archive is neither closed nor saved, and the model
        // is shown only if its group still is.
        Field *shown = field;
        const bool wasBusy = busy;
        busy = true;
        const qint8 loaded = modelPreview->load(field->getHrcName(modelID), field->getAName(modelID, 0), true);
        busy = wasBusy;
        if (loaded == 1 && field == shown && grpScriptList->currentGrpScript() == grpScript)
            page = 1;
    }
    previewStack->setCurrentIndex(page);
}

void Window::afficherScripts()
{
    if (!field) {
        commandeList->clear();
        commandeList->setEnabled(false);
        return;
    }
    commandeList->setEnabled(true);
    commandeList->saveExpandedItems();
    disconnect(commandeList, &QTreeWidget::itemSelectionChanged, this, &Window::emitCommandeID);
    commandeList->enableActions(false);
    commandeList->clear();

    if (scriptList->selectedItems().isEmpty())
        return;
    emit scriptIDChanged(scriptList->selectedID());
    Script *script = scriptList->currentScript();
    if (!script)
        return;
    // The actions come on with a script to act on, never over an empty pane.
    commandeList->enableActions(true);
    commandeList->fill(script);
    commandeList->setIsInit(scriptList->selectedID() == 0);
    commandeList->scroll(0, false);
    connect(commandeList, &QTreeWidget::itemSelectionChanged, this, &Window::emitCommandeID);
}

void Window::emitCommandeID()
{
    const int commandeID = commandeList->selectedID();
    if (commandeID != -1)
        emit commandeIDChanged(commandeID);
}

void Window::refresh()
{
    // An edit of a script can change its group's type and its row's name and grey.
    grpScriptList->refreshCurrentItem();
    scriptList->localeRefresh();
}

void Window::filterMap()
{
    const QList<QTreeWidgetItem *> found = fieldList->findItems(quickFilter->text(), Qt::MatchStartsWith, 0);
    if (!found.isEmpty())
        fieldList->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
}

bool Window::isSortedById() const
{
    return fieldList->sortColumn() != 0;
}

QTreeWidgetItem *Window::itemOf(int fileID) const
{
    for (int i = 0; i < fieldList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = fieldList->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == fileID)
            return item;
    }
    return nullptr;
}

void Window::gotoCommande(int fileID, int grpScriptID, int scriptID, int commandeID)
{
    QTreeWidgetItem *item = itemOf(fileID);
    if (!item)
        return;
    fieldList->setCurrentItem(item);
    fieldList->scrollToItem(item, QAbstractItemView::EnsureVisible);
    grpScriptList->scroll(grpScriptID, false);
    scriptList->scroll(scriptID, false);
    commandeList->scroll(commandeID, true);
    if (!isEnabled())
        focusOpcodesWhenEnabled = true;
}

// ---- Modified state and saving ----

void Window::activerSave(bool enabled)
{
    // A disc image is read-only: nothing there is ever marked.
    if (!fieldArchive || fieldArchive->isIso())
        return;
    if (field)
        field->setModified(enabled);
    actionSave->setEnabled(enabled);
    setWindowModified(enabled);

    if (enabled) {
        const QList<QTreeWidgetItem *> selected = fieldList->selectedItems();
        if (!selected.isEmpty())
            selected.first()->setForeground(0, QBrush(modifiedColor));
        return;
    }
    for (int i = 0; i < fieldList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = fieldList->topLevelItem(i);
        if (item->foreground(0).color() == modifiedColor)
            item->setForeground(0, QBrush(savedColor));
    }
}

void Window::markSaved(const QList<Field *> &written)
{
    for (Field *saved : written) {
        saved->setModified(false);
        saved->setSaved();
    }
    for (int i = 0; i < fieldList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = fieldList->topLevelItem(i);
        Field *itemField = fieldArchive->field(item->data(0, Qt::UserRole).toInt(), false);
        if (written.contains(itemField) && item->foreground(0).color() == modifiedColor)
            item->setForeground(0, QBrush(savedColor));
    }

    bool stillModified = false;
    for (int i = 0; i < fieldArchive->size() && !stillModified; ++i) {
        const Field *f = fieldArchive->field(i, false);
        stillModified = f && f->isModified();
    }
    actionSave->setEnabled(stillModified);
    setWindowModified(stillModified);
}

bool Window::enregistrer()
{
    return enregistrerSous(true);
}

bool Window::enregistrerSous(bool currentPath)
{
    if (!fieldArchive || busy)
        return false;
    QString target;
    if (!currentPath) {
        // Saving a folder under another name writes the field on screen alone.
        if (fieldArchive->isDirectory() && !field)
            return false;
        const bool psFile = fieldArchive->isDirectory() || !fieldArchive->isLgp();
        const QString caption = tr("Enregistrer Sous");
        const QString typed = dialogs->getSaveFileName(this, caption, fieldArchive->path(),
                                                       psFile ? tr("Fichier DAT (*.DAT)") : tr("Fichier Lgp (*.lgp)"));
        if (typed.isNull())
            return false;
        // A DAT name typed without its extension gets the one of the field's own file, in its case:
        // the field's own name leads to its file, not to a twin of it.
        Field *own = fieldArchive->isDirectory() ? field : fieldArchive->field(0, false);
        QString extension = QStringLiteral(".lgp");
        if (psFile) {
            const QString ownName = fieldArchive->datFileName(own);
            const int dot = int(ownName.lastIndexOf(QLatin1Char('.')));
            extension = dot > 0 ? ownName.mid(dot) : QStringLiteral(".DAT");
        }
        target = withExtension(typed, extension);
        // A DAT file saved over its own background would lose it, and a folder's field saved over
        // another field's file, a link to its own or a twin that the folder would list or read as one
        // of its files would change or double what the folder holds. The field's own file under its
        // own name is a save in place. (So is an archive saved onto itself.)
        const auto refusedAsSource = [&] {
            if (!(fieldArchive->isDatFile() || fieldArchive->isDirectory()) || !fieldArchive->isSourceFile(target, own))
                return false;
            showError(tr("Ce fichier fait partie de l'archive ouverte : l'enregistrer ici le remplacerait.\n"
                         "Choisissez un autre fichier."));
            return true;
        };
        if (refusedAsSource())
            return false;
        // A folder save-as refuses every existing file but the field's own, and a save refuses a file
        // that its rights keep (read-only, say), and tells why: no question about replacing it comes
        // first. While the question is open the name may become a link to a file of the source: it
        // is looked at again once answered.
        const QFileInfo targetInfo(target);
        const bool refused =
            (fieldArchive->isDirectory() && (targetInfo.exists() || targetInfo.isSymLink()) && !isOwnDatFile(target)) ||
            !ReplacingFile::whyNotReplaceable(ReplacingFile::resolve(target)).isEmpty();
        if (!refused && (!mayReplace(target, caption) || refusedAsSource()))
            return false;
    }
    const int code = saveTo(target);
    const QString message = saveError.isEmpty() ? saveMessage(code) : saveError;
    if (!message.isEmpty())
        showError(message);
    return code == 0;
}

void Window::showTitle(const QTreeWidgetItem *item)
{
    if (fieldArchive->isDirectory())
        setWindowTitle(QStringLiteral("[*]") + item->text(0) + QStringLiteral(" - ") + productTitle());
    else
        setWindowTitle(item->text(0) + QStringLiteral(" ([*]") + fieldArchive->name() + QStringLiteral(") - ") +
                       productTitle());
}

int Window::saveTo(const QString &target)
{
    if (!fieldArchive || busy)
        return 6;
    saveError.clear();
    const bool directoryAs = fieldArchive->isDirectory() && !target.isNull();
    if (directoryAs && !field)
        return 6;

    // What this save writes: the field on screen alone, or every modified field.
    QList<Field *> written;
    if (directoryAs) {
        written.append(field);
    } else {
        for (int i = 0; i < fieldArchive->size(); ++i) {
            Field *f = fieldArchive->field(i, false);
            if (f && f->isOpen() && f->isModified())
                written.append(f);
        }
    }

    setBusy(true);
    bool ontoSource = false;
    const int code = directoryAs ? saveDirectoryAs(target, ontoSource) : fieldArchive->save(target);
    fieldArchive->close();
    setBusy(false);
    if (!directoryAs && code != 0) {
        // A refusal says all by itself; any other failure adds where it stopped to its message.
        const QString detail = fieldArchive->errorString();
        if (!detail.isEmpty())
            saveError =
                code == 5 ? detail : saveMessage(code, fieldArchive->writeCutShort()) + QLatin1String("\n\n") + detail;
    }

    // A field is saved only by a write of its own file: a copy of it elsewhere leaves the folder
    // without its edits, so its marks (those of its sections too) stay for the next save.
    if (code == 0 && (!directoryAs || ontoSource)) {
        markSaved(written);
        // A save under another name goes on with the new file: the title names it.
        if (!directoryAs && !target.isNull() && !fieldList->selectedItems().isEmpty())
            showTitle(fieldList->selectedItems().first());
    } else if (code != 0 && !directoryAs) {
        // A folder save that failed once some files were replaced: the fields written there are
        // saved (the archive cleared their marks), the others stay as they were.
        QList<Field *> done;
        for (Field *f : std::as_const(written)) {
            if (!f->isModified())
                done.append(f);
        }
        if (!done.isEmpty())
            markSaved(done);
    }
    return code;
}

int Window::saveDirectoryAs(const QString &target, bool &ontoSource)
{
    // The very file the field was read from: a search by name may find the file of another field
    // whose name differs only in case.
    ontoSource = isOwnDatFile(target);
    const QFileInfo targetInfo(target);
    // Another file already there is never replaced by one field.
    if (!ontoSource && (targetInfo.exists() || targetInfo.isSymLink())) {
        saveError = tr("Le fichier %1 existe déjà : l'enregistrement d'un écran sous un autre nom ne remplace "
                       "jamais un fichier existant.\nChoisissez un nouveau nom.")
                        .arg(targetInfo.fileName());
        return 4;
    }

    const QByteArray stored = fieldArchive->getFieldData(field, false);
    if (stored.isEmpty()) {
        const QString source = fieldArchive->datPath(field);
        QFile file(source);
        const QString reason =
            file.open(QIODevice::ReadOnly) ? tr("ce n'est plus un fichier DAT valide") : FileRights::reasonOf(file);
        saveError =
            saveMessage(1) + QLatin1String("\n\n") +
            tr("Écran concerné : %1 (%2)\nRaison : %3").arg(field->getName(), QDir::toNativeSeparators(source), reason);
        return 1;
    }
    const QByteArray fresh = field->saveDat(stored.mid(4), true);
    if (!isStoredForm(fresh)) {
        saveError = FieldArchive::fieldRefusal(field);
        return 5;
    }

    // Written whole and checked beside the target before it takes its place: a write cut short
    // leaves the field's own file as it was. The own file is replaced as a save in place replaces
    // it, only where the file listed still is; a new file never replaces one put there meanwhile.
    // Each failure names the file (or the folder that could not take the new one) and says why.
    if (ontoSource) {
        const quint8 code = fieldArchive->replaceDatFile(field, fresh);
        const QString detail = fieldArchive->errorString();
        saveError = code == 5 || detail.isEmpty()
                        ? detail
                        : saveMessage(code, fieldArchive->writeCutShort()) + QLatin1String("\n\n") + detail;
        return code;
    }
    const FileEntry nothing;
    QString detail;
    bool cutShort = false;
    const quint8 code = ReplacingFile::replaceWhole(target, fresh, detail, &nothing, &cutShort);
    if (code != 0)
        saveError = saveMessage(code, cutShort) + QLatin1String("\n\n") + detail;
    return code;
}

bool Window::isOwnDatFile(const QString &target) const
{
    return fieldArchive->isOwnDatFile(target, field);
}

QString Window::withExtension(const QString &typed, const QString &extension)
{
    return QFileInfo(typed).suffix().isEmpty() ? typed + extension : typed;
}

bool Window::mayReplace(const QString &path, const QString &caption)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return dialogs->warning(this, caption,
                            tr("Le fichier %1 existe déjà.\nVoulez-vous le remplacer ?").arg(info.fileName()),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// ---- Closing ----

int Window::fermer(bool quit)
{
    if (busy)
        return QMessageBox::Cancel;
    if (QTreeWidgetItem *current = fieldList->currentItem())
        Config::setValue(Config::currentField, current->text(0));

    if (actionSave->isEnabled() && fieldArchive) {
        QString list;
        int count = 0;
        for (int i = 0; i < fieldArchive->size(); ++i) {
            const Field *f = fieldArchive->field(i, false);
            if (!f || !f->isModified())
                continue;
            list += QStringLiteral("\n - ") + f->getName();
            if (++count == 12) {
                list += QStringLiteral("\n...");
                break;
            }
        }
        // A folder has no file name of its own: it goes by its directory's name.
        QString name = fieldArchive->name();
        if (fieldArchive->isDirectory()) {
            name = QDir(fieldArchive->path()).dirName();
            if (name.isEmpty())
                name = QDir::toNativeSeparators(fieldArchive->path());
        }
        const QMessageBox::StandardButton answer = dialogs->warning(
            this, tr("Sauvegarder"),
            tr("Voulez-vous enregistrer les changements de %1 ?\n\nFichiers modifiés :%2").arg(name, list),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return QMessageBox::Cancel;
        // The edits are dropped only once they are safe: a failed save keeps everything open.
        if (answer == QMessageBox::Yes && !enregistrer())
            return QMessageBox::Cancel;
        if (quit)
            return answer == QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::No;
    } else if (quit) {
        return QMessageBox::Yes;
    }

    reset();
    return QMessageBox::Yes;
}

void Window::reset()
{
    // Nothing may point into the archive once it is gone: the tool windows, the field on screen, the
    // process-wide pointers and every view are cleared first.
    handArchiveToTools(nullptr);
    searchDialog->close();
    field = nullptr;
    Data::resetCurrentField();
    updateTextManagerField();
    fieldList->clear();
    clearPanes();
    delete fieldArchive;
    fieldArchive = nullptr;

    authorLabel->hide();
    setWindowModified(false);
    setWindowTitle(productTitle());
    undoStack.clear();
    redoStack.clear();

    for (QAction *action :
         {actionSave, actionSaveAs, actionExport, actionImport, actionClose, actionSearch, actionTexts, actionModels,
          actionEncounters, actionTuts, actionMisc, actionZones, actionBackground, actionUndo, actionRedo})
        action->setEnabled(false);
}

void Window::clearPanes()
{
    grpScriptList->clear();
    grpScriptList->clearCopiedGroups();
    grpScriptList->enableActions(false);
    scriptList->clear();
    commandeList->clear();
    commandeList->clearCopiedCommandes();
    commandeList->enableActions(false);
    backgroundPreview->clear();
    if (modelPreview)
        modelPreview->clear();
    previewStack->setCurrentIndex(0);
}

void Window::closeEvent(QCloseEvent *event)
{
    if (!isEnabled() || busy || fermer(true) == QMessageBox::Cancel || !confirmQuitNicknames()) {
        event->ignore();
        return;
    }
    Config::setValue(Config::windowState, saveState(0));
    Config::setValue(Config::windowGeometry, saveGeometry());
    Config::setValue(Config::grpToolbarVisible, !grpScriptList->toolBar()->isHidden());
    Config::setValue(Config::scriptToolbarVisible, !commandeList->toolBar()->isHidden());
    event->accept();
}

void Window::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled()) {
        std::exchange(keyboardWhenEnabled, KeyboardPlace()).giveBack();
        if (std::exchange(focusOpcodesWhenEnabled, false))
            commandeList->setFocus(Qt::OtherFocusReason);
    }
}

void Window::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (firstShow && !(windowState() & Qt::WindowMaximized)) {
        if (QScreen *screen = this->screen()) {
            const QRect area = screen->geometry();
            move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
        }
    }
    firstShow = false;
}
