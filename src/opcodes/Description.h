#pragma once

#include "model/Commande.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Gives the code of a namespace the tr() that Q_DECLARE_TR_FUNCTIONS gives a class: its texts are
// looked up in `context`. The lupdate target knows the macro as Q_DECLARE_TR_FUNCTIONS
// (-tr-function-alias), so that it files these texts under the same context.
#define CORVANE_DECLARE_TR_FUNCTIONS(context)                                                                          \
    inline QString tr(const char *sourceText)                                                                          \
    {                                                                                                                  \
        return QCoreApplication::translate(#context, sourceText);                                                      \
    }

// The one-line descriptions of opcodes. Commande::toString looks the opcode byte up in a table of
// description functions; each family of opcodes fills its entries from its own source file (the
// add*Descriptions functions below, called once when the table is first used). An entry that no
// family fills shows the opcode's mnemonic.
namespace Description {

using Describer = QString (*)(const Commande &);

struct Table
{
    Describer entries[256];
    void set(quint8 opcode, Describer describer) { entries[opcode] = describer; }
};

QString describe(const Commande &commande);

// Helpers for the family descriptions.

// A fixed text of the descriptions, translated in the context "QObject".
CORVANE_DECLARE_TR_FUNCTIONS(QObject)
// `count` parameter bytes from `index`: fewer, or none, when the opcode ends first.
inline QByteArray slice(const Commande &c, int index, int count)
{
    return c.getParams().mid(index, count);
}
// Parameter byte `index`, 0 past the end of a short opcode; wider values little-endian, their
// missing bytes 0.
inline quint8 u8(const Commande &c, int index)
{
    return c.param(index);
}
inline qint8 s8(const Commande &c, int index)
{
    return qint8(c.param(index));
}
inline quint16 u16(const Commande &c, int index)
{
    return quint16(c.param(index) | (c.param(index + 1) << 8));
}
inline qint16 s16(const Commande &c, int index)
{
    return qint16(u16(c, index));
}
inline quint32 u32(const Commande &c, int index)
{
    return quint32(Commande::toInt(slice(c, index, 4)));
}
// The bank nibbles of parameter byte `index`: the high one governs the first operand of a pair.
inline quint8 bankHigh(const Commande &c, int index)
{
    return c.param(index) >> 4;
}
inline quint8 bankLow(const Commande &c, int index)
{
    return c.param(index) & 0x0F;
}

// Descriptions shared by every family.
QString undefinedOpcode(const Commande &c); // "?"
QString mnemonicOnly(const Commande &c);    // the mnemonic, translated

// Each family fills the entries of its opcodes.
void addRequestDescriptions(Table &table);         // 0x00-0x0F
void addJumpDescriptions(Table &table);            // 0x10-0x1F
void addMiniGameDescriptions(Table &table);        // 0x20-0x2F
void addKeyTimerGilDescriptions(Table &table);     // 0x30-0x3F
void addMessageDescriptions(Table &table);         // 0x40-0x4F
void addWindowDescriptions(Table &table);          // 0x50-0x57
void addInventoryDescriptions(Table &table);       // 0x58-0x5F
void addFieldCameraDescriptions(Table &table);     // 0x60-0x77
void addVariableDescriptions(Table &table);        // 0x78-0x9B
void addByteJoinDescriptions(Table &table);        // 0x9C-0x9F
void addObjectDescriptions(Table &table);          // 0xA0-0xB1
void addObjectMoveDescriptions(Table &table);      // 0xB2-0xC7
void addPartyZoneDescriptions(Table &table);       // 0xC8-0xDE
void addBackgroundSoundDescriptions(Table &table); // 0xDF-0xFF

} // namespace Description
