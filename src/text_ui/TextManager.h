#pragma once

#include <QSet>
#include <QWidget>

class Field;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QRect;
class QSpinBox;
class QToolBar;
class QToolButton;
class TextPreview;

// The tool window "Textes": the dialog texts of the shown field, listed by id (the ones that no
// script uses greyed or left out), the selected one in an editor with its tags coloured, two bars
// of tags to insert, and the adding and deleting of texts. Every edit goes into the field at once
// and is announced by `modified`.
//
// The window never owns the field. setField(nullptr) lets go of it: the list and the editor empty,
// the editor read-only and the actions disabled, so that nothing reaches a field that is gone.
// Its widgets carry their member names as object names, for the tests.
class TextManager : public QWidget
{
    Q_OBJECT
public:
    TextManager(Field *field, QWidget *parent = nullptr);

    void setField(Field *field);
    // Shows the current text again, decoded under the settings as they are now.
    void updateText();

signals:
    void modified();

private slots:
    void selectText(QListWidgetItem *item, QListWidgetItem *previous = nullptr);
    void showList();
    void setTextChanged();
    void addText();
    void delText();
    void insertTag(QAction *action);
    void prevTextPreviewPage();
    void nextTextPreviewPage();
    void changeTextPreviewPage();
    void prevTextPreviewWin();
    void nextTextPreviewWin();
    void changeTextPreviewWin();
    void changeRect(const QRect &rect);
    void changeXCoord(int);
    void changeYCoord(int);

private:
    void buildTagBar1();
    void buildTagBar2();
    // The text id of a list row, or -1 when the row names no text of the field.
    int textIdOf(const QListWidgetItem *item) const;
    // After a rebuild of the list: shows the text of its current row, or nothing when it has none.
    void showCurrentText();
    // The editor and the preview empty and the editor read-only: typing then goes nowhere.
    void showNoText();
    void enableEditing(bool enabled);
    // After a text was added or deleted: every text listed, the one at `row` (or the last) shown,
    // and the change announced.
    void showChangedList(int row);
    void updateWindowCoord();

    QCheckBox *dispUnused = nullptr;
    QListWidget *textList = nullptr;
    QToolBar *tagBar1 = nullptr;
    QToolBar *tagBar2 = nullptr;
    QMenu *pauseMenu = nullptr;
    QMenu *othersMenu = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    TextPreview *textPreview = nullptr;
    QToolButton *prevPageButton = nullptr;
    QToolButton *prevWinButton = nullptr;
    QToolButton *nextPageButton = nullptr;
    QToolButton *nextWinButton = nullptr;
    QLabel *pageLabel = nullptr;
    QLabel *winLabel = nullptr;
    QSpinBox *xCoord = nullptr;
    QSpinBox *yCoord = nullptr;
    QSpinBox *wSize = nullptr;
    QSpinBox *hSize = nullptr;
    QAction *actionAdd = nullptr;
    QAction *actionDel = nullptr;
    Field *field = nullptr;
    QSet<quint8> usedTexts;
};
