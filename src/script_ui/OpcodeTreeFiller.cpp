/*
 * Turns the rows of Script::treeRows() into tree items in one pass, then attaches them to the
 * widget and opens the expanded ones. The items are kept in row order, so a row's number finds
 * both its own item and its parent's.
 */
#include "script_ui/OpcodeTreeFiller.h"

#include "model/Script.h"
#include "model/ScriptTree.h"

#include <QBrush>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTreeWidget>

// The resources live in a static library, whose registration the linker would otherwise drop.
static void initResources()
{
    // Q_INIT_RESOURCE declares a function, so it has to be used outside any namespace, hence this
    // file-level helper.
    Q_INIT_RESOURCE(resources);
}

void OpcodeTreeFiller::fill(Script &script, QTreeWidget *tree)
{
    if (tree == nullptr)
        return;
    initResources();
    const QList<ScriptTreeRow> rows = script.treeRows();
    const QImage digits =
        QImage(QStringLiteral(":/images/chiffres.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QList<QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> topLevel;
    items.reserve(rows.size());
    for (const ScriptTreeRow &row : rows) {
        const QStringList texts{row.text, QString::number(row.index)};
        QTreeWidgetItem *item;
        // A parent is a row number among the items already built, so it must come before its
        // nested rows: row 5 with parent 3 hangs under item 3, while a parent of -1 or 7 makes it
        // a top-level line.
        if (row.parent >= 0 && row.parent < items.size()) {
            item = new QTreeWidgetItem(items.at(row.parent), texts, 0);
        } else {
            item = new QTreeWidgetItem(texts, 0);
            topLevel.append(item);
        }
        QImage badge(ScriptTreeRow::badgeWidth, ScriptTreeRow::badgeHeight, QImage::Format_ARGB32_Premultiplied);
        Script::posNumber(row.pos, digits, badge);
        item->setIcon(0, QIcon(QPixmap::fromImage(badge)));
        if (row.foreground.isValid())
            item->setForeground(0, QBrush(row.foreground, Qt::SolidPattern));
        if (row.marked)
            item->setBackground(0, QBrush(ScriptTreeRow::markedColor(), Qt::SolidPattern));
        items.append(item);
    }
    // Handed over in one call, so the view is not updated line by line.
    tree->addTopLevelItems(topLevel);
    // Expansion is a state of the view, so it can be set only once the items belong to the tree.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).expanded)
            items.at(i)->setExpanded(true);
    }
}
