/*
 * Checks what Commande::toString() says for each of the 256 opcode bytes and for commands that
 * lack their last bytes. The table gives each opcode a kind, and everyOpcode() reads a zero-filled
 * command once without and once with a MarkingTranslator, which marks translated texts and records
 * those asked for. truncated() then compares cut commands with the same bytes padded with zeros.
 * Var and Data are global and written by truncated(), so init() resets them before each row.
 */
#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "model/Script.h"
#include "opcodes/OpcodeNames.h"
#include "support/MarkingTranslator.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Selects the checks made by everyOpcode(). Undefined and Return must give a fixed text without
// asking the translator, Mnemonic must pass the entry of opcodeNames through it, and Described
// must ask for the template of its row. An opcode that gains a text of its own has to change from
// Mnemonic to Described in the table.
enum class Kind { Undefined, Return, Mnemonic, Described };

// What every opcode byte reads as: nothing ("?"), "Return", its mnemonic, or a text of its own,
// given here by the template it translates.
struct Row
{
    // Repeats the index of the row. everyOpcode_data() compares the two, so a missing or swapped
    // row is caught before an opcode is checked against its neighbour's text.
    int opcode;
    Kind kind;
    // The untranslated template in UTF-8, with its placeholders unfilled. It is compared as a
    // whole, so a changed accent, blank or placeholder in the source text has to be repeated here.
    // It is null for the kinds other than Described, which do not read it.
    const char *text;
};

