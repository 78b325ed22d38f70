/*
 * Holds the list of script commands by category, with a French label and a numeric value for each,
 * and converts between commands and those values. A value is normally the opcode byte; for 0x0F
 * and 0x28 the high byte adds a subtype, so that each variant has its own row. valueOf computes
 * this value from an existing command, and defaultBytes goes the other way, from a value to the
 * bytes of a new command. Labels and category names are stored untranslated under the
 * "ScriptEditor" context. The tables are constant, and entries hands out copies of them.
 */
#include "opcodes/OpcodeCatalogue.h"

#include "model/Commande.h"
#include "opcodes/ParamCodec.h"

#include <QCoreApplication>

namespace {

// The position in this array is the category number, and it must agree with the cases of
// entries(): name 0 goes with category0, name 10 with category10. Adding or moving a category
// therefore means changing this array, the switch and CategoryCount together. An array shorter
// than CategoryCount would still compile, leaving null names at the end.
const char *const categoryNames[OpcodeCatalogue::CategoryCount] = {
    QT_TRANSLATE_NOOP("ScriptEditor", "Structures de contrôle"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Opérations mathématiques"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Fenêtres et messages"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Équipe et inventaire"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Objets 3D et animations"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Zones"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Background"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Transitions et caméra"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Audio et vidéo"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Modules"),
    QT_TRANSLATE_NOOP("ScriptEditor", "Inconnu"),
};

// clang-format off
const OpcodeCatalogue::Entry category0[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Retourner"), 0x00},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Retourner à"), 0x07},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Exécuter un script"), 0x01},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Exécuter un script"), 0x02},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Exécuter un script"), 0x03},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Exécuter un script d'un équipier"), 0x04},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Exécuter un script d'un équipier"), 0x05},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Exécuter un script d'un équipier"), 0x06},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Saut court en avant"), 0x10},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Saut long en avant"), 0x11},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Saut court en arrière"), 0x12},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Saut long en arrière"), 0x13},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si...alors (8 bits, saut court)"), 0x14},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si...alors (8 bits, saut long)"), 0x15},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si...alors (16 bits-signé, saut court)"), 0x16},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si...alors (16 bits-signé, saut long)"), 0x17},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si...alors (16 bits-non signé, saut court)"), 0x18},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si...alors (16 bits-non signé, saut long)"), 0x19},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si touche pressée"), 0x30},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si touche pressée une fois"), 0x31},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si touche lachée une fois"), 0x32},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si personnage membre de l'équipe"), 0xCB},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Si personnage existe"), 0xCC},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Attendre"), 0x24},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ne rien faire"), 0x5F},
};
// Rows stand in display order, not opcode order: assignment (0x80) comes before addition (0x76).
// Many operations exist twice, and the label's "mod" suffix is what tells them apart. "Mod 256"
// means the result wraps at 8 bits: 250 + 10 = 260 becomes 4. The description texts for 0x78 and
// 0x87 are identical, so this suffix carries information that those sentences do not.
const OpcodeCatalogue::Entry category1[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Affectation (8 bits)"), 0x80},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Affectation (16 bits)"), 0x81},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Addition (8 bits)"), 0x76},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Addition (8 bits - mod 256)"), 0x85},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Addition (16 bits)"), 0x77},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Addition (16 bits - mod 65536)"), 0x86},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Soustraction (8 bits)"), 0x78},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Soustraction (8 bits - mod 256)"), 0x87},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Soustraction (16 bits)"), 0x79},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Soustraction (16 bits - mod 65536)"), 0x88},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Multiplication (8 bits - mod 256)"), 0x89},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Multiplication (16 bits - mod 65536)"), 0x8A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Division (8 bits - mod 256)"), 0x8B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Division (16 bits - mod 65536)"), 0x8C},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Incrémentation (8 bits)"), 0x7A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Incrémentation (8 bits - mod 256)"), 0x95},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Incrémentation (16 bits)"), 0x7B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Incrémentation (16 bits - mod 65536)"), 0x96},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Décrémentation (8 bits)"), 0x7C},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Décrémentation (8 bits - mod 256)"), 0x97},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Décrémentation (16 bits)"), 0x7D},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Décrémentation (16 bits - mod 65536)"), 0x98},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modulo (8 bits - mod 256)"), 0x8D},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modulo (16 bits - mod 65536)"), 0x8E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Et binaire (8 bits - mod 256)"), 0x8F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Et binaire (16 bits - mod 65536)"), 0x90},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ou binaire (8 bits - mod 256)"), 0x91},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ou binaire (16 bits - mod 65536)"), 0x92},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ou exclusif binaire (8 bits - mod 256)"), 0x93},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ou exclusif binaire (16 bits - mod 65536)"), 0x94},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer un bit"), 0x82},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Désactiver un bit"), 0x83},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Inverser un bit"), 0x84},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Seed Random Generator"), 0x7F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Valeur aléatoire"), 0x99},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Compte à rebours"), 0x38},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Octet de poids faible"), 0x9A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Octet de poids fort"), 0x9B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Créer un mot de deux octets"), 0x9C},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Sinus"), 0xD4},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Cosinus"), 0xD5},
};
// Covers all of 0x50-0x57 along with related opcodes from other ranges. Two different opcodes
// close a window, 0x2E and 0x54; the numbers in their labels keep the rows distinguishable. Such
// numbering is not applied everywhere: 0x01, 0x02 and 0x03 in category0 share one label, so a row
// must be identified by its value and not by its text.
const OpcodeCatalogue::Entry category2[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Créer une fenêtre"), 0x50},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Fermer une fenêtre (1)"), 0x2E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Fermer une fenêtre (2)"), 0x54},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Redimensionner une fenêtre"), 0x2F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modifier le nombre de lignes dans fenêtre"), 0x55},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Déplacer une fenêtre"), 0x51},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modifier type de fenêtre"), 0x52},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Remettre une fenêtre à zéro"), 0x53},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Mettre un compteur dans fenêtre"), 0x36},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modifier valeur du compteur dans fenêtre"), 0x37},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modifier variable dans fenêtre (8 bits)"), 0x41},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modifier variable dans fenêtre (16 bits)"), 0x42},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Afficher texte"), 0x40},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Poser une question"), 0x48},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modifier le nom du lieu"), 0x43},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/Désactiver menu"), 0x4A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "GWCOL"), 0x56},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SWCOL"), 0x57},
};
// Opposite operations are neighbours here although their opcodes are not always consecutive: 0x45
// raises MP and 0x47 lowers it, 0x4D raises HP and 0x4F lowers it. The second group, after the
// separator row, deals with the party and its characters.
const OpcodeCatalogue::Entry category3[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "HP/MP restaurés (1)"), 0x3C},
    {QT_TRANSLATE_NOOP("ScriptEditor", "HP/MP restaurés (2)"), 0x3D},
    {QT_TRANSLATE_NOOP("ScriptEditor", "HP/MP/statut restaurés"), 0x3E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "HP/MP restaurés (3)"), 0x3F},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Augmenter les MPs"), 0x45},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Diminuer les MPs"), 0x47},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Augmenter les HPs"), 0x4D},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Diminuer les HPs"), 0x4F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ajouter des gils"), 0x39},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Retirer des gils"), 0x3A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Quantité d'argent"), 0x3B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ajouter objet"), 0x58},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Retirer objet"), 0x59},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Quantité d'objets"), 0x5A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ajouter Matéria"), 0x5B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Retirer Matéria"), 0x5C},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Quantité de Matérias"), 0x5D},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Nouvelle équipe"), 0xCA},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Ajouter un personnage"), 0xC8},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Retirer un personnage"), 0xC9},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Sauvegarder l'équipe"), 0x0A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Restaurer l'équipe"), 0x0B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Créer/effacer personnage"), 0xCD},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Bloquer personnage"), 0xCE},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Débloquer personnage"), 0xCF},
};
// The graphic filter rows all belong to opcode 0x28. Their value is subtype * 256 + 0x28, the same
// formula as in valueOf, so SHINE with subtype 0x0D is 0x0D28 and RESET with subtype 0xFF is
// 0xFF28. Subtype 0 gives 0x0028, which is the same number as plain 0x28. A new filter row has to
// follow this form or valueOf will not lead to it. Waiting for the filter to end is 0x29, a
// separate opcode with no subtype.
const OpcodeCatalogue::Entry category4[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Définir objet 3D"), 0xA1},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Affecter personnage à objet 3D"), 0xA0},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Prendre le contrôle d'un groupe"), 0xBF},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Obtenir la direction d'un groupe (Dir)"), 0xB7},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Obtenir la direction d'un équipier (Dir)"), 0x73},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Obtenir le polygone id d'un groupe (I)"), 0xB9},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Obtenir le polygone id d'un équipier (I)"), 0x74},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Obtenir les coordonnées d'un groupe (X,Y)"), 0xB8},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Obtenir les coordonnées d'un groupe (X,Y,Z,I)"), 0xC1},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Obtenir les coordonnées d'un équipier (X,Y,Z,I)"), 0x75},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Placer (X,Y,Z)"), 0xA7},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Placer (X,Y,I)"), 0xA6},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Placer (X,Y,Z,I)"), 0xA5},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Placer (Dir)"), 0xB3},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Déplacer"), 0xA8},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Déplacer sans animation"), 0xAD},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Déplacer sans animation ni rotation"), 0xA9},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Déplacer vers un groupe"), 0xAA},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Déplacer vers un équipier"), 0x2A},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Rotation"), 0xB4},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Rotation vers un groupe"), 0xB6},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Rotation vers un équipier"), 0x34},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Rotation inversée"), 0xB5},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Rotation inversée vers un groupe"), 0xAB},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Rotation inversée vers un équipier"), 0x35},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Attendre fin rotation"), 0xDE},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation en boucle"), 0xA2},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation (1)"), 0xAF},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation (2)"), 0xBA},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation et revenir (1)"), 0xA3},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation et revenir (2)"), 0xAE},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer partiellement animation (1)"), 0xB1},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer partiellement animation (2)"), 0xBC},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer partiellement animation et revenir (1)"), 0xB0},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer partiellement animation et revenir (2)"), 0xBB},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation Stand/Walk/Run"), 0xDC},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation du saut"), 0xC0},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer animation de l'échelle"), 0xC2},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Rejoindre le leader"), 0x08},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Séparer les membres de l'équipe"), 0x09},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Arrêter animation"), 0xDD},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Attendre fin animation"), 0xAC},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - OEil ouvert/fermé"), 0x0028},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - Activer/Désactiver transparence"), 0x0128},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - AMBNT"), 0x0228},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (1)"), 0x0328},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (2)"), 0x0428},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (3)"), 0x0528},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - LIGHT"), 0x0628},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (4)"), 0x0728},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (5)"), 0x0828},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (6)"), 0x0928},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - SBOBJ"), 0x0A28},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (7)"), 0x0B28},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - ??? (8)"), 0x0C28},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - SHINE"), 0x0D28},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Filtre graphique - RESET"), 0xFF28},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Attendre fin filtre graphique"), 0x29},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "OFST"), 0xC3},
    {QT_TRANSLATE_NOOP("ScriptEditor", "OFSTW"), 0xC4},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Vitesse déplacements"), 0xB2},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Vitesse animations"), 0xBD},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Cacher/Afficher objet 3D"), 0xA4},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/Désactiver rotation"), 0xDB},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Cligner des yeux"), 0x26},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/désactiver parler"), 0x7E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/désactiver toucher"), 0xC7},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Distance pour parler (8 bits)"), 0xC5},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Distance pour toucher (8 bits)"), 0xC6},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Distance pour parler (16 bits)"), 0xD6},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Distance pour toucher (16 bits)"), 0xD7},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SLIP"), 0x2B},
};
// Rows are grouped by subject, so neighbouring opcodes can be in different categories: 0xD0, 0xD1
// and 0xD3 are here, while 0xD2, which switches screen changes on or off, is in category9. No
// value appears twice in the eleven tables, so a value points to one row at most; a new row should
// keep it that way.
const OpcodeCatalogue::Entry category5[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Créer zone"), 0xD0},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Modifier zone"), 0xD3},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/Désactiver zone"), 0xD1},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/Désactiver polygone"), 0x6D},
};
// The first group handles background layers and parameter states, the second palettes. Palette
// opcodes are listed in pairs. From 0xE5 to 0xE9 the partner is 6 higher, for example 0xE5 with
// 0xEB and 0xE9 with 0xEF; the pair 0xDF and 0xEA does not follow that step.
const OpcodeCatalogue::Entry category6[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Déplacer une couche du décor (Z)"), 0x2C},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Animer une couche du décor"), 0x2D},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Afficher un état d'un paramètre"), 0xE0},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Cacher un état d'un paramètre"), 0xE1},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Afficher l'état suivant d'un paramètre"), 0xE2},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Afficher l'état précédent d'un paramètre"), 0xE3},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Cacher un paramètre"), 0xE4},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "MP Palette"), 0xDF},
    {QT_TRANSLATE_NOOP("ScriptEditor", "MP Palette (2)"), 0xEA},
    {QT_TRANSLATE_NOOP("ScriptEditor", "ST (Store) Palette"), 0xE5},
    {QT_TRANSLATE_NOOP("ScriptEditor", "ST (Store) PLS"), 0xEB},
    {QT_TRANSLATE_NOOP("ScriptEditor", "LD (Load) Palette"), 0xE6},
    {QT_TRANSLATE_NOOP("ScriptEditor", "LD (Load) PLS"), 0xEC},
    {QT_TRANSLATE_NOOP("ScriptEditor", "CP (Copy) Palette"), 0xE7},
    {QT_TRANSLATE_NOOP("ScriptEditor", "CP (Copy) Palette (2)"), 0xED},
    {QT_TRANSLATE_NOOP("ScriptEditor", "RT Palette"), 0xE8},
    {QT_TRANSLATE_NOOP("ScriptEditor", "RT Palette (2)"), 0xEE},
    {QT_TRANSLATE_NOOP("ScriptEditor", "AD Palette"), 0xE9},
    {QT_TRANSLATE_NOOP("ScriptEditor", "AD Palette (2)"), 0xEF},
};
// 0x64, 0x66 and 0x68 all centre on X,Y; the labels of the last two add a speed, eased for 0x66
// and linear for 0x68. 0x67, the wait for the end of centring, falls between them numerically but
// is listed further down with the screen shake.
const OpcodeCatalogue::Entry category7[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Centrer sur le personnage jouable"), 0x65},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Centrer sur personnage"), 0x6F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Centrer sur groupe"), 0x63},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Centrer (X,Y)"), 0x64},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Centrer (X,Y,Vitesse amortie)"), 0x66},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Centrer (X,Y,Vitesse linéaire)"), 0x68},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SCRLO"), 0x61},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SCRLC"), 0x62},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Secouer l'écran"), 0x5E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Attendre fin centrage"), 0x67},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "VWOFT"), 0x6A},
    {QT_TRANSLATE_NOOP("ScriptEditor", "FADE"), 0x6B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "FADEW"), 0x6C},
    {QT_TRANSLATE_NOOP("ScriptEditor", "NFADE"), 0x25},
};
// Three groups split by separators: sounds, music, then films. Most opcodes here are in 0xF0-0xFE,
// with 0xDA and 0x27 added by subject. 0xFF is not an audio opcode and is listed in category9 as
// Game Over.
const OpcodeCatalogue::Entry category8[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer son"), 0xF1},
    {QT_TRANSLATE_NOOP("ScriptEditor", "AKAO"), 0xF2},
    {QT_TRANSLATE_NOOP("ScriptEditor", "AKAO2"), 0xDA},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer musique"), 0xF0},
    {QT_TRANSLATE_NOOP("ScriptEditor", "MUSVT"), 0xF3},
    {QT_TRANSLATE_NOOP("ScriptEditor", "MUSVM"), 0xF4},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/Désactiver musique"), 0xF5},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Musique de combat"), 0xF6},
    {QT_TRANSLATE_NOOP("ScriptEditor", "CHMPH"), 0xF7},
    {QT_TRANSLATE_NOOP("ScriptEditor", "CHMST"), 0xFE},
    {QT_TRANSLATE_NOOP("ScriptEditor", "FMUSC"), 0xFC},
    {QT_TRANSLATE_NOOP("ScriptEditor", "CMUSC"), 0xFD},
    {nullptr, OpcodeCatalogue::Separator},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Prochaine cinématique"), 0xF8},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Jouer cinématique"), 0xF9},
    {QT_TRANSLATE_NOOP("ScriptEditor", "MVIEF"), 0xFA},
    {QT_TRANSLATE_NOOP("ScriptEditor", "MVCAM"), 0xFB},
    {QT_TRANSLATE_NOOP("ScriptEditor", "BGMOVIE"), 0x27},
};
// The SPECIAL rows are the subtypes 0xF5 to 0xFF of opcode 0x0F, with the subtype in the high
// byte. They must not be confused with the one-byte opcodes of the same number: 0xFF is Game Over,
// whereas 0xFF0F (65295) is Clear Items. Likewise 0xF5 switches music in category8, and 0xF50F
// switches the cursor. There is no row for 0x0F alone.
const OpcodeCatalogue::Entry category9[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "Lancer un tutoriel"), 0x21},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Afficher menu"), 0x49},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Changer de disque"), 0x0E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Mini-jeu"), 0x20},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Mode de combat"), 0x22},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Résultat du dernier combat"), 0x23},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Table de combat"), 0x4B},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Changer d'écran"), 0x60},
    {QT_TRANSLATE_NOOP("ScriptEditor", "ID de l'écran précédent"), 0x6E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Combattre"), 0x70},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/désactiver les combats"), 0x71},
    {QT_TRANSLATE_NOOP("ScriptEditor", "BTLMD"), 0x72},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/désactiver les changements d'écran"), 0xD2},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Activer/Désactiver déplacements"), 0x33},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Précharger un écran"), 0xD8},
    {QT_TRANSLATE_NOOP("ScriptEditor", "PMJMP2"), 0xD9},
    {QT_TRANSLATE_NOOP("ScriptEditor", "Game Over"), 0xFF},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Activer/Désactiver curseur"), 0xF50F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - PNAME"), 0xF60F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Vitesse du jeu"), 0xF70F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Vitesse des message"), 0xF80F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Full Materia"), 0xF90F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Full Item"), 0xFA0F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Activer/Désactiver combats"), 0xFB0F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Activer/Désactiver mouvements"), 0xFC0F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Renommer personnage"), 0xFD0F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Clear Game"), 0xFE0F},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SPECIAL - Clear Items"), 0xFF0F},
};
// Goes with the last category name, "Inconnu". Its labels are bare mnemonics.
const OpcodeCatalogue::Entry category10[] = {
    {QT_TRANSLATE_NOOP("ScriptEditor", "MPDSP"), 0x69},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SETX"), 0x9D},
    {QT_TRANSLATE_NOOP("ScriptEditor", "GETX"), 0x9E},
    {QT_TRANSLATE_NOOP("ScriptEditor", "SEARCHX"), 0x9F},
};
// clang-format on

