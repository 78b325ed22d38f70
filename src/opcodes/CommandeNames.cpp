#include "codec/FF7Text.h"
#include "data/Data.h"
#include "model/Commande.h"
#include "opcodes/Description.h"

// Names of the things opcodes refer to: characters, fields, groups and texts of the field shown.

QString Commande::characterName(quint8 id)
{
    const QStringList &names = Data::charNames;
    if (id < names.size())
        return names.at(id);
    if (id == 254 || id == 255)
        return Description::tr("(Vide)");
    // The name list is filled at start-up; before that, every id reads as a number.
    if (id < 100 || names.isEmpty())
        return QStringLiteral("%1?").arg(int(id));
    return names.last();
}

QString Commande::mapName(const QByteArray &bytes)
{
    const quint32 id = quint32(toInt(bytes.left(4)));
    if (id < quint32(Data::fieldNames.size()))
        return Data::fieldNames.at(int(id)) + Description::tr(" (n°%1)").arg(id);
    return Description::tr("n°%1").arg(id);
}

QString Commande::groupName(quint8 id)
{
    if (id < Data::currentGrpScriptNames.size())
        return Data::currentGrpScriptNames.at(id) + Description::tr(" (n°%1)").arg(int(id));
    return Description::tr("? (n°%1)").arg(int(id));
}

QString Commande::textName(quint8 textID)
{
    const QList<FF7Text *> *texts = Data::currentTexts;
    if (texts == nullptr || textID >= texts->size() || texts->at(textID) == nullptr)
        return Description::tr("(Pas de texte)");
    return QLatin1Char('"') + texts->at(textID)->getShortText() + QLatin1Char('"');
}

QString Commande::rotationName(quint8 sense)
{
    return sense == 1 || sense == 2 ? Description::tr("inverse") : Description::tr("normal");
}

QString Commande::rawParamsText(const Commande &commande)
{
    QStringList numbers;
    // A KAWAI's first parameter is its own length.
    const int first = commande.getOpcode() == 0x28 ? 1 : 0;
    for (int i = first; i < commande.getParams().size(); ++i)
        numbers.append(QString::number(commande.param(i)));
    return numbers.join(QLatin1Char(','));
}
