#include "opcodes/Description.h"

#include "opcodes/OpcodeNames.h"

#include <QCoreApplication>

namespace {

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
    for (Description::Describer &entry : table.entries)
        entry = mnemonicUntranslated;
    for (quint8 op : {0x0C, 0x0D, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x44, 0x46, 0x4C, 0x4E, 0xBE})
        table.set(op, Description::undefinedOpcode);
    table.set(0x00, returnOpcode);
    for (quint8 op : {0x61, 0x62, 0x72, 0x9D, 0x9E, 0x9F, 0xD9, 0xDA, 0xDF, 0xE5, 0xE6, 0xE7,
                      0xE8, 0xE9, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF2, 0xF7, 0xFC, 0xFD})
        table.set(op, Description::mnemonicOnly);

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

QString Description::tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

QString Description::undefinedOpcode(const Commande &)
{
    return QStringLiteral("?");
}

QString Description::mnemonicOnly(const Commande &c)
{
    return tr(opcodeNames[c.getOpcode()].toLatin1().constData());
}

QString Description::describe(const Commande &commande)
{
    static const Table table = buildTable();
    return table.entries[commande.getOpcode()](commande);
}

QString Commande::toString() const
{
    return Description::describe(*this);
}
