#include "app/Languages.h"
#include "model/Commande.h"
#include "model/GrpScript.h"
#include "support/ArchiveFixture.h"
#include "support/TempAppDir.h"
#include "support/TranslationBuilder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {
// Notes every text looked up while it is installed, and translates none.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (recording)
            seen.insert(QString::fromUtf8(context) + QLatin1Char('\n') + QString::fromUtf8(sourceText));
        return QString();
    }
    bool isEmpty() const override { return false; }
    bool recording = false;     // not while the toolkit looks up its own texts as it is installed
    mutable QSet<QString> seen; // context, newline, source text
};
} // namespace

class tst_Languages : public QObject
{
    Q_OBJECT
private slots:
    void isCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("fr") << "fr" << true;
        QTest::newRow("locale") << "pt_BR" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent folder") << "../x" << false;
        QTest::newRow("sub-folder") << "de/x" << false;
        QTest::newRow("absolute") << "/tmp/x" << false;
        QTest::newRow("dot") << ".q" << false;
        QTest::newRow("digit") << "d1" << false;
        QTest::newRow("non-ASCII letter") << "dé" << false;
        QTest::newRow("space") << "de " << false;
    }
    void isCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(Languages::isCode(code), valid);
        TempAppDir app;
        QCOMPARE(Languages::translationPath(code), valid ? app.path() + QStringLiteral("/Corvane_") + code : QString());
    }

    // The translation files of the program's folder, in name order, by the two characters after the
    // prefix; folders and codes that are no language codes left out.
    void list()
    {
        TempAppDir app;
        for (const char *name : {"Corvane_en.qm", "Corvane_de.qm", "Corvane_.qm", "Corvane_d..qm", "corvane_fr.qm",
                                 "Corvane_pt_BR.qm", "Corvane_es.ts", "Other_it.qm"})
            QVERIFY(ArchiveFixture::writeFile(app.filePath(QLatin1String(name)), "x"));
        QVERIFY(QDir().mkpath(app.filePath(QStringLiteral("Corvane_zz.qm"))));
        QStringList files, codes;
        for (const Languages::Entry &entry : Languages::list()) {
            files << entry.fileName;
            codes << entry.code;
        }
        QCOMPARE(files, QStringList({"Corvane_de.qm", "Corvane_en.qm", "Corvane_pt_BR.qm", "corvane_fr.qm"}));
        QCOMPARE(codes, QStringList({"de", "en", "pt", "fr"}));
    }

    // The toolkit's texts follow the language the program speaks: French whenever the stored code
    // has no translation of the program beside it.
    void installFallsBackToFrench_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withProgramTranslation");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("system locale without translation") << "C" << false << "fr" << "Annuler";
        QTest::newRow("English without translation") << "en_US" << false << "fr" << "Annuler";
        QTest::newRow("French") << "fr" << false << "fr" << "Annuler";
        QTest::newRow("no language code") << "../de" << false << "fr" << "Annuler";
        QTest::newRow("German with translation") << "de" << true << "de" << "Abbrechen";
    }
    void installFallsBackToFrench()
    {
        QFETCH(QString, code);
        QFETCH(bool, withProgramTranslation);
        QFETCH(QString, spoken);
        QFETCH(QString, cancel);
        TempAppDir app;
        if (withProgramTranslation)
            QVERIFY(TranslationBuilder::makeQm(Languages::translationPath(code) + QStringLiteral(".qm"),
                                               {{QStringLiteral("Window"), QStringLiteral("&Fichier"),
                                                 QStringLiteral("&Datei")}}));
        QTranslator program, toolkit;
        QCOMPARE(Languages::install(program, toolkit, code), spoken);
        const QString cancelText = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QCoreApplication::removeTranslator(&program);
        QCoreApplication::removeTranslator(&toolkit);
        QCOMPARE(program.isEmpty(), !withProgramTranslation);
        QCOMPARE(cancelText, cancel);
    }

    // The lupdate target's run over the sources finds every text under the context that the program
    // looks it up in: the descriptions' and the field model's under "QObject".
    void lupdateFindsEveryText()
    {
        const QMultiHash<QString, QString> contextsOf = gatheredTexts();
        QVERIFY(!contextsOf.isEmpty());
        const QList<QPair<QString, QString>> expected = {
            {"Créer la fenêtre n°%1 (X=%2, Y=%3, largeur=%4, hauteur=%5)", "QObject"},
            {"Horloge", "QObject"},
            {"Erreur lors de l'ouverture du fichier.", "QObject"},
            {"Chercher kernel2.bin", "ConfigWindow"},
            {"Liste des modèles 3D", "ImportDialog"},
            {"Français", "Window"},
            {"Relancez le programme pour que les paramètres prennent effet.", "Window"},
        };
        for (const auto &pair : expected)
            QVERIFY2(contextsOf.values(pair.first).contains(pair.second), qPrintable(pair.first));
    }

    // Every text that the opcode descriptions and the group and script names look up, whatever the
    // parameter bytes, is one that lupdate found, under the same context: texts handed to a helper
    // that translates them are marked where they are written.
    void lupdateFindsTheDescriptionsTexts()
    {
        const QMultiHash<QString, QString> contextsOf = gatheredTexts();
        QVERIFY(!contextsOf.isEmpty());
        RecordingTranslator recorder;
        QVERIFY(QCoreApplication::installTranslator(&recorder));
        recorder.recording = true;
        for (int opcode = 0; opcode < 256; ++opcode) {
            // Every value in each parameter byte alone, then in all of them at once.
            for (int index = 0; index <= 12; ++index) {
                for (int value = 0; value < 256; ++value) {
                    QByteArray bytes(1 + 24, index == 12 ? char(value) : '\0');
                    bytes[0] = char(opcode);
                    if (index < 12)
                        bytes[1 + index] = char(value);
                    (void)Commande(bytes, 0).toString();
                }
            }
        }
        const GrpScript group;
        (void)group.getRealName();
        for (int script = 0; script < 33; ++script)
            (void)group.getScriptName(quint8(script));
        recorder.recording = false;
        QCoreApplication::removeTranslator(&recorder);

        QStringList missing;
        for (const QString &entry : std::as_const(recorder.seen)) {
            const QString context = entry.section(QLatin1Char('\n'), 0, 0);
            const QString source = entry.section(QLatin1Char('\n'), 1);
            if (!contextsOf.values(source).contains(context))
                missing << context + QStringLiteral(": ") + source;
        }
        missing.sort();
        for (const QString &text : std::as_const(missing))
            qWarning().noquote() << "not gathered:" << text;
        QVERIFY2(missing.isEmpty(), "texts looked up that lupdate does not gather (listed above)");
    }

    // A quoted name never breaks across lines after its opening guillemet or before its closing one:
    // the spaces inside guillemets are no-break spaces in every text of the program.
    void guillemetsKeepTheirWords()
    {
        const QMultiHash<QString, QString> contextsOf = gatheredTexts();
        QVERIFY(!contextsOf.isEmpty());
        // An ordinary space, or any other white space where a line may break, just inside a guillemet.
        const QRegularExpression breakable(QStringLiteral("\u00ab\\s|\\s\u00bb"));
        QStringList breaking;
        for (auto it = contextsOf.keyBegin(); it != contextsOf.keyEnd(); ++it) {
            if (it->contains(breakable))
                breaking << *it;
        }
        breaking.removeDuplicates();
        for (const QString &text : std::as_const(breaking))
            qWarning().noquote() << "breakable space inside guillemets:" << text;
        QVERIFY2(breaking.isEmpty(), "texts with an ordinary space inside guillemets (listed above)");
        // The texts that hold guillemets are among those gathered, so that the test above sees them.
        const QString quoted = QStringLiteral("\u00ab\u00a0Exporter...\u00a0\u00bb");
        QVERIFY(std::any_of(contextsOf.keyBegin(), contextsOf.keyEnd(),
                            [&quoted](const QString &text) { return text.contains(quoted); }));
    }

