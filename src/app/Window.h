#pragma once

#include <QList>
#include <QMainWindow>
#include <QMessageBox>

#include "models/KeyboardPlace.h"
#include "script_ui/Historic.h"

#include <functional>
#include <memory>

class ApercuBG;
class CommandeList;
class FieldModel;
class Field;
class FieldArchive;
class GrpScriptList;
class QAction;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ScriptList;
class Search;
class TextManager;
class VarManager;
class WindowDialogs;

// The editor's main window and its controller: it owns the open archive (an LGP archive, a folder of
// DAT files, one DAT file or a disc image), lists its fields, shows the selected one, keeps the
// modified marks and saves and closes the archive.
class Window : public QMainWindow
{
    Q_OBJECT
public:
    Window();
    ~Window() override;

    // Closes the current archive (with the save question) and opens `path`: a folder of DAT files
    // when `isDir` is true, else a file whose extension says what it is.
    void ouvrir(const QString &path, bool isDir);
    // True while the field list is sorted on its "Id" column.
    bool isSortedById() const;

    FieldArchive *getFieldArchive() const { return fieldArchive; }
    Field *getField() const { return field; }
    QTreeWidget *getFieldList() const { return fieldList; }
    QLineEdit *getQuickFilter() const { return quickFilter; }
    GrpScriptList *getGrpScriptList() const { return grpScriptList; }
    ScriptList *getScriptList() const { return scriptList; }
    CommandeList *getCommandeList() const { return commandeList; }
    ApercuBG *getBackgroundPreview() const { return backgroundPreview; }
    Search *getSearchDialog() const { return searchDialog; }
    // Null until "&Gestionnaire de variables..." is first used.
    VarManager *getVarManager() const { return varManagerWindow; }
    // Null until "&Textes..." first opens it.
    TextManager *getTextManager() const { return textManagerTool; }
    QStackedWidget *getPreviewStack() const { return previewStack; }
    // Page 1 of the preview stack; null when the setting "OpenGL" was off at start-up or OpenGL
    // cannot draw here.
    FieldModel *getModelPreview() const { return modelPreview; }
    // True while an archive is being opened or saved.
    bool isBusy() const { return busy; }

    // Replaces the message boxes and file dialogs that the window runs (tests answer them).
    void setDialogs(std::unique_ptr<WindowDialogs> dialogs);

    // The edit history, the last record last.
    const QList<Historic> &getUndoStack() const { return undoStack; }
    const QList<Historic> &getRedoStack() const { return redoStack; }

    // Saves the open archive to `target` (a null text: in place) as it is given, as "Enre&gistrer
    // Sous..." does once its dialog is answered and the name checked: nothing is asked, added to the
    // name or shown. Returns the save's result code (0 saved).
    int saveTo(const QString &target);

signals:
    void fileIDChanged(int fileID);
    void grpScriptIDChanged(int grpScriptID);
    void scriptIDChanged(int scriptID);
    void commandeIDChanged(int commandeID);

public slots:
    void ouvrirFichier();
    void ouvrirDossier();
    void refresh();
    void activerSave(bool enabled = true);
    // Both return whether the archive was saved.
    bool enregistrerSous(bool currentPath = false);
    bool enregistrer();
    // Closes the archive after the save question; the answer as a message-box button (Cancel:
    // nothing was closed). With `quit` true it only asks.
    int fermer(bool quit = false);
    void gotoCommande(int fileID, int grpScriptID, int scriptID, int commandeID);
    void runFF7();
    // The tool windows of "&Outils" (WindowSearch.cpp).
    void varManager();
    void searchManager();
    // "&Textes...": the text manager of the current field (WindowTexts.cpp).
    void textManager();

    // The walkmesh viewer and the background layers dialog of the current field (WindowViews.cpp).
    void walkmeshManager();
    void backgroundManager();

    // "&Modèles 3D...": the model list editor of the current PC field (WindowModels.cpp).
    void modelManager();

    // Section editors of the current field (WindowSections.cpp).
    void encounterManager();
    void tutManager();
    void miscManager();
    void exporter();
    void importer();
    void jp_txt(bool checked);
    void a_propos();

private slots:
    void ouvrirField();
    void afficherGrpScripts();
    void afficherScripts();
    void emitCommandeID();
    void filterMap();
    void config();
    void change_language(QAction *action);
    void changeHistoric(Historic historic);
    void undo();
    void redo();

protected:
    QMenu *createPopupMenu() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildFileMenu(QAction *&actionOpen);
    void buildToolsMenu();
    void buildSettingsMenu();
    void buildToolBar(QAction *actionOpen);
    void buildFieldList();
    void buildScriptPanes();
    void buildCentralArea();
    void buildSearchDialog();
    // The archive the search dialog and the variable manager work on: the open one, or null before
    // it goes away; the search command is there while they have one.
    void handArchiveToTools(FieldArchive *archive);
    // On quit, with nicknames renamed but not saved: asks whether to save them. False to stay.
    bool confirmQuitNicknames();
    // Empties the group, script and opcode panes and the preview, so that none of them still
    // points into the fields before they go away.
    void clearPanes();

