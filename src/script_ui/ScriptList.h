#pragma once

#include <QListWidget>

class GrpScript;
class Script;

// The scripts of the group chosen in the group list: 33 rows, row r for the group's script r (0 the
// init part of slot 0, 1 its main part, then slots 1 to 31). Scripts that hold nothing are light
// grey, scripts that do nothing dark grey.
class ScriptList : public QListWidget
{
public:
    explicit ScriptList(QWidget *parent = nullptr);
    ~ScriptList() override;

    // Rebuilds the rows from `grpScript`, or from the group already shown when null.
    void fill(GrpScript *grpScript = nullptr);
    // Removes the rows and forgets the group (hides QListWidget::clear): called before the group goes away.
    void clear();
    // Rewrites the text and colour of every row, after the group's scripts changed.
    void localeRefresh();
    // The row of the current item, -1 when there is none.
    int selectedID() const;
    Script *currentScript() const;
    void scroll(int row, bool focus = true);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    void setRowColor(QListWidgetItem *item, const Script *script, bool resetOthers);

    GrpScript *grpScript = nullptr;
};
