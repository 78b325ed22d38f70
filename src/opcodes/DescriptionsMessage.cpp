/*
 * Turns dialog, window, menu and battle point commands into translatable French sentences. Each
 * handler picks its operands out of the command at fixed offsets and fills the numbered markers of
 * a text; where an operand may be a variable, a nibble of byte 0 supplies its bank. Commands that
 * differ only in wording or operand width share a helper, and Commande::menuName builds the menu
 * part for 0x49. The handlers keep no state and are bound to their opcodes by
 * addMessageDescriptions.
 */
#include "opcodes/Description.h"

// Dialog texts and questions, window values, menus, battle table and HP/MP changes (0x40-0x4F;
// 0x44, 0x46, 0x4C and 0x4E name no opcode).

namespace Description {
namespace {

// The text is substituted last, so a percent sign followed by a digit inside the dialog is not
// taken for a marker by a later arg.
QString message(const Commande &c)
{
    return tr("Afficher message %2 dans la fenêtre n°%1").arg(int(u8(c, 0))).arg(Commande::textName(u8(c, 1)));
}

// Byte 0 holds the bank, byte 1 the window, byte 2 the variable number, and the value starts at
// byte 3. width is the value's size in bytes: 1 for 0x41, 2 for 0x42.
QString windowValue(const Commande &c, int width)
{
    return tr("Affecter %3 à la variable n°%2 dans la fenêtre n°%1")
        .arg(int(u8(c, 1)))
        .arg(int(u8(c, 2)))
        .arg(Commande::varOrValue(slice(c, 3, width), bankLow(c, 0)));
}

QString mpara(const Commande &c)
{
    return windowValue(c, 1);
}

QString mpra2(const Commande &c)
{
    return windowValue(c, 2);
}

QString mpnam(const Commande &c)
{
    return tr("Afficher %1 dans le menu").arg(Commande::textName(u8(c, 0)));
}

// text must use %1 for the member and %2 for the amount, since arg fills the lowest marker left,
// wherever it stands in the sentence. QT_TR_NOOP at the callers keeps the literals visible to
// lupdate, which cannot follow a pointer given to tr.
QString memberPoints(const Commande &c, const char *text)
{
    return tr(text).arg(int(u8(c, 1))).arg(Commande::varOrValue(slice(c, 2, 2), bankLow(c, 0)));
}

QString mpu(const Commande &c)
{
    return memberPoints(c, QT_TR_NOOP("Augmenter de %2 MPs le membre n°%1 de l'équipe"));
}

QString mpd(const Commande &c)
{
    return memberPoints(c, QT_TR_NOOP("Diminuer de %2 MPs le membre n°%1 de l'équipe"));
}

QString hpu(const Commande &c)
{
    return memberPoints(c, QT_TR_NOOP("Augmenter de %2 HPs le membre n°%1 de l'équipe"));
}

QString hpd(const Commande &c)
{
    return memberPoints(c, QT_TR_NOOP("Diminuer de %2 HPs le membre n°%1 de l'équipe"));
}

// Byte 5 is the destination of the answer, so it goes through varName and not varOrValue. The two
// line numbers are plain bytes without a bank.
QString ask(const Commande &c)
{
    return tr("Poser question %2 dans la fenêtre n°%1 (et mettre la réponse sélectionnée dans %5) première "
              "ligne=%3, dernière ligne=%4")
        .arg(int(u8(c, 1)))
        .arg(Commande::textName(u8(c, 2)))
        .arg(int(u8(c, 3)))
        .arg(int(u8(c, 4)))
        .arg(Commande::varName(u8(c, 5), bankLow(c, 0)));
}

QString menu(const Commande &c)
{
    return tr("Afficher menu %1")
        .arg(Commande::menuName(u8(c, 1), Commande::varOrValue(slice(c, 2, 1), bankLow(c, 0))));
}

QString menu2(const Commande &c)
{
    return tr("%1 l'accès aux menus").arg(u8(c, 0) != 0 ? tr("Interdire") : tr("Permettre"));
}

QString btltb(const Commande &c)
{
    return tr("Choisir la battle table : %1").arg(int(u8(c, 0)));
}

// The menus that rename a character or clear its materia take a character id. A literal comes as
// its number; a variable comes as its name, which holds no id, and is shown as it is.
QString characterParam(const QString &param)
{
    // toUInt clears ok for a variable name or an empty string, and param then comes back
    // unchanged. The bound is tested before the cast because 256 would wrap to 0 and name the
    // wrong character.
    bool ok = false;
    const uint id = param.toUInt(&ok);
    return ok && id <= 255 ? Commande::characterName(quint8(id)) : param;
}

} // namespace
} // namespace Description

QString Commande::menuName(quint8 menu, const QString &param)
{
    switch (menu) {
    case 1:
        return tr("Fermer le programme (paramètre %1)").arg(param);
    case 2:
        return tr("Encount Error (paramètre %1)").arg(param);
    case 5:
        return tr("Crédits de ff7 (paramètre %1)").arg(param);
    case 6:
        return tr("Changer nom de %1").arg(Description::characterParam(param));
    case 7:
        return tr("Changer l'équipe (paramètre %1)").arg(param);
    case 8:
        return tr("magasin n°%1").arg(param);
    case 9:
        return tr("principal (paramètre %1)").arg(param);
    case 12:
        return tr("course de moto (paramètre %1)").arg(param);
    case 14:
        return tr("Sauvegarde (paramètre %1)").arg(param);
    case 15:
        return tr("Effacer toutes les matérias (paramètre %1)").arg(param);
    case 16:
        return tr("Rétablir toutes les matérias (paramètre %1)").arg(param);
    case 17:
        return tr("Effacer la Matéria de %1").arg(Description::characterParam(param));
    case 18:
        return tr("Effacer les matérias de Clad (paramètre %1)").arg(param);
    case 19:
        return tr("Rétablir les matérias de Clad (paramètre %1)").arg(param);
    case 20:
    case 22:
    case 24:
    case 25:
        return tr("? (paramètre %1)").arg(param);
    case 21:
        return tr("HPs à 1 (paramètre %1)").arg(param);
    case 23:
        return tr("maitre ? (paramètre %1)").arg(param);
    // Numbers without a case stay visible: menu 3 with parameter 10 gives "3? (paramètre 10)".
    default:
        return tr("%1? (paramètre %2)").arg(int(menu)).arg(param);
    }
}

void Description::addMessageDescriptions(Table &table)
{
    table.set(0x40, message);
    table.set(0x41, mpara);
    table.set(0x42, mpra2);
    table.set(0x43, mpnam);
    table.set(0x45, mpu);
    table.set(0x47, mpd);
    table.set(0x48, ask);
    table.set(0x49, menu);
    table.set(0x4A, menu2);
    table.set(0x4B, btltb);
    table.set(0x4D, hpu);
    table.set(0x4F, hpd);
}
