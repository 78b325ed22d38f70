#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class Commande;

// One line of the opcode tree of a script, as Script::treeRows gives it: the widget side turns
// each row into one tree item, nested under the row `parent` names.
struct ScriptTreeRow
{
    Commande *commande = nullptr; // the opcode shown (owned by the script)
    int index = 0;                // the opcode's index in the script (column 1)
    int parent = -1;              // the row of the if-opcode whose block holds this one, -1 at the top
    quint16 pos = 0;              // the opcode's byte position, drawn as the line's badge
    QString text;                 // the opcode's description (column 0)
    QColor foreground;            // the text colour of the opcode's class; invalid for the default colour
    bool marked = false;          // a jump lands inside the opcode before this one
    bool expanded = false;        // the line was expanded when the tree was last left

    // Text colours by opcode class; an invalid colour for an opcode of no class.
    static QColor classColor(quint8 opcode);
    // The background of a marked line.
    static QColor markedColor() { return QColor(255, 204, 204); }
    // The opcodes that open a block: the conditional jumps and tests.
    static bool opensBlock(quint8 opcode);

    // The digit strip drawn into each badge: ten 5 x 9 cells, digits 0 to 9 from the left.
    static constexpr int digitWidth = 5;
    static constexpr int digitHeight = 9;
    // A badge holds four digits.
    static constexpr int badgeWidth = 26;
    static constexpr int badgeHeight = 11;
};
