/*
 * Locates the Qt Linguist tools through paths fixed at compile time and uses lrelease to turn a
 * list of messages into a compiled translation. The messages pass through an intermediate .ts
 * file, which is written, closed, compiled by a separate process and then removed.
 */
#include "support/TranslationBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QXmlStreamWriter>
#include <QtDebug>

namespace TranslationBuilder {

namespace {
QString configured(const char *path)
{
    const QString tool = QString::fromUtf8(path);
    // A path that is not an executable file when the test runs becomes an empty string, which
    // callers read as a missing tool.
    return QFileInfo(tool).isExecutable() ? tool : QString();
}
} // namespace

QString lrelease()
{
    return configured(CORVANE_LRELEASE);
}

QString lupdate()
{
    return configured(CORVANE_LUPDATE);
}

QStringList lupdateOptions()
{
    return QString::fromUtf8(CORVANE_LUPDATE_OPTIONS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QString sourceDir()
{
    return QString::fromUtf8(CORVANE_SOURCE_DIR);
}

bool makeQm(const QString &qmPath, const QList<Message> &messages)
{
    const QString tool = lrelease();
    if (tool.isEmpty()) {
        qWarning("lrelease was not found when the build was configured");
        return false;
    }
    // Cuts the last three characters, so qmPath must end in an extension of that length: a/fr.qm
    // gives a/fr.ts.
    const QString tsPath = qmPath.left(qmPath.size() - 3) + QStringLiteral(".ts");
    QFile ts(tsPath);
    if (!ts.open(QIODevice::WriteOnly))
        return false;
    // Gathers each context's messages under one context element, even when they are scattered in
    // the list; their relative order is kept.
    QMap<QString, QList<Message>> byContext;
    for (const Message &message : messages)
        byContext[message.context].append(message);
    QXmlStreamWriter xml(&ts);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    for (auto it = byContext.cbegin(); it != byContext.cend(); ++it) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), it.key());
        for (const Message &message : it.value()) {
            xml.writeStartElement(QStringLiteral("message"));
            xml.writeTextElement(QStringLiteral("source"), message.source);
            xml.writeTextElement(QStringLiteral("translation"), message.translation);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Closing flushes the XML to disk before lrelease opens the file.
    ts.close();

    QProcess process;
    process.start(tool, {QStringLiteral("-silent"), tsPath, QStringLiteral("-qm"), qmPath});
    // A tool that cannot start or runs past 60 seconds also counts as a failure.
    const bool done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0 && QFile::exists(qmPath);
    if (!done)
        qWarning().noquote() << "lrelease failed:" << process.readAllStandardError();
    // Removed after a failure too.
    QFile::remove(tsPath);
    return done;
}

} // namespace TranslationBuilder
