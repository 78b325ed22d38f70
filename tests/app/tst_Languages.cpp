#include "app/Languages.h"
#include "support/ArchiveFixture.h"
#include "support/TempAppDir.h"
#include "support/TranslationBuilder.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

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
        const QString tool = TranslationBuilder::lupdate();
        QVERIFY2(!tool.isEmpty(), "lupdate was not found when the build was configured");
        QTemporaryDir dir;
        const QString ts = dir.filePath(QStringLiteral("Corvane_xx.ts"));
        QProcess process;
        process.start(tool, {QStringLiteral("-locations"), QStringLiteral("relative"),
                             TranslationBuilder::sourceDir() + QStringLiteral("/src"), QStringLiteral("-ts"), ts});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QString output = QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
        QVERIFY2(!output.contains(QLatin1String("cannot be called without context")), qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("lacks Q_OBJECT")), qPrintable(output));

        QFile file(ts);
        QVERIFY(file.open(QIODevice::ReadOnly));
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
        QVERIFY(!xml.hasError());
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
};

QTEST_MAIN(tst_Languages)
#include "tst_Languages.moc"
