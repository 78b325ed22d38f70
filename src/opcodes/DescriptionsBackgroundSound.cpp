/*
 * Describes the opcodes 0xDF-0xFF by filling translated sentences with operands cut out of the
 * parameter bytes. Where an operand may be a variable, its slice goes to Commande::varOrValue with
 * a nibble of a bank byte, which decides between literal and variable; destinations that receive a
 * result go to varName instead. addBackgroundSoundDescriptions connects the functions to their
 * opcodes, and describe later calls them through the table.
 */
#include "data/Data.h"
#include "opcodes/Description.h"

// Background parameters, palettes, music and sounds, movies and game over (0xDF-0xFF).

namespace Description {
namespace {

QString byteOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrValue(slice(c, index, 1), bank);
}

QString showState(const Commande &c)
{
    // arg fills the lowest-numbered marker left, so the calls follow the numbers and not the
    // sentence. Bytes 05 03 07 give parameter 3 and state Var[5][7], if that variable has no
    // nickname.
    return tr("Afficher l'état n°%2 du paramètre n°%1")
        .arg(byteOperand(c, 1, bankHigh(c, 0)))
        .arg(byteOperand(c, 2, bankLow(c, 0)));
}

QString hideState(const Commande &c)
{
    return tr("Cacher l'état n°%2 du paramètre n°%1")
        .arg(byteOperand(c, 1, bankHigh(c, 0)))
        .arg(byteOperand(c, 2, bankLow(c, 0)));
}

// Unlike BGON and BGOFF, the single operand of these takes the low nibble.
QString nextState(const Commande &c)
{
    return tr("Afficher l'état suivant du paramètre n°%1").arg(byteOperand(c, 1, bankLow(c, 0)));
}

QString previousState(const Commande &c)
{
    return tr("Afficher l'état précédent du paramètre n°%1").arg(byteOperand(c, 1, bankLow(c, 0)));
}

QString clearParameter(const Commande &c)
{
    return tr("Cacher paramètre n°%1").arg(byteOperand(c, 1, bankLow(c, 0)));
}

QString multiplyPalette2(const Commande &c)
{
    // The bank bytes sit at 1 and 2 and the colours at 5 to 7; blue takes the high nibble of byte
    // 2.
    return tr("MPPAL2 (R=%1, V=%2, B=%3)")
        .arg(byteOperand(c, 5, bankHigh(c, 1)))
        .arg(byteOperand(c, 6, bankLow(c, 1)))
        .arg(byteOperand(c, 7, bankHigh(c, 2)));
}

QString music(const Commande &c)
{
    return tr("Jouer musique n°%1").arg(int(u8(c, 0)));
}

QString sound(const Commande &c)
{
    // The sound number takes two bytes even when it names a variable, of which only the first is
    // then read, so the position stays at byte 3.
    return tr("Jouer son n°%1 (position=%2/127)")
        .arg(Commande::varOrValue(slice(c, 1, 2), bankHigh(c, 0)))
        .arg(byteOperand(c, 3, bankLow(c, 0)));
}

QString musicVolumeTransition(const Commande &c)
{
    return tr("MUSVT (musique n°%1)").arg(int(u8(c, 0)));
}

QString musicVolume(const Commande &c)
{
    return tr("MUSVM (musique n°%1)").arg(int(u8(c, 0)));
}

QString musicLock(const Commande &c)
{
    return tr("%1 musique").arg(u8(c, 0) != 0 ? tr("Verrouiller") : tr("Déverrouiller"));
}

QString battleMusic(const Commande &c)
{
    return tr("Choisir musique n°%1 comme musique de combat").arg(int(u8(c, 0)));
}

QString musicPlaying(const Commande &c)
{
    // The destination has no literal form, so its byte goes straight to varName.
    return tr("Si la musique est jouée mettre %1 à 1").arg(Commande::varName(u8(c, 1), bankLow(c, 0)));
}

QString chooseMovie(const Commande &c)
{
    return tr("Choisir prochaine cinématique : %1").arg(Commande::movieName(u8(c, 0)));
}

QString playMovie(const Commande &)
{
    return tr("Jouer la cinématique choisie");
}

QString movieFrame(const Commande &c)
{
    return tr("Stocker Movie frame dans %1").arg(Commande::varName(u8(c, 1), bankLow(c, 0)));
}

QString movieCamera(const Commande &c)
{
    // Zero reads ON here and any other value OFF.
    return tr("Camera Movie : %1").arg(u8(c, 0) != 0 ? tr("OFF") : tr("ON"));
}

QString gameOver(const Commande &)
{
    return tr("Game Over");
}

} // namespace
} // namespace Description

QString Commande::movieName(quint8 id)
{
    const QStringList &names = Data::movieNames;
    // A number past the list and an empty entry both fall back to the number, so the sentence does
    // not end in a blank.
    if (id < names.size() && !names.at(id).isEmpty())
        return names.at(id);
    return Description::tr("n°%1").arg(int(id));
}

void Description::addBackgroundSoundDescriptions(Table &table)
{
    // These assignments cover each opcode from 0xDF to 0xFF, so none keeps the default set by
    // buildTable.
    table.set(0xDF, mnemonicOnly);
    table.set(0xE0, showState);
    table.set(0xE1, hideState);
    table.set(0xE2, nextState);
    table.set(0xE3, previousState);
    table.set(0xE4, clearParameter);
    for (quint8 op : {0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEB, 0xEC, 0xED, 0xEE, 0xEF})
        table.set(op, mnemonicOnly);
    table.set(0xEA, multiplyPalette2);
    table.set(0xF0, music);
    table.set(0xF1, sound);
    table.set(0xF2, mnemonicOnly);
    table.set(0xF3, musicVolumeTransition);
    table.set(0xF4, musicVolume);
    table.set(0xF5, musicLock);
    table.set(0xF6, battleMusic);
    table.set(0xF7, mnemonicOnly);
    table.set(0xF8, chooseMovie);
    table.set(0xF9, playMovie);
    table.set(0xFA, movieFrame);
    table.set(0xFB, movieCamera);
    table.set(0xFC, mnemonicOnly);
    table.set(0xFD, mnemonicOnly);
    table.set(0xFE, musicPlaying);
    table.set(0xFF, gameOver);
}
