/*
 * Holds process-wide name lists and the state of the current field. fillBuiltInLists() fills the
 * four lists whose contents are fixed in the code; the item, weapon, armor, accessory, materia and
 * field names start empty and are not touched by it. The current texts and models are reached
 * through plain pointers, which resetCurrentField() clears together and the two forget functions
 * clear selectively.
 */
#include "data/Data.h"

#include <QObject>

QStringList Data::charNames;
QStringList Data::operators;
QStringList Data::keyNames;
QStringList Data::movieNames;

QStringList Data::itemNames;
QStringList Data::weaponNames;
QStringList Data::armorNames;
QStringList Data::accessoryNames;
QStringList Data::materiaNames;

QStringList Data::fieldNames;

// The functions here clear this pointer but never delete the list. Whoever destroys the list must
// have it forgotten first, or the pointer dangles.
QList<FF7Text *> *Data::currentTexts = nullptr;
QStringList Data::currentGrpScriptNames;
QStringList *Data::currentHrcNames = nullptr;
QList<QStringList> *Data::currentAnimNames = nullptr;
// -1 is no valid list index; resetCurrentField() returns to it.
int Data::currentModelID = -1;

QString Data::ff7DataPathCache;
QString Data::ff7AppPathCache;

QHash<QString, int> Data::charlgpPositions;
QHash<QString, int> Data::charlgpAnimations;
QString Data::charlgpIndexPath;

void Data::fillBuiltInLists()
{
    // The check keeps a repeated call from appending the names twice. It also means that tr() runs
    // only while the list is empty: the translator has to be installed before, and a later change
    // of language does not reach a filled list.
    if (charNames.isEmpty()) {
        charNames << QObject::tr("Clad") << QObject::tr("Barret") << QObject::tr("Tifa") << QObject::tr("Aeris")
                  << QObject::tr("Red XIII") << QObject::tr("Youfie") << QObject::tr("Cait Sith")
                  << QObject::tr("Vincent") << QObject::tr("Cid") << QObject::tr("Jeune Clad")
                  << QObject::tr("Sephiroth") << QObject::tr("Chocobo");
    }

    // clang-format off
    if (operators.isEmpty()) {
        // The last two entries open a parenthesis that the text following the operand has to
        // close.
        operators << "==" << "!=" << ">" << "<" << ">=" << "<=" << "&" << "^" << "|" << "& (1<<" << "^ (1<<";
    }

    if (keyNames.isEmpty()) {
        keyNames << QObject::tr("[CAMERA|L2]") << QObject::tr("[CIBLE|R2]") << QObject::tr("[PAGE HAUT|L1]")
                 << QObject::tr("[PAGE BAS|R1]") << QObject::tr("[MENU|TRIANGLE]") << QObject::tr("[OK|ROND]")
                 << QObject::tr("[ANNULER|CROIX]") << QObject::tr("[CHANGER|CARRE]")
                 << QObject::tr("[ASSISTER|SELECT]") << "[???]" << "[???]" << QObject::tr("[DEMARRER|START]")
                 << QObject::tr("[HAUT]") << QObject::tr("[DROITE]") << QObject::tr("[BAS]") << QObject::tr("[GAUCHE]");
    }

    if (movieNames.isEmpty()) {
        // Names are not unique: "white2" stands at index 76 and again at 104, so a search by name
        // finds the first and only the position tells them apart.
        movieNames << "fship2" << "fship2n" << "d_ropego" << "d_ropein" << "u_ropein" << "u_ropego" << "gold2"
                   << "gold3" << "gold4" << "gold6" << "gold5" << "boogup" << "boogdown" << "junair_u" << "junair_d"
                   << "junelein" << "junelego" << "junin_in" << "junin_go" << "moriya" << "mkup" << "northmk" << "mk8"
                   << "ontrain" << "mainplr" << "smk" << "southmk" << "plrexp" << "fallpl" << "monitor" << "bike"
                   << "mtnvl" << "mtnvl2" << "brgnvl" << "nvlmk" << "nivlsfs" << "jenova_e" << "junon" << "hiwind0"
                   << "mtcrl" << "gold1" << "biskdead" << "boogdemo" << "boogstar" << "setogake" << "rcktfail"
                   << "jairofly" << "jairofal" << "gold7" << "gold7_2" << "earithdd" << "funeral" << "car_1209"
                   << "opening" << "greatpit" << "c_scene1" << "c_scene2" << "c_scene3" << "biglight" << "meteosky"
                   << "weapon0" << "weapon1" << "weapon2" << "weapon3" << "weapon4" << "weapon5" << "hwindfly"
                   << "phoenix" << "nrcrl" << "nrcrl_b" << "dumcrush" << "zmind01" << "zmind02" << "zmind03"
                   << "gelnica" << "rcketoff" << "white2" << "junsea" << "rckethit0" << "rckethit1" << "meteofix"
                   << "canonon" << "feelwin0" << "feelwin1" << "canonht1" << "canonht2" << "canonh3f" << "parashot"
                   << "hwindjet" << "canonht0" << "wh2e2" << "loslake1" << "lslmv" << "canonh1p" << "canon"
                   << QString("") << "last4_2" << "last4_3" << "last4_4" << "lastmap" << "lastflor" << "ending1"
                   << "ending3" << "fcar" << "white2" << "Ending2";
    }
    // clang-format on
}

void Data::resetCurrentField()
{
    currentTexts = nullptr;
    currentGrpScriptNames.clear();
    currentHrcNames = nullptr;
    currentAnimNames = nullptr;
    currentModelID = -1;
}

// Compares addresses without reading the list, and leaves the pointer alone when another list is
// current, so dropping one field's texts does not detach another's.
void Data::forgetCurrentTexts(const QList<FF7Text *> *texts)
{
    if (texts && currentTexts == texts)
        currentTexts = nullptr;
}

// Each pointer is judged on its own, and a null argument leaves its counterpart as it is. Unlike
// resetCurrentField(), this keeps currentModelID and the script names.
void Data::forgetCurrentModels(const QStringList *hrcNames, const QList<QStringList> *animNames)
{
    if (hrcNames && currentHrcNames == hrcNames)
        currentHrcNames = nullptr;
    if (animNames && currentAnimNames == animNames)
        currentAnimNames = nullptr;
}
