#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class FF7Text;
class QFile;

// Process-wide name tables read by every part of the program: the names the program carries itself,
// the names read from the game's kernel2.bin, the field names, what is published about the field on
// screen, the game's install folders and the index of char.lgp.
//
// Every static data member is defined in Data.cpp (and nowhere else); the operations are defined beside
// the code they belong to: built-in lists and the field on screen in Data.cpp, field names in
// DataFieldNames.cpp, load() with fillNames(), the install folders and the char.lgp indexes in their
// own sources.
class Data
{
public:
    Data() = delete;

    // Built-in lists, filled once by fillBuiltInLists().
    static QStringList charNames;  // index = character id (12 names)
    static QStringList operators;  // index = operator byte of the conditional opcodes (11)
    static QStringList keyNames;   // index = bit number in the 16-bit key mask (16)
    static QStringList movieNames; // index = movie id (106)

    // Names read from kernel2.bin.
    static QStringList itemNames;
    static QStringList weaponNames;
    static QStringList armorNames;
    static QStringList accessoryNames;
    static QStringList materiaNames;

    // index = field id; refilled at each open of an archive, folder, DAT file or disc image.
    static QStringList fieldNames;

    // The field on screen. The three pointers never own what they point at: they refer to lists inside
    // a Field or its model list section, so the owner of those lists calls forgetCurrentTexts() /
    // forgetCurrentModels() before it frees them, and whoever drops a whole archive calls
    // resetCurrentField().
    static QList<FF7Text *> *currentTexts;
    static QStringList currentGrpScriptNames;    // index = group id
    static QStringList *currentHrcNames;         // skeleton names of the field's model list
    static QList<QStringList> *currentAnimNames; // animation names per model
    static int currentModelID;                   // model of the selected group, -1 for none

    // Cached install folders: null until first looked up, then empty or a folder ending in "/".
    // Only ff7DataPath() and ff7AppPath() use them (tests may null them again).
    static QString ff7DataPathCache;
    static QString ff7AppPathCache;

    // Lower-case char.lgp entry name -> offset of the entry, from the archive's table of contents.
    static QHash<QString, int> charlgpPositions;
    // Lower-case name of a char.lgp animation entry -> its bone count.
    static QHash<QString, int> charlgpAnimations;
    // The char.lgp path the two indexes above were built from.
    static QString charlgpIndexPath;

    // Fills the four built-in lists, then reads the names of kernel2.bin; returns the code of the
    // second step (0 read or no file, 1 bad section layout, 2 no path or bad size header). The
    // built-in lists are filled whatever the code. Defined with the kernel2.bin reader, which calls
    // fillBuiltInLists() first.
    static int load();
    // The first half of load(): each of the four built-in lists that is still empty receives its
    // entries, translated (context "QObject") where they are translated.
    static void fillBuiltInLists();
    // Appends the names of one kernel2.bin name section to `names`.
    static void fillNames(const QByteArray &section, QStringList &names);

    // The game's install folders: empty, or a cleaned folder path ending in "/".
    static const QString &ff7DataPath();
    static const QString &ff7AppPath();

    // Where char.lgp is ("charPath", else the game's data folder, else empty).
    static QString charlgp_path();
    // Fills charlgpPositions from the table of contents of the open char.lgp, only while it is empty.
    static void charlgp_loadListPos(QFile *charLgp);
    // Fills charlgpAnimations from char.lgp, only while it is empty.
    static void loadAnimList();
    // Empties both char.lgp indexes together when they were built from another path than `path`.
    static void charlgp_usePath(const QString &path);
    // Empties both char.lgp indexes. A fill that is running meanwhile (it lets events run) publishes
    // nothing: what it read belongs to the char.lgp named before.
    static void charlgp_clear();

    // Replaces fieldNames by the names of a valid "maplist" entry; an invalid one changes nothing.
    static void openMaplist(const QByteArray &maplist);
    // Replaces fieldNames by the 787 built-in names, with the PC names in their 16 places when asked.
    static void fillFieldNames(bool pcNames);
    // The built-in field names and the PC replacements (id, PC name).
    static const QStringList &builtInFieldNames();
    static const QList<QPair<int, QString>> &pcFieldNames();

    // Drops everything published about the field on screen: the three pointers become null, the group
    // names are emptied and the model id becomes -1. Called when the shown field or the archive goes away.
    static void resetCurrentField();
    // Nulls currentTexts when it points at `texts` (a field freeing its text list calls it).
    static void forgetCurrentTexts(const QList<FF7Text *> *texts);
    // Nulls currentHrcNames / currentAnimNames when they point at these lists (a model list freeing them).
    static void forgetCurrentModels(const QStringList *hrcNames, const QList<QStringList> *animNames);
};
