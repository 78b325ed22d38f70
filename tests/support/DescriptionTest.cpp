#include "support/DescriptionTest.h"

#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "model/Script.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace DescriptionTest {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

QString describe(const QByteArray &bytes, int pos)
{
    return Commande(bytes, pos).toString();
}

void setUpNames()
{
    Data::fillBuiltInLists();
    Data::fieldNames = QStringList{"md1stin", "md1_1", "md1_2"};
    Data::currentGrpScriptNames = QStringList{"dir", "cloud", "tifa"};
    Data::currentTexts = nullptr;
    Var::get().clear();
}

int firstBadPrefix(const QByteArray &full)
{
    for (int n = 1; n < full.size(); ++n) {
        const QByteArray prefix = full.left(n);
        const QByteArray padded = prefix + QByteArray(full.size() - n, '\0');
        if (Commande(prefix, 300).toString() != Commande(padded, 300).toString())
            return n;
    }
    return 0;
}

bool hasPlaceholder(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    return text.contains(placeholder);
}

MarkingTranslation::MarkingTranslation()
{
    QCoreApplication::installTranslator(this);
}

MarkingTranslation::~MarkingTranslation()
{
    QCoreApplication::removeTranslator(this);
}

QString MarkingTranslation::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (QByteArray(context) != "QObject")
        return QString();
    return QStringLiteral("⟨") + QString::fromUtf8(sourceText) + QStringLiteral("⟩");
}

} // namespace DescriptionTest
