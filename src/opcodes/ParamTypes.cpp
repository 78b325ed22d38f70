/*
 * Describes the parameter types through one constant table indexed by type code. Width, signedness
 * and label are read from a row once the code has been checked, and the value range is computed
 * from width and signedness, so it cannot disagree with them. Nothing here changes at run time.
 */
#include "opcodes/ParamTypes.h"

#include <QCoreApplication>

namespace {

// One row of the table below. A row's position is its code and the trailing numbers are plain
// comments, so a row inserted in the middle would shift the codes after it, which the opcode
// layouts use as bare numbers.
struct TypeInfo
{
    const char *label;
    int bits;
    bool isSigned;
};

// clang-format off
const TypeInfo types[ParamTypes::Count] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "???"), 8, false}, // 0
    {QT_TRANSLATE_NOOP("ScriptEditor", "Écran"), 16, false}, // 1
    {QT_TRANSLATE_NOOP("ScriptEditor", "Tutoriel"), 8, false}, // 2
    {QT_TRANSLATE_NOOP("ScriptEditor", "Groupe"), 8, false}, // 3
    {QT_TRANSLATE_NOOP("ScriptEditor", "Script"), 5, false}, // 4
    {QT_TRANSLATE_NOOP("ScriptEditor", "Personnage"), 8, false}, // 5
    {QT_TRANSLATE_NOOP("ScriptEditor", "Équipier"), 8, false}, // 6
    {QT_TRANSLATE_NOOP("ScriptEditor", "Disque"), 8, false}, // 7
    {QT_TRANSLATE_NOOP("ScriptEditor", "Mini-jeu"), 8, false}, // 8
    {QT_TRANSLATE_NOOP("ScriptEditor", "Polygone"), 16, false}, // 9
    {QT_TRANSLATE_NOOP("ScriptEditor", "Couche"), 8, false}, // 10
    {QT_TRANSLATE_NOOP("ScriptEditor", "Paramètre"), 8, false}, // 11
    {QT_TRANSLATE_NOOP("ScriptEditor", "État"), 8, false}, // 12
    {QT_TRANSLATE_NOOP("ScriptEditor", "Fenêtre"), 8, false}, // 13
    {QT_TRANSLATE_NOOP("ScriptEditor", "Texte"), 8, false}, // 14
    {QT_TRANSLATE_NOOP("ScriptEditor", "Objet"), 16, false}, // 15
    {QT_TRANSLATE_NOOP("ScriptEditor", "Matéria"), 8, false}, // 16
    {QT_TRANSLATE_NOOP("ScriptEditor", "Animation"), 8, false}, // 17
    {QT_TRANSLATE_NOOP("ScriptEditor", "Musique"), 8, false}, // 18
    {QT_TRANSLATE_NOOP("ScriptEditor", "Son"), 16, false}, // 19
    {QT_TRANSLATE_NOOP("ScriptEditor", "Vidéo"), 8, false}, // 20
    {QT_TRANSLATE_NOOP("ScriptEditor", "Opérateur"), 8, false}, // 21
    {QT_TRANSLATE_NOOP("ScriptEditor", "Touche(s)"), 16, false}, // 22
    {QT_TRANSLATE_NOOP("ScriptEditor", "Couleur"), 24, false}, // 23
    {QT_TRANSLATE_NOOP("ScriptEditor", "Coordonnée X"), 16, true}, // 24
    {QT_TRANSLATE_NOOP("ScriptEditor", "Coordonnée Y"), 16, true}, // 25
    {QT_TRANSLATE_NOOP("ScriptEditor", "Coordonnée Z"), 16, true}, // 26
    {QT_TRANSLATE_NOOP("ScriptEditor", "Largeur"), 16, false}, // 27
    {QT_TRANSLATE_NOOP("ScriptEditor", "Hauteur"), 16, false}, // 28
    {QT_TRANSLATE_NOOP("ScriptEditor", "Type d'affichage"), 8, false}, // 29
    {QT_TRANSLATE_NOOP("ScriptEditor", "Type de fenêtre"), 8, false}, // 30
    {QT_TRANSLATE_NOOP("ScriptEditor", "Variable"), 8, false}, // 31
    {QT_TRANSLATE_NOOP("ScriptEditor", "Direction"), 8, false}, // 32
    {QT_TRANSLATE_NOOP("ScriptEditor", "Vitesse (8 bits)"), 8, false}, // 33
    {QT_TRANSLATE_NOOP("ScriptEditor", "Vitesse (16 bits)"), 16, false}, // 34
    {QT_TRANSLATE_NOOP("ScriptEditor", "Priorité"), 3, false}, // 35
    {QT_TRANSLATE_NOOP("ScriptEditor", "Menu"), 8, false}, // 36
    {QT_TRANSLATE_NOOP("ScriptEditor", "Saut court"), 8, false}, // 37
    {QT_TRANSLATE_NOOP("ScriptEditor", "Saut long"), 16, false}, // 38
    {QT_TRANSLATE_NOOP("ScriptEditor", "Sens de rotation"), 8, false}, // 39
    {QT_TRANSLATE_NOOP("ScriptEditor", "Quantité"), 8, false}, // 40
    {QT_TRANSLATE_NOOP("ScriptEditor", "Bank"), 4, false}, // 41
    {QT_TRANSLATE_NOOP("ScriptEditor", "Adresse"), 8, false}, // 42
    {QT_TRANSLATE_NOOP("ScriptEditor", "Entier court"), 8, false}, // 43
    {QT_TRANSLATE_NOOP("ScriptEditor", "Entier long"), 16, false}, // 44
    {QT_TRANSLATE_NOOP("ScriptEditor", "Entier long signé"), 16, true}, // 45
    {QT_TRANSLATE_NOOP("ScriptEditor", "Flag"), 1, false}, // 46
    {QT_TRANSLATE_NOOP("ScriptEditor", "Booléen"), 8, false}, // 47
};
// clang-format on

bool inTable(int code)
{
    // Rejects negative codes and those from 48 up, so that callers can index the table with what
    // passes.
    return code >= 0 && code < ParamTypes::Count;
}

} // namespace

// The limits 1 and 46 are written out rather than taken from Count, so a code added after 47 reads
// as 8 bits whatever its row says, until this test covers it.
int ParamTypes::size(int code)
{
    // Code 47 ("Booléen") has a label but no width of its own: a whole byte.
    return code >= 1 && code <= 46 ? types[code].bits : 8;
}

bool ParamTypes::isSigned(int code)
{
    // The bounds test comes first: && then skips the table access for an unknown code, which
    // counts as unsigned.
    return inTable(code) && types[code].isSigned;
}

const char *ParamTypes::label(int code)
{
    return inTable(code) ? types[code].label : types[0].label;
}

int ParamTypes::minimum(int code)
{
    // Two's complement reaches one further below zero than above: a signed 16-bit code starts at
    // -(1 << 15) = -32768.
    return isSigned(code) ? -(1 << (size(code) - 1)) : 0;
}

int ParamTypes::maximum(int code)
{
    const int w = size(code);
    // Signed codes give up one bit for the sign, so 16 bits end at 32767. Unsigned ones use the
    // full width: 3 bits end at 7, 24 bits at 16777215, which an int still holds.
    return isSigned(code) ? (1 << (w - 1)) - 1 : (1 << w) - 1;
}
