#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Translation files made for the tests with Qt Linguist's own tools.
namespace TranslationBuilder {

struct Message
{
    QString context;
    QString source;
    QString translation;
};

// Writes a .ts file holding `messages` beside `qmPath` and compiles it there with lrelease. False,
// with a warning, when lrelease is missing or fails.
bool makeQm(const QString &qmPath, const QList<Message> &messages);

// The tools found when the build was configured (empty when not found), and the source tree.
QString lrelease();
QString lupdate();
// The options the lupdate target passes before the sources.
QStringList lupdateOptions();
QString sourceDir();

} // namespace TranslationBuilder