template <int N> QList<OpcodeCatalogue::Entry> toList(const OpcodeCatalogue::Entry (&lines)[N])
{
    // N is deduced from the array, since the parameter is a reference and does not decay to a
    // pointer; a row added to a table is therefore counted without any size to update. The rows
    // are copied, but their text pointers still refer to the static literals, which live as long
    // as the program.
    return QList<OpcodeCatalogue::Entry>(lines, lines + N);
}

} // namespace

// Gives the untranslated source text, so a caller that displays it must translate it with the
// "ScriptEditor" context used in the table. Outside 0 to CategoryCount - 1 the result is nullptr,
// which has to be checked first.
const char *OpcodeCatalogue::categoryName(int category)
{
    // Both bounds are tested before the array is indexed, because a signed category may be
    // negative.
    return category >= 0 && category < CategoryCount ? categoryNames[category] : nullptr;
}

// Gives the rows in display order, separators included. A separator row has a null label and the
// value OpcodeCatalogue::Separator, so callers must recognise it before translating the label or
// treating the value as an opcode.
QList<OpcodeCatalogue::Entry> OpcodeCatalogue::entries(int category)
{
    // The tables differ in length and so in type, which is why each case names its own table and
    // instantiates toList for it. The case numbers must match the order of categoryNames.
    switch (category) {
    case 0:
        return toList(category0);
    case 1:
        return toList(category1);
    case 2:
        return toList(category2);
    case 3:
        return toList(category3);
    case 4:
        return toList(category4);
    case 5:
        return toList(category5);
    case 6:
        return toList(category6);
    case 7:
        return toList(category7);
    case 8:
        return toList(category8);
    case 9:
        return toList(category9);
    case 10:
        return toList(category10);
    default:
        // An unknown category gives an empty list, the counterpart of the nullptr from
        // categoryName, so a loop over the result simply does nothing.
        return {};
    }
}