    void setBusy(bool on);
    void showError(const QString &text);
    // The sentence of an open that failed with `code`; one that could not read `path` names it, as it
    // may come from the command line.
    static QString openMessage(int code, const QString &path);
    // The sentence of a save that failed with `code`; for 2, `cutShort` tells a new file whose write
    // failed (a full disk) from one that could not be made.
    static QString saveMessage(int code, bool cutShort = false);
    // `ontoSource` tells whether the target was the field's own file in the folder.
    int saveDirectoryAs(const QString &target, bool &ontoSource);
    // Whether `target` is the current field's own DAT file in the open folder.
    bool isOwnDatFile(const QString &target) const;
    // The name typed in a save dialog, given `extension` (that of the kind of file the command
    // writes) when it has none, so that the file is found and read again by its name.
    static QString withExtension(const QString &typed, const QString &extension);
    // Whether `path` may be written: no file has it yet, or the user agrees to replace that file.
    // The file dialogs ask nothing themselves, so that a file of the open source is refused before
    // any question about replacing it.
    bool mayReplace(const QString &path, const QString &caption);
    // After a save: every written field is no longer modified, its red item turns green, and the
    // save action and the window's mark stay only while another field is still modified.
    void markSaved(const QList<Field *> &written);
    // The window's title: the field shown and, but for a folder, the file it comes from.
    void showTitle(const QTreeWidgetItem *item);
    QTreeWidgetItem *itemOf(int fileID) const;
    void reset();
    // Hands the current field (null: none) to the text manager when it exists, so that it never
    // keeps a field that is gone.
    void updateTextManagerField();

    // The steps every section editor command shares (WindowSections.cpp). openSection reads the
    // current field's section from the archive while `isOpen` says it is not read; when it still is
    // not, it warns "Erreur d'ouverture" with `failure` and returns false. runSectionEditor runs the
    // editor modally; accepted with `changed` true (a null `changed`: never), the field is marked
    // modified and true is returned.
    bool openSection(const std::function<bool()> &isOpen, const std::function<void(const QByteArray &)> &read,
                     const QString &failure);
    bool runSectionEditor(QDialog &editor, const std::function<bool()> &changed);
    // The restart notice, in the language just chosen.
    void showRestartInfo();
    // Moves the last record of `from` to `to`, applied backwards (undo) or forwards.
    void replayHistoric(QList<Historic> &from, QList<Historic> &to, bool undo);
    // Drops every record of the field `fileID` from both stacks.
    void forgetHistoric(int fileID);
    void updateHistoricActions();

    QLineEdit *quickFilter = nullptr;
    QTreeWidget *fieldList = nullptr;
    GrpScriptList *grpScriptList = nullptr;
    ScriptList *scriptList = nullptr;
    CommandeList *commandeList = nullptr;
    ApercuBG *backgroundPreview = nullptr;
    TextManager *textManagerTool = nullptr;
    // Page 0 the background preview; the 3D model view joins it as page 1 once it exists.
    QStackedWidget *previewStack = nullptr;
    FieldModel *modelPreview = nullptr;
    Search *searchDialog = nullptr;
    VarManager *varManagerWindow = nullptr;
    QGridLayout *centralGrid = nullptr;
    QToolBar *mainToolBar = nullptr;
    FieldArchive *fieldArchive = nullptr;
    Field *field = nullptr;
    bool firstShow = true;
    bool busy = false;
    // A match shown while a search step keeps the window disabled: the opcode list takes the focus,
    // which a disabled list refuses, once the window is enabled again.
    bool focusOpcodesWhenEnabled = false;
    // Where the keyboard was when an open, a save or the building of the model editor disabled the
    // window, with the tool windows it owns: Qt takes the focus from a disabled widget, and would give
    // it, once the message or dialog that follows is closed, to the first one of the window (the field
    // list's filter), or to none in a tool window that stayed active. It goes back there, in whichever
    // window it was, once the window is enabled again, before any message box opens.
    KeyboardPlace keyboardWhenEnabled;

    QAction *actionSave = nullptr;
    QAction *actionSaveAs = nullptr;
    QAction *actionExport = nullptr;
    QAction *actionImport = nullptr;
    QAction *actionClose = nullptr;
    QAction *actionSearch = nullptr;
    QAction *actionTexts = nullptr;
    QAction *actionModels = nullptr;
    QAction *actionEncounters = nullptr;
    QAction *actionTuts = nullptr;
    QAction *actionZones = nullptr;
    QAction *actionBackground = nullptr;
    QAction *actionMisc = nullptr;
    QAction *actionUndo = nullptr;
    QAction *actionRedo = nullptr;
    QAction *actionJapanese = nullptr;
    QMenu *languageMenu = nullptr;

    QList<Historic> undoStack;
    QList<Historic> redoStack;

    QProgressBar *progressBar = nullptr;
    QLabel *authorLabel = nullptr;

    std::unique_ptr<WindowDialogs> dialogs;
    // What the last failed save tells the user, when its code's message alone would not say it:
    // the field or file it stopped at and why.
    QString saveError;
};
