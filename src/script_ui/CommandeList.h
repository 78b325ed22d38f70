#pragma once

#include "model/Script.h"
#include "script_ui/Historic.h"

#include <QBrush>
#include <QByteArray>
#include <QList>
#include <QTreeWidget>

class QToolBar;

// The opcodes of the script chosen in the script list, one line of French text each, the lines of an
// if-block nested under the opcode that opens it. The user edits the script here: add and modify
// through the opcode editor, delete, cut, copy, paste, move up and down. Every edit changes the
// script through its own operations (which keep each jump on its target), rebuilds the whole tree,
// and reports itself with changed() and one Historic record.
//
// The copy list holds the copied opcodes' bytes, never pointers into a script, so that nothing in it
// can outlive the script, group or field it came from.
class CommandeList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CommandeList(QWidget *parent = nullptr);
    ~CommandeList() override;

    QToolBar *toolBar() const { return scriptToolbar; }
    void setIsInit(bool isInit) { this->isInit = isInit; }
    bool initMode() const { return isInit; }
    void enableActions(bool enabled);
    // Hides QWidget::setEnabled: the tool bar and the actions follow the widget.
    void setEnabled(bool enabled);

    // Rebuilds the tree from `script`, or from the script already shown when null.
    void fill(Script *script = nullptr);
    // Removes the lines and forgets the script (hides QTreeWidget::clear): called before the script goes away.
    void clear();
    // Writes every line's text anew from its opcode, after an edit made elsewhere changed what the
    // opcodes show (a text renumbered or rewritten, a tutorial renumbered); the lines, the selection
    // and the scroll stay.
    void refreshTexts();
    Script *currentScript() const { return script; }
    // Records in the script which top-level blocks are expanded, for its next fill.
    void saveExpandedItems();
    QTreeWidgetItem *findItem(int commandeID) const;
    void scroll(int commandeID, bool focus = true);

    // The indexes of the selected opcodes, ascending.
    QList<int> selectedIDs() const;
    // The index of the current opcode, -1 when there is none.
    int selectedID() const;
    // The opcode byte of the current opcode, 0 when there is none.
    int selectedOpcode() const;
    void updateActions();

    void clearCopiedCommandes();
    const QList<QByteArray> &copiedCommands() const { return copiedCommandes; }

signals:
    void changed();
    void historicChanged(const Historic &historic);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private slots:
    void edit();
    void edit(QTreeWidgetItem *item, int column);
    void add();
    void del(bool totalDel = true);
    void cut();
    void copy();
    void paste();
    void up();
    void down();
    void itemSelected();
    void evidence(QTreeWidgetItem *current, QTreeWidgetItem *previous);

private:
    QAction *actionAt(int position) const;
    // A script is shown: edits have something to act on.
    bool scriptShown() const;
    bool copySelection();
    QString clipboardText() const;
    void openScriptEditor(bool modify);
    void move(bool down);
    void editRefused(Script::EditResult result);
    void emitHistoric(int type, const QList<int> &commandeIDs, const QList<QByteArray> &data);
    void emitHistoric(int type, int commandeID, const QByteArray &data);

    bool isInit = false;
    QToolBar *scriptToolbar;
    Script *script = nullptr;
    QList<QByteArray> copiedCommandes;
    QBrush savedBackground;
};