private:
    // The texts that the lupdate target gathers, each with its contexts; the run is made once.
    QMultiHash<QString, QString> gatheredTexts()
    {
        if (!m_gathered.isEmpty())
            return m_gathered;
        const QString tool = TranslationBuilder::lupdate();
        if (tool.isEmpty()) {
            qWarning("lupdate was not found when the build was configured");
            return m_gathered;
        }
        QTemporaryDir dir;
        const QString ts = dir.filePath(QStringLiteral("Corvane_xx.ts"));
        QProcess process;
        process.start(tool, QStringList() << TranslationBuilder::lupdateOptions()
                                          << TranslationBuilder::sourceDir() + QStringLiteral("/src")
                                          << QStringLiteral("-ts") << ts);
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            qWarning("lupdate failed");
            return m_gathered;
        }
        const QString output = QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
        if (output.contains(QLatin1String("cannot be called without context")) ||
            output.contains(QLatin1String("lacks Q_OBJECT"))) {
            qWarning().noquote() << output;
            return m_gathered;
        }

        QFile file(ts);
        if (!file.open(QIODevice::ReadOnly))
            return m_gathered;
        QXmlStreamReader xml(&file);
        QMultiHash<QString, QString> contextsOf;
        QString context;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                contextsOf.insert(xml.readElementText(), context);
        }
        if (xml.hasError())
            return m_gathered;
        m_gathered = contextsOf;
        return m_gathered;
    }

    QMultiHash<QString, QString> m_gathered;
};

QTEST_MAIN(tst_Languages)
#include "tst_Languages.moc"