const Row rows[256] = {
    {0x00, Kind::Return, nullptr},
    {0x01, Kind::Described,
     "Exécuter le script n°%3 du groupe %1 (priorité %2/6) - Seulement si le script n'est pas déjà en cours "
     "d'exécution"},
    {0x02, Kind::Described, "Exécuter le script n°%3 du groupe %1 (priorité %2/6)"},
    {0x03, Kind::Described,
     "Exécuter le script n°%3 du groupe externe %1 (priorité %2/6) - Attend la fin de l'exécution pour continuer"},
    {0x04, Kind::Described,
     "Exécuter le script n°%3 du groupe lié au personnage n°%1 de l'équipe (priorité %2/6) - Seulement si le script "
     "n'est pas déjà en cours d'exécution"},
    {0x05, Kind::Described, "Exécuter le script n°%3 du groupe lié au personnage n°%1 de l'équipe (priorité %2/6)"},
    {0x06, Kind::Described,
     "Exécuter le script n°%3 du groupe lié au personnage n°%1 de l'équipe (priorité %2/6) - Attend la fin de "
     "l'exécution pour continuer"},
    {0x07, Kind::Described, "Return et exécuter le script n°%2 du groupe appelant (priorité %1/6)"},
    {0x08, Kind::Described, "Rassembler les membres de l'équipe dans le personnage jouable (vitesse=%1)"},
    {0x09, Kind::Described,
     "Faire sortir les membres de l'équipe à partir du personnage jouable (perso 1 : X=%1, Y=%2, dir=%3 ; perso 2 : "
     "X=%4, Y=%5, dir=%6) (vitesse %7)"},
    {0x0A, Kind::Described, "Sauvegarder les membres de l'équipe : %1 | %2 | %3"},
    {0x0B, Kind::Described, "Récupérer les membres de l'équipe : %1 | %2 | %3"},
    {0x0C, Kind::Undefined, nullptr},
    {0x0D, Kind::Undefined, nullptr},
    {0x0E, Kind::Described, "Demander le CD %1"},
    {0x0F, Kind::Described, "SPECIAL - "},
    {0x10, Kind::Described, "Aller à l'octet %1 du script"},
    {0x11, Kind::Described, "Aller à l'octet %1 du script"},
    {0x12, Kind::Described, "Aller à l'octet %1 du script"},
    {0x13, Kind::Described, "Aller à l'octet %1 du script"},
    {0x14, Kind::Described, "Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)"},
    {0x15, Kind::Described, "Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)"},
    {0x16, Kind::Described, "Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)"},
    {0x17, Kind::Described, "Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)"},
    {0x18, Kind::Described, "Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)"},
    {0x19, Kind::Described, "Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)"},
    {0x1A, Kind::Undefined, nullptr},
    {0x1B, Kind::Undefined, nullptr},
    {0x1C, Kind::Undefined, nullptr},
    {0x1D, Kind::Undefined, nullptr},
    {0x1E, Kind::Undefined, nullptr},
    {0x1F, Kind::Undefined, nullptr},
    {0x20, Kind::Described, "Lancer un mini-jeu : %5 (Après le jeu aller à l'écran %1 (X=%2, Y=%3, polygone id=%4))"},
    {0x21, Kind::Described, "Lancer le tutoriel n°%1"},
    {0x22, Kind::Described, "Mode de combat : %1"},
    {0x23, Kind::Described, "Stocker le résultat du dernier combat dans %1"},
    {0x24, Kind::Described, "Attendre %1 img"},
    {0x25, Kind::Described, "Voiler l'écran avec la couleur RVB(%1, %2, %3)"},
    {0x26, Kind::Described, "L'objet 3D cligne des yeux : %1"},
    {0x27, Kind::Described, "BGMOVIE : %1"},
    {0x28, Kind::Described, "Filtre graphique sur l'objet 3D - "},
    {0x29, Kind::Described, "Attendre la fin de l'exécution du filtre graphique"},
    {0x2A, Kind::Described, "Déplacer l'objet 3D vers le membre n°%1 de l'équipe"},
    {0x2B, Kind::Described, "SLIP : %1"},
    {0x2C, Kind::Described, "Déplacer la couche %1 du décor (Z=%2)"},
    {0x2D, Kind::Described, "Animer la couche %1 du décor (horizontalement=%2, verticalement=%3)"},
    {0x2E, Kind::Described, "WCLS (fenêtre n°%1)"},
    {0x2F, Kind::Described, "Redimensionner fenêtre n°%1 (X=%2, Y=%3, largeur=%4, hauteur=%5)"},
    {0x30, Kind::Described, "Si appuie sur la touche %1 (aller à l'octet %2 du script sinon)"},
    {0x31, Kind::Described, "Si appuie sur la touche %1 une fois (aller à l'octet %2 du script sinon)"},
    {0x32, Kind::Described, "Si relache la touche %1 pour la première fois (aller à l'octet %2 du script sinon)"},
    {0x33, Kind::Described, "%1 les déplacements du personnage jouable"},
    {0x34, Kind::Described, "Tourner instantanément l'objet 3D vers le membre de l'équipe n°%1"},
    {0x35, Kind::Described, "Tourner l'objet 3D vers le membre de l'équipe n°%1 (Vitesse=%2, SensRotation=%3)"},
    {0x36, Kind::Described, "%2 dans fenêtre n°%1 (gauche=%3, haut=%4)"},
    {0x37, Kind::Described, "Affecter %2 dans la fenêtre n°%1 et afficher %3 chiffres"},
    {0x38, Kind::Described, "Affecter une valeur au compte à rebours (H=%1, M=%2, S=%3)"},
    {0x39, Kind::Described, "Ajouter %1 gils à l'équipe"},
    {0x3A, Kind::Described, "Retirer %1 gils à l'équipe"},
    {0x3B, Kind::Described, "Copier le nombre de Gils dans %1 et %2"},
    {0x3C, Kind::Described, "Redonne les HP/MP aux membres de l'équipe"},
    {0x3D, Kind::Described, "Redonne les HP/MP aux membres de l'équipe"},
    {0x3E, Kind::Described, "Redonne les HP/MP à tous et soigne les troubles de statut"},
    {0x3F, Kind::Described, "Redonne les HP/MP aux membres de l'équipe"},
    {0x40, Kind::Described, "Afficher message %2 dans la fenêtre n°%1"},
    {0x41, Kind::Described, "Affecter %3 à la variable n°%2 dans la fenêtre n°%1"},
    {0x42, Kind::Described, "Affecter %3 à la variable n°%2 dans la fenêtre n°%1"},
    {0x43, Kind::Described, "Afficher %1 dans le menu"},
    {0x44, Kind::Undefined, nullptr},
    {0x45, Kind::Described, "Augmenter de %2 MPs le membre n°%1 de l'équipe"},
    {0x46, Kind::Undefined, nullptr},
    {0x47, Kind::Described, "Diminuer de %2 MPs le membre n°%1 de l'équipe"},
    {0x48, Kind::Described,
     "Poser question %2 dans la fenêtre n°%1 (et mettre la réponse sélectionnée dans %5) première ligne=%3, dernière "
     "ligne=%4"},
    {0x49, Kind::Described, "Afficher menu %1"},
    {0x4A, Kind::Described, "%1 l'accès aux menus"},
    {0x4B, Kind::Described, "Choisir la battle table : %1"},
    {0x4C, Kind::Undefined, nullptr},
    {0x4D, Kind::Described, "Augmenter de %2 HPs le membre n°%1 de l'équipe"},
    {0x4E, Kind::Undefined, nullptr},
    {0x4F, Kind::Described, "Diminuer de %2 HPs le membre n°%1 de l'équipe"},
    {0x50, Kind::Described, "Créer la fenêtre n°%1 (X=%2, Y=%3, largeur=%4, hauteur=%5)"},
    {0x51, Kind::Described, "Déplacer la fenêtre n°%1 (X=%2, Y=%3)"},
    {0x52, Kind::Described, "Décoration de la fenêtre n°%1 : %2 (%3 la fermeture de la fenêtre par le joueur)"},
    {0x53, Kind::Described, "Remettre la fenêtre n°%1 à zéro"},
    {0x54, Kind::Described, "Fermer la fenêtre n°%1"},
    {0x55, Kind::Described, "Configurer le nombre de lignes de texte à %2 dans la fenêtre n°%1"},
    {0x56, Kind::Described,
     "Obtenir la couleur du côté %1 des fenêtres et en stocker les composantes dans %2 (R), %3 (V) et %4 (B)"},
    {0x57, Kind::Described, "Changer la couleur du côté %1 des fenêtres : RVB(%2, %3, %4)"},
    {0x58, Kind::Described, "Ajouter %2 objet(s) %1 dans l'inventaire"},
    {0x59, Kind::Described, "Supprimer %2 objet(s) %1 dans l'inventaire"},
    {0x5A, Kind::Described, "%2 = quantité d'objets %1 dans l'inventaire"},
    {0x5B, Kind::Described, "Ajouter la matéria %1 dans l'inventaire (AP=%2)"},
    {0x5C, Kind::Described, "Supprimer %3 matéria(s) %1 dans l'inventaire (AP=%2)"},
    {0x5D, Kind::Described, "%4 = quantité de matéria %1 dans l'inventaire (AP=%2, ?\?\?=%3)"},
    {0x5E, Kind::Described, "Secouer l'écran (nbOscillations=%1, Amplitude=%2, vitesse=%3)"},
    {0x5F, Kind::Described, "Ne rien faire..."},
    {0x60, Kind::Described, "Aller à l'écran %1 (X=%2, Y=%3, polygone id=%4, direction=%5)"},
    {0x61, Kind::Mnemonic, nullptr},
    {0x62, Kind::Mnemonic, nullptr},
    {0x63, Kind::Described, "Centrer sur le groupe %2 (vitesse=%1, type=%3)"},
    {0x64, Kind::Described, "Centrer sur zone (X=%1, Y=%2)"},
    {0x65, Kind::Described, "Centrer sur le personnage jouable"},
    {0x66, Kind::Described, "Centrer sur zone (X=%1, Y=%2, vitesse=%3)"},
    {0x67, Kind::Described, "Attendre la fin du dernier centrage pour continuer"},
    {0x68, Kind::Described, "Centrer sur zone (X=%1, Y=%2, vitesse=%3)"},
    {0x69, Kind::Described, "MPDSP : %1"},
    {0x6A, Kind::Described, "Centrer sur Zone (?=%1, ?=%2, ?=%3)"},
    {0x6B, Kind::Described, "Voiler l'écran avec la couleur RVB(%1, %2, %3) (vitesse=%4, type=%5, adjust=%6)"},
    {0x6C, Kind::Described, "Attendre la fin du voilage de l'écran pour continuer"},
    {0x6D, Kind::Described, "%1 le polygone n°%2"},
    {0x6E, Kind::Described, "Stocker l'id du décor précédent dans %1"},
    {0x6F, Kind::Described, "Centrer sur le personnage n°%2 de l'équipe actuelle (vitesse=%1 img, type=%3)"},
    {0x70, Kind::Described, "Commencer le combat n°%1"},
    {0x71, Kind::Described, "%1 les combats aléatoires"},
    {0x72, Kind::Mnemonic, nullptr},
    {0x73, Kind::Described, "Obtenir la direction du personnage n°%1 de l'équipe actuelle et la stocker dans %2"},
    {0x74, Kind::Described, "Obtenir l'id du personnage n°%1 de l'équipe actuelle et le stocker dans %2"},
    {0x75, Kind::Described,
     "Obtenir les coordonnées du personnage n°%1 de l'équipe actuelle (stocker : X dans %2, Y dans %3, Z dans %4 et "
     "l'id dans %5)"},
    {0x76, Kind::Described, "%1 = %1 + %2 (8 bits)"},
    {0x77, Kind::Described, "%1 = %1 + %2 (16 bits)"},
    {0x78, Kind::Described, "%1 = %1 - %2 (8 bits)"},
    {0x79, Kind::Described, "%1 = %1 - %2 (16 bits)"},
    {0x7A, Kind::Described, "%1 = %1 + 1 (8 bits)"},
    {0x7B, Kind::Described, "%1 = %1 + 1 (16 bits)"},
    {0x7C, Kind::Described, "%1 = %1 - 1 (8 bits)"},
    {0x7D, Kind::Described, "%1 = %1 - 1 (16 bits)"},
    {0x7E, Kind::Described, "%1 la possibilité de parler à l'objet 3D"},
    {0x7F, Kind::Described, "Seed Random Generator : %1"},
    {0x80, Kind::Described, "%1 = %2 (8 bits)"},
    {0x81, Kind::Described, "%1 = %2 (16 bits)"},
    {0x82, Kind::Described, "Mettre le bit %2 à 1 dans %1"},
    {0x83, Kind::Described, "Mettre le bit %2 à 0 dans %1"},
    {0x84, Kind::Described, "Inverser la valeur du bit %2 dans %1"},
    {0x85, Kind::Described, "%1 = %1 + %2 (8 bits)"},
    {0x86, Kind::Described, "%1 = %1 + %2 (16 bits)"},
    {0x87, Kind::Described, "%1 = %1 - %2 (8 bits)"},
    {0x88, Kind::Described, "%1 = %1 - %2 (16 bits)"},
    {0x89, Kind::Described, "%1 = %1 * %2 (8 bits)"},
    {0x8A, Kind::Described, "%1 = %1 * %2 (16 bits)"},
    {0x8B, Kind::Described, "%1 = %1 / %2 (8 bits)"},
    {0x8C, Kind::Described, "%1 = %1 / %2 (16 bits)"},
    {0x8D, Kind::Described, "%1 = %1 mod %2 (8 bits)"},
    {0x8E, Kind::Described, "%1 = %1 mod %2 (16 bits)"},
    {0x8F, Kind::Described, "%1 = %1 & %2 (8 bits)"},
    {0x90, Kind::Described, "%1 = %1 & %2 (16 bits)"},
    {0x91, Kind::Described, "%1 = %1 | %2 (8 bits)"},
    {0x92, Kind::Described, "%1 = %1 | %2 (16 bits)"},
    {0x93, Kind::Described, "%1 = %1 ^ %2 (8 bits)"},
    {0x94, Kind::Described, "%1 = %1 ^ %2 (16 bits)"},
    {0x95, Kind::Described, "%1 = %1 + 1 (8 bits)"},
    {0x96, Kind::Described, "%1 = %1 + 1 (16 bits)"},
    {0x97, Kind::Described, "%1 = %1 - 1 (8 bits)"},
    {0x98, Kind::Described, "%1 = %1 - 1 (16 bits)"},
    {0x99, Kind::Described, "Affecter une valeur aléatoire à %1 (8 bits)"},
    {0x9A, Kind::Described, "%1 = %2 & 0xFF (low byte)"},
    {0x9B, Kind::Described, "%1 = (%2 >> 8) & 0xFF (high byte)"},
    {0x9C, Kind::Described, "%1 = (%2 & 0xFF) | ((%3 & 0xFF) << 8)"},
    {0x9D, Kind::Mnemonic, nullptr},
    {0x9E, Kind::Mnemonic, nullptr},
    {0x9F, Kind::Mnemonic, nullptr},
    {0xA0, Kind::Described, "L'objet 3D est jouable et c'est %1"},
    {0xA1, Kind::Described, "Ce groupe est un objet 3D (id=%1)"},
    {0xA2, Kind::Described, "Joue l'animation %1 de l'objet 3D (vitesse=%2)"},
    {0xA3, Kind::Described, "Joue l'animation %1 de l'objet 3D et retourne à l'état précédent (vitesse=%2)"},
    {0xA4, Kind::Described, "%1 l'objet 3D"},
    {0xA5, Kind::Described, "Place l'objet 3D (X=%1, Y=%2, Z=%3, polygone id=%4)"},
    {0xA6, Kind::Described, "Place l'objet 3D (X=%1, Y=%2, polygone id=%4)"},
    {0xA7, Kind::Described, "Place l'objet 3D (X=%1, Y=%2, Z=%3)"},
    {0xA8, Kind::Described, "Déplace l'objet 3D (X=%1, Y=%2)"},
    {0xA9, Kind::Described, "Déplace l'objet 3D sans animation (X=%1, Y=%2)"},
    {0xAA, Kind::Described, "Déplace l'objet 3D vers le groupe %1"},
    {0xAB, Kind::Described, "Rotation de l'objet 3D vers le groupe %1 (vitesse=%2, SensRotation=%3)"},
    {0xAC, Kind::Described, "Attendre que l'animation soit terminée pour continuer"},
    {0xAD, Kind::Described, "Déplace l'objet 3D sans animation (X=%1, Y=%2)"},
    {0xAE, Kind::Described, "Joue l'animation %1 de l'objet 3D et retourne à l'état précédent (vitesse=%2)"},
    {0xAF, Kind::Described, "Joue l'animation %1 de l'objet 3D (vitesse=%2)"},
    {0xB0, Kind::Described,
     "Joue partiellement l'animation %1 de l'objet 3D et retourne à l'état précédent (première img=%2, dernière "
     "img=%3, vitesse=%4)"},
    {0xB1, Kind::Described,
     "Joue partiellement l'animation %1 de l'objet 3D (première img=%2, dernière img=%3, vitesse=%4)"},
    {0xB2, Kind::Described, "Configurer la vitesse des déplacements de l'objet 3D : %1"},
    {0xB3, Kind::Described, "Mettre l'objet 3D dans la direction : %1"},
    {0xB4, Kind::Described, "Rotation (direction=%1, nbTours=%2, vitesse=%3, ?=%4)"},
    {0xB5, Kind::Described, "Rotation inversée (direction=%1, nbTours=%2, vitesse=%3, ?=%4)"},
    {0xB6, Kind::Described, "Mettre l'objet 3D en direction du groupe %1"},
    {0xB7, Kind::Described, "Stocker dans %2 la direction du groupe %1"},
    {0xB8, Kind::Described, "Stocker dans %2 et %3 la position X et Y du groupe %1"},
    {0xB9, Kind::Described, "Stocker dans %2 le polygone id du groupe %1"},
    {0xBA, Kind::Described, "Joue l'animation %1 de l'objet 3D (vitesse=%2)"},
    {0xBB, Kind::Described,
     "Joue partiellement l'animation %1 de l'objet 3D et retourne à l'état précédent (première img=%2, dernière "
     "img=%3, vitesse=%4)"},
    {0xBC, Kind::Described,
     "Joue partiellement l'animation %1 de l'objet 3D (première img=%2, dernière img=%3, vitesse=%4)"},
    {0xBD, Kind::Described, "Configurer la vitesse des animations de l'objet 3D : %1"},
    {0xBE, Kind::Undefined, nullptr},
    {0xBF, Kind::Described, "Prendre le contrôle du groupe %1"},
    {0xC0, Kind::Described, "Faire sauter un personnage (X=%1, Y=%2, polygone id=%3, hauteur=%4)"},
    {0xC1, Kind::Described, "Stocker la position du groupe %1 dans des variables (%2=X, %3=Y, %4=Z, %5=polygone id)"},
    {0xC2, Kind::Described,
     "Monter une échelle avec l'animation %6 (X=%1, Y=%2, Z=%3, polygone id=%4, sens=%5, direction=%7, vitesse=%8)"},
    {0xC3, Kind::Described, "Offset Object (mouvement=%1, X=%2, Y=%3, Z=%4, vitesse=%5)"},
    {0xC4, Kind::Described, "Attendre la fin de l'exécution de l'Offset Object pour continuer"},
    {0xC5, Kind::Described, "Modifier la distance nécessaire pour parler avec l'objet 3D : %1"},
    {0xC6, Kind::Described, "Modifier la distance nécessaire pour toucher l'objet 3D : %1"},
    {0xC7, Kind::Described, "%1 la possibilité de toucher l'objet 3D"},
    {0xC8, Kind::Described, "Ajouter %1 à l'équipe actuelle"},
    {0xC9, Kind::Described, "Retirer %1 de l'équipe actuelle"},
    {0xCA, Kind::Described, "Nouvelle équipe : %1 | %2 | %3"},
    {0xCB, Kind::Described, "Si %1 est dans l'équipe actuelle (aller à l'octet %2 sinon)"},
    {0xCC, Kind::Described, "Si %1 existe (aller à l'octet %2 sinon)"},
    {0xCD, Kind::Described, "%2 %1"},
    {0xCE, Kind::Described, "Bloque %1 dans le menu PHS"},
    {0xCF, Kind::Described, "Débloque %1 dans le menu PHS"},
    {0xD0, Kind::Described, "Définit la zone (X1=%1, Y1=%2, Z1=%3, X2=%4, Y2=%5, Z2=%6)"},
    {0xD1, Kind::Described, "%1 la zone"},
    {0xD2, Kind::Described, "%1 les changements de décor par le joueur"},
    {0xD3, Kind::Described, "Redimensionner la zone (X1=%1, Y1=%2, Z1=%3, X2=%4, Y2=%5, Z2=%6)"},
    {0xD4, Kind::Described, "%4 = Sinus(%1) %2 %3"},
    {0xD5, Kind::Described, "%4 = Cosinus(%1) %2 %3"},
    {0xD6, Kind::Described, "Modifier la distance nécessaire pour parler avec l'objet 3D : %1"},
    {0xD7, Kind::Described, "Modifier la distance nécessaire pour toucher l'objet 3D : %1"},
    {0xD8, Kind::Described, "Commencer à charger l'écran %1"},
    {0xD9, Kind::Mnemonic, nullptr},
    {0xDA, Kind::Mnemonic, nullptr},
    {0xDB, Kind::Described, "%1 rotation"},
    {0xDC, Kind::Described, "Jouer animation n°%1 pour '%3' (vitesse=%2)"},
    {0xDD, Kind::Described, "Stoppe l'animation de l'objet 3D"},
    {0xDE, Kind::Described, "Attendre que la rotation soit terminée pour continuer"},
    {0xDF, Kind::Mnemonic, nullptr},
    {0xE0, Kind::Described, "Afficher l'état n°%2 du paramètre n°%1"},
    {0xE1, Kind::Described, "Cacher l'état n°%2 du paramètre n°%1"},
    {0xE2, Kind::Described, "Afficher l'état suivant du paramètre n°%1"},
    {0xE3, Kind::Described, "Afficher l'état précédent du paramètre n°%1"},
    {0xE4, Kind::Described, "Cacher paramètre n°%1"},
    {0xE5, Kind::Mnemonic, nullptr},
    {0xE6, Kind::Mnemonic, nullptr},
    {0xE7, Kind::Mnemonic, nullptr},
    {0xE8, Kind::Mnemonic, nullptr},
    {0xE9, Kind::Mnemonic, nullptr},
    {0xEA, Kind::Described, "MPPAL2 (R=%1, V=%2, B=%3)"},
    {0xEB, Kind::Mnemonic, nullptr},
    {0xEC, Kind::Mnemonic, nullptr},
    {0xED, Kind::Mnemonic, nullptr},
    {0xEE, Kind::Mnemonic, nullptr},
    {0xEF, Kind::Mnemonic, nullptr},
    {0xF0, Kind::Described, "Jouer musique n°%1"},
    {0xF1, Kind::Described, "Jouer son n°%1 (position=%2/127)"},
    {0xF2, Kind::Mnemonic, nullptr},
    {0xF3, Kind::Described, "MUSVT (musique n°%1)"},
    {0xF4, Kind::Described, "MUSVM (musique n°%1)"},
    {0xF5, Kind::Described, "%1 musique"},
    {0xF6, Kind::Described, "Choisir musique n°%1 comme musique de combat"},
    {0xF7, Kind::Mnemonic, nullptr},
    {0xF8, Kind::Described, "Choisir prochaine cinématique : %1"},
    {0xF9, Kind::Described, "Jouer la cinématique choisie"},
    {0xFA, Kind::Described, "Stocker Movie frame dans %1"},
    {0xFB, Kind::Described, "Camera Movie : %1"},
    {0xFC, Kind::Mnemonic, nullptr},
    {0xFD, Kind::Mnemonic, nullptr},
    {0xFE, Kind::Described, "Si la musique est jouée mettre %1 à 1"},
    {0xFF, Kind::Described, "Game Over"},
};

