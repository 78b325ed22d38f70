/*
 * Marks translated texts and records their sources while the object is installed in the
 * application.
 */
#include "support/MarkingTranslator.h"

#include <QCoreApplication>

MarkingTranslator::MarkingTranslator()
{
    QCoreApplication::installTranslator(this);
}

MarkingTranslator::~MarkingTranslator()
{
    QCoreApplication::removeTranslator(this);
}

QString MarkingTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    // A null QString tells Qt that this translator has nothing, and such a text is not recorded in
    // m_asked.
    if (qstrcmp(context, "QObject") != 0 || sourceText == nullptr)
        return QString();
    const QString source = QString::fromUtf8(sourceText);
    m_asked.append(source);
    return marked(source);
}

QString MarkingTranslator::marked(const QString &text)
{
    return QStringLiteral("⟨") + text + QStringLiteral("⟩");
}
