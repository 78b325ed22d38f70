#pragma once

#include <QList>
#include <QTreeWidget>

class Field;
class GrpScript;
class QToolBar;

// The list of the script groups (entities) of the field shown: one row per group with its id, its
// name and its coloured type. The user adds, renames, deletes, cuts, copies, pastes and moves groups
// through the list's own actions (context menu, shortcuts, and four tool-bar buttons).
//
// Ids are read back from the text of column 0, never from a row's position, since the rows can be
// sorted on any column. The copied groups are copies the list owns: nothing in them points into a
// field, so they outlive any change of the fields.
class GrpScriptList : public QTreeWidget
{
    Q_OBJECT
public:
    // A field counts its groups in one byte.
    static constexpr int maxGroups = 255;

    explicit GrpScriptList(QWidget *parent = nullptr);
    ~GrpScriptList() override;

    QToolBar *toolBar() const { return _toolBar; }
    void enableActions(bool enabled);
    // Hides QWidget::setEnabled: the tool bar and the actions follow the widget.
    void setEnabled(bool enabled);

    // Rebuilds the rows from `field`, or from the field already shown when null.
    void fill(Field *field = nullptr);
    // Removes the rows and forgets the field (hides QTreeWidget::clear): called before the field goes away.
    void clear();
    Field *currentField() const { return field; }

    // The id of the current row, -1 when there is none.
    int selectedID() const;
    GrpScript *currentGrpScript() const;
    void refreshCurrentItem();
    // The ids of the selected rows, in the order the view gives them.
    QList<int> selectedIDs() const;
    QTreeWidgetItem *findItem(int id) const;
    void scroll(int id, bool focus = true);

    void clearCopiedGroups();
    int copiedGroupCount() const { return int(copiedGrpScripts.size()); }

signals:
    void changed();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void rename();
    void rename(QTreeWidgetItem *item, int column);
    void renameOK(QTreeWidgetItem *item, int column);
    void add();
    void del(bool totalDel = true);
    void cut();
    void copy();
    void paste();
    void up();
    void down();
    void upDownEnabled();

private:
    QAction *actionAt(int position) const;
    void move(bool down);
    bool takeSelection(bool cut);
    static GrpScript *copyOf(const GrpScript *source);
    static QString idText(int id);

    QToolBar *_toolBar;
    Field *field = nullptr;
    QList<GrpScript *> copiedGrpScripts;
};
