#pragma once

#include <QByteArray>
#include <QList>

// One edit of a script made in the opcode list, described so that it can be reverted and replayed.
// The list fills in the kind, the opcode indexes and the bytes; the receiver fills in the field,
// group and script ids from the position it shows.
struct Historic
{
    enum Type {
        Insertion = 0,    // commandeIDs: where the new opcodes stand; data: no bytes
        Deletion = 1,     // commandeIDs: where the opcodes stood; data: their bytes
        Modification = 2, // one index; data: the opcode's bytes before the edit
        MoveUp = 3,       // the index before the move
        MoveDown = 4,     // the index before the move
    };

    int type = -1;
    int fileID = -1;
    int grpScriptID = -1;
    int scriptID = -1;
    QList<int> commandeIDs; // ascending
    QList<QByteArray> data;
};
