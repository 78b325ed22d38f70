/*
 * Maps an opcode byte to the function that writes its one-line description. The first call of
 * describe builds a table of 256 function pointers and keeps it; later calls only index it. The
 * table is filled in layers, from bare names through shared texts to the family functions, and a
 * later layer overwrites an earlier one. Commande::toString simply forwards to describe.
 */
#include "opcodes/Description.h"

#include "opcodes/OpcodeNames.h"

#include <QCoreApplication>

namespace {

// The opcodes described by their mnemonic alone: it is translated like any other text.
struct Mnemonic
{
    quint8 opcode;
    const char *text;
};
// QT_TRANSLATE_NOOP only marks the literal for extraction and leaves it a plain string, so the
// array can be constexpr; the lookup happens in mnemonicOnly, under the same context.
constexpr Mnemonic mnemonics[] = {
    {0x61, QT_TRANSLATE_NOOP("QObject", "SCRLO")},  {0x62, QT_TRANSLATE_NOOP("QObject", "SCRLC")},
    {0x72, QT_TRANSLATE_NOOP("QObject", "BTLMD")},  {0x9D, QT_TRANSLATE_NOOP("QObject", "SETX")},
    {0x9E, QT_TRANSLATE_NOOP("QObject", "GETX")},   {0x9F, QT_TRANSLATE_NOOP("QObject", "SEARCHX")},
    {0xD9, QT_TRANSLATE_NOOP("QObject", "PMJMP2")}, {0xDA, QT_TRANSLATE_NOOP("QObject", "AKAO2")},
    {0xDF, QT_TRANSLATE_NOOP("QObject", "MPPAL")},  {0xE5, QT_TRANSLATE_NOOP("QObject", "STPAL")},
    {0xE6, QT_TRANSLATE_NOOP("QObject", "LDPAL")},  {0xE7, QT_TRANSLATE_NOOP("QObject", "CPPAL")},
    {0xE8, QT_TRANSLATE_NOOP("QObject", "RTPAL")},  {0xE9, QT_TRANSLATE_NOOP("QObject", "ADPAL")},
    {0xEB, QT_TRANSLATE_NOOP("QObject", "STPLS")},  {0xEC, QT_TRANSLATE_NOOP("QObject", "LDPLS")},
    {0xED, QT_TRANSLATE_NOOP("QObject", "CPPAL2")}, {0xEE, QT_TRANSLATE_NOOP("QObject", "RTPAL2")},
    {0xEF, QT_TRANSLATE_NOOP("QObject", "ADPAL2")}, {0xF2, QT_TRANSLATE_NOOP("QObject", "AKAO")},
    {0xF7, QT_TRANSLATE_NOOP("QObject", "CHMPH")},  {0xFC, QT_TRANSLATE_NOOP("QObject", "FMUSC")},
    {0xFD, QT_TRANSLATE_NOOP("QObject", "CMUSC")},
};

// An opcode whose family has no description for it yet.
QString mnemonicUntranslated(const Commande &c)
{
    return opcodeNames[c.getOpcode()];
}

QString returnOpcode(const Commande &)
{
    return QStringLiteral("Return");
}

Description::Table buildTable()
{
    Description::Table table;
    // Table does not initialise its pointers, so this loop has to set all 256 entries first; an
    // opcode that no later step fills would otherwise call an indeterminate pointer.
    for (Description::Describer &entry : table.entries)
        entry = mnemonicUntranslated;
    for (quint8 op : {0x0C, 0x0D, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x44, 0x46, 0x4C, 0x4E, 0xBE})
        table.set(op, Description::undefinedOpcode);
    table.set(0x00, returnOpcode);
    for (const Mnemonic &mnemonic : mnemonics)
        table.set(mnemonic.opcode, Description::mnemonicOnly);

    // The families run last so that their entries replace the defaults above. Their ranges do not
    // overlap, so their order among themselves does not matter.
    Description::addRequestDescriptions(table);
    Description::addJumpDescriptions(table);
    Description::addMiniGameDescriptions(table);
    Description::addKeyTimerGilDescriptions(table);
    Description::addMessageDescriptions(table);
    Description::addWindowDescriptions(table);
    Description::addInventoryDescriptions(table);
    Description::addFieldCameraDescriptions(table);
    Description::addVariableDescriptions(table);
    Description::addByteJoinDescriptions(table);
    Description::addObjectDescriptions(table);
    Description::addObjectMoveDescriptions(table);
    Description::addPartyZoneDescriptions(table);
    Description::addBackgroundSoundDescriptions(table);
    return table;
}

} // namespace

QString Description::undefinedOpcode(const Commande &)
{
    return QStringLiteral("?");
}

QString Description::mnemonicOnly(const Commande &c)
{
    for (const Mnemonic &mnemonic : mnemonics) {
        if (mnemonic.opcode == c.getOpcode())
            return tr(mnemonic.text);
    }
    // Reached when this describer is set for an opcode absent from mnemonics: the name is then
    // shown untranslated.
    return opcodeNames[c.getOpcode()];
}

QString Description::describe(const Commande &commande)
{
    // A function-local static is initialised once, even if the first calls are concurrent, and is
    // const afterwards.
    static const Table table = buildTable();
    return table.entries[commande.getOpcode()](commande);
}

QString Commande::toString() const
{
    return Description::describe(*this);
}