// Computes the catalogue value of a command, in the form used by the tables: the low byte is the
// opcode, and the high byte is the subtype for 0x0F and 0x28 and zero otherwise. value & 0xFF thus
// gives back the opcode. Values go up to 0xFF28 (65320), too large for a signed 16-bit type. A
// subtype without a row still yields a value: subtype 0x0E of 0x28 gives 0x0E28, which is in no
// table, so a lookup must allow for no match.
int OpcodeCatalogue::valueOf(const Commande &commande)
{
    const quint8 opcode = commande.getOpcode();
    // For 0x0F the subtype is the first parameter byte: 0xF7 gives 0xF7 * 256 + 0x0F = 0xF70F, the
    // game speed row.
    if (opcode == 0x0F)
        return commande.param(0) * 256 + opcode;
    // For 0x28 the subtype is the second parameter byte, not the first: 0x0D there gives 0x0D28,
    // the SHINE row. Reading param(0) as for 0x0F would select the wrong row.
    if (opcode == 0x28)
        return commande.param(1) * 256 + opcode;
    // All other opcodes are their own value, between 0 and 255, so they cannot collide with a
    // value that carries a non-zero subtype.
    return opcode;
}

// Takes a whole catalogue value, not just an opcode byte: for 0x0F and 0x28 the high byte must be
// kept, since it tells the variants apart. A separator's value is not a command and should not be
// passed.
QByteArray OpcodeCatalogue::defaultBytes(int value)
{
    // Packing no row at all gives exactly the entry's defaults.
    return ParamCodec::encode(value, {});
}

// Builds a new list on each call, so a caller that tests many commands may prefer to keep the
// result. The entries are opcode bytes without subtypes; a catalogue value must be reduced to its
// low byte before it is compared with them.
QList<quint8> OpcodeCatalogue::initForbiddenOpcodes()
{
    // Going by the catalogue labels, these include showing text or a menu, asking a question,
    // changing screen, starting a battle, and several movements, rotations and animations. The
    // values are in ascending order and none is repeated. Neither 0x0F nor 0x28 is among them, so
    // no subtype matters here.
    return {0x08, 0x09, 0x0E, 0x20, 0x21, 0x2A, 0x35, 0x40, 0x48, 0x49, 0x60, 0x70, 0xA2, 0xA3,
            0xA8, 0xA9, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB4, 0xB5, 0xBA, 0xBB, 0xBC, 0xC0, 0xC2};
}