// A command of `opcode` at its full length with zero parameters. KAWAI counts its own length.
QByteArray zeroCommand(int opcode)
{
    // The second byte is the length, 3 here for opcode, length and sub-operation 0. Filling with
    // zeros as below would leave a length of 0 that contradicts the size of the command.
    if (opcode == 0x28)
        return QByteArray::fromHex("280300");
    QByteArray bytes(1, char(opcode));
    // commandLength() gets the opcode alone and counts it, hence the - 1. For a command of one
    // byte such as 0x5F nothing is appended.
    bytes.append(QByteArray(Script::commandLength(bytes) - 1, '\0'));
    return bytes;
}

} // namespace

// The dispatch over the 256 opcode bytes, and the rule for opcodes cut short.
class tst_OpcodeDispatch : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first init(), so the built-in lists are filled before any text is
    // read.
    void initTestCase() { Data::fillBuiltInLists(); }
    // Runs before each data row as well as each test function. The names and the nickname that
    // truncated() stores would otherwise still be there for the next opcode and could change its
    // text.
    void init()
    {
        Var::get().clear();
        Data::resetCurrentField();
        Data::fieldNames.clear();
    }

    void everyOpcode_data()
    {
        QTest::addColumn<int>("opcode");
        for (int op = 0; op < 256; ++op) {
            // The macro returns at the first mismatch, so no row is added from a table that is out
            // of step.
            QCOMPARE(rows[op].opcode, op);
            // The row name starts with the opcode as two hex digits, which shows at once which one
            // failed and lets it be run alone.
            QTest::addRow("%02X %s", op, qPrintable(opcodeNames[op])) << op;
        }
    }
    // Reads the same command twice, since the plain text alone cannot show whether it came from
    // the translator. The marked text and the list of requests show that.
    void everyOpcode()
    {
        QFETCH(int, opcode);
        const Row &row = rows[opcode];
        const QString mnemonic = opcodeNames[opcode];
        const Commande command(zeroCommand(opcode), 0);
        // Must be read before the translator below is created, or it would carry the marks too.
        const QString plain = command.toString();

        MarkingTranslator translator;
        // The same object is asked again, so toString() has to build its text on each call; a
        // stored first result would come back without marks.
        const QString marked = command.toString();
        // Taken before the switch, where some cases call toString() again, so the list belongs to
        // the reading of the zero-filled command.
        const QStringList asked = translator.asked();

        switch (row.kind) {
        case Kind::Undefined:
            QCOMPARE(plain, QString("?"));
            QCOMPARE(marked, QString("?"));
            // An empty list shows that "?" was never offered for translation, which the unmarked
            // text alone would only suggest.
            QVERIFY(asked.isEmpty());
            // Neither the number of bytes after the opcode, from 1 to 12, nor their value or a
            // position other than 0 may turn an undefined opcode into something else.
            for (int count = 1; count <= 12; ++count)
                QCOMPARE(Commande(QByteArray(1, char(opcode)) + QByteArray(count, '\xA5'), 3).toString(), QString("?"));
            break;
        case Kind::Return:
            QCOMPARE(plain, QString("Return"));
            QCOMPARE(marked, QString("Return"));
            // "Return" is a fixed word like "?", not a translated text, and has to stay so for
            // this check.
            QVERIFY(asked.isEmpty());
            break;
        case Kind::Mnemonic:
            QCOMPARE(plain, mnemonic);
            QCOMPARE(marked, MarkingTranslator::marked(mnemonic));
            // The parameters are now non-zero and the position is 7, yet the text must stay the
            // bare mnemonic. The expected text has marks because the translator is still alive.
            QCOMPARE(Commande(QByteArray(1, char(opcode)) + QByteArray(9, '\x42'), 7).toString(),
                     MarkingTranslator::marked(mnemonic));
            break;
        case Kind::Described:
            // Catches an opcode that has lost its description and fell back to one of the two
            // general texts.
            QVERIFY2(plain != QLatin1String("?") && plain != mnemonic, qPrintable(plain));
            // Searches the list instead of comparing it, because one text can need several
            // translations: 0x52 asks for its sentence and for the words put into it. On failure
            // the message lists all that was asked.
            QVERIFY2(asked.contains(QString::fromUtf8(row.text)), qPrintable(asked.join(QLatin1String(" / "))));
            break;
        }
    }

    // The three restorations of HP and MP share one text.
    void sharedTexts()
    {
        const QString restore = Commande(zeroCommand(0x3C), 0).toString();
        QCOMPARE(Commande(zeroCommand(0x3D), 0).toString(), restore);
        QCOMPARE(Commande(zeroCommand(0x3F), 0).toString(), restore);
        // 0x3E also heals status troubles, so it must not be merged with the other three.
        QVERIFY(Commande(zeroCommand(0x3E), 0).toString() != restore);
    }

    void emptyCommand()
    {
        // Without any byte the opcode reads as 0, and 0x00 is the opcode whose text is "Return".
        // Code that gets an empty command therefore sees a return, not an error.
        const Commande empty(QByteArray(), 0);
        QCOMPARE(int(empty.getOpcode()), 0);
        QCOMPARE(empty.toString(), QString("Return"));
    }

    // A command cut short reads as the full one whose missing bytes are 0, and reads nothing past
    // its own bytes (the sanitizers watch the reads).
    void truncated_data()
    {
        QTest::addColumn<int>("opcode");
        for (int op = 0; op < 256; ++op)
            QTest::addRow("%02X %s", op, qPrintable(opcodeNames[op])) << op;
    }
    void truncated()
    {
        QFETCH(int, opcode);
        // Gives the lists some names, so that a parameter can meet an index that has a name as
        // well as one past the end. A missing byte reads as 0, and index 0 has a name in both
        // lists.
        Data::currentGrpScriptNames = QStringList{"dir", "cloud"};
        Data::fieldNames = QStringList{"startmap"};
        // Bank 1, address 0 is what an operand becomes when its bank byte is kept and its address
        // is cut off, so the nickname has to show up in the cut and the padded text alike.
        Var::set(1, 0, QStringLiteral("zéro"));
        // The seed depends only on the opcode, so a failing row gets the same bytes when it is run
        // again. Opcode 0 starts from 1, opcode 1 from 7920.
        QRandomGenerator rng(quint32(opcode) * 7919u + 1u);
        QList<QByteArray> fulls;
        for (int n = 0; n < 6; ++n) {
            QByteArray full(1, char(opcode));
            // Each command starts as the opcode and 20 random bytes; the surplus is removed below,
            // once the length is known.
            for (int i = 0; i < 20; ++i)
                full.append(char(rng.bounded(256)));
            fulls.append(full);
        }
        // A random second byte seldom hits one of the 11 SPECIAL sub-operations from F5 to FF, so
        // four of them are added by hand, along with 10, which is outside that range. The two
        // bytes after them serve as parameters.
        if (opcode == 0x0F) {
            for (const char *sub : {"0FF5", "0FF8", "0FFD", "0FFE", "0F10"})
                fulls.append(QByteArray::fromHex(sub) + QByteArray::fromHex("C3A5"));
        }
        // qAsConst keeps the loop from detaching the list, and the copy in full may be shortened
        // without changing the list.
        for (QByteArray full : qAsConst(fulls)) {
            // The length is taken from the filled bytes because for KAWAI it depends on the second
            // one. A length beyond the 21 bytes leaves the array as it is.
            full.truncate(Script::commandLength(full));
            // count is the number of bytes kept after the opcode. For a command of 4 bytes it goes
            // from 0 to 2, giving cuts of 1 to 3 bytes; the whole command is left out, and a
            // command of one byte has nothing to cut.
            for (int count = 0; count + 1 < full.size(); ++count) {
                const QByteArray cut = full.left(count + 1);
                QByteArray padded = cut;
                // Brings the copy back to the full size, so the two commands differ only in
                // whether the zeros are really there.
                padded.append(QByteArray(full.size() - cut.size(), '\0'));
                // Jump texts name a byte of the script and may depend on the position, so both
                // commands must get the same one.
                const quint16 pos = quint16(rng.bounded(65536));
                const QString text = Commande(cut, pos).toString();
                // A KAWAI without its sub-operation byte has nothing to describe.
                if (opcode == 0x28 && count < 2) {
                    // With count 0 only the opcode is left, with count 1 also the length. The
                    // padded form would have a sub-operation 0 and describe that, so the rule of
                    // missing zeros does not hold here and the comparison is skipped.
                    QCOMPARE(text, QString("Filtre graphique sur l'objet 3D - Err."));
                    continue;
                }
                // The message shows the cut bytes, the padded bytes and the text of the cut
                // command, enough to repeat the case by hand.
                QVERIFY2(text == Commande(padded, pos).toString(),
                         qPrintable(cut.toHex(' ') + " / " + padded.toHex(' ') + ": " + text));
            }
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_OpcodeDispatch)
#include "tst_OpcodeDispatch.moc"
