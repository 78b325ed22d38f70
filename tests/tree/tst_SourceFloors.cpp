// Keeps the folders of src/ on the floors the README gives: a file includes only from its own floor
// or a lower one, folders named on one floor may include each other, and a new folder of src/ must
// be given its floor here.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

const QHash<QString, int> &floors()
{
    static const QHash<QString, int> table = {
        {QStringLiteral("codec"), 0},     {QStringLiteral("data"), 1},       {QStringLiteral("model"), 2},
        {QStringLiteral("opcodes"), 3},   {QStringLiteral("archive"), 3},    {QStringLiteral("script_ui"), 4},
        {QStringLiteral("text_ui"), 4},   {QStringLiteral("section_ui"), 4}, {QStringLiteral("models"), 4},
        {QStringLiteral("app"), 5},
    };
    return table;
}

// The floor of main.cpp, the only file at the top of src/.
constexpr int TopFloor = 6;

// The folder of src/ that a path relative to src/ lies in; empty for a file at the top.
QString folderOf(const QString &relativePath)
{
    const qsizetype slash = relativePath.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relativePath.left(slash);
}

int floorOf(const QString &folder)
{
    return folder.isEmpty() ? TopFloor : floors().value(folder, -1);
}

// The folder of src/ that an include names, or empty when it names none of ours (a Qt or system
// header, or a header of the including file's own folder).
QString includedFolder(const QString &ownFolder, QString target)
{
    QString folder = ownFolder;
    while (target.startsWith(QLatin1String("../"))) {
        target = target.mid(3);
        folder.clear();
    }
    const QString first = folderOf(target);
    if (!first.isEmpty() && floors().contains(first))
        return first;
    return folder == ownFolder ? QString() : folder;
}

// What is wrong with the includes of one file of src/: one line per include that runs up the floors.
QStringList violations(const QString &relativePath, const QString &source)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*["<]([^">]+)[">])"),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    const QString own = folderOf(relativePath);
    const int ownFloor = floorOf(own);
    if (ownFloor < 0)
        return {relativePath + QLatin1String(": the folder \"") + own + QLatin1String("\" has no floor")};
    QRegularExpressionMatchIterator it = include.globalMatch(source);
    while (it.hasNext()) {
        const QString target = it.next().captured(1);
        const QString folder = includedFolder(own, target);
        if (folder.isEmpty() || folder == own)
            continue;
        if (floorOf(folder) > ownFloor)
            found << relativePath + QLatin1String(" includes ") + target + QLatin1String(" from a floor above its own");
    }
    return found;
}

} // namespace

class tst_SourceFloors : public QObject
{
    Q_OBJECT

private slots:
    // The checker itself, on includes written for the purpose: it must see an upward include, and
    // only that.
    void checker_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("data -> model") << "data/DataKernel.cpp" << "#include \"model/Field.h\"\n" << false;
        QTest::newRow("codec -> data") << "codec/FF7Text.cpp" << "#include \"data/Config.h\"\n" << false;
        QTest::newRow("model -> archive") << "model/Field.cpp" << "#include \"archive/FieldArchive.h\"\n" << false;
        QTest::newRow("model -> widgets") << "model/Field.cpp" << "#include \"text_ui/TextManager.h\"\n" << false;
        QTest::newRow("widgets -> app") << "text_ui/TextManager.cpp" << "#include \"app/Window.h\"\n" << false;
        QTest::newRow("angle brackets") << "data/Var.cpp" << "#include <model/Field.h>\n" << false;
        QTest::newRow("relative path") << "data/Var.cpp" << "#include \"../model/Field.h\"\n" << false;
        QTest::newRow("indented, spaced") << "data/Var.cpp" << "  #  include \"model/Field.h\"\n" << false;
        QTest::newRow("second of several")
            << "codec/LZS.cpp" << "#include \"codec/LZS.h\"\n#include <QtEndian>\n#include \"data/Config.h\"\n"
            << false;
        QTest::newRow("unknown folder") << "tools/Thing.cpp" << "#include <QString>\n" << false;

        QTest::newRow("own folder") << "model/Field.cpp" << "#include \"model/Script.h\"\n" << true;
        QTest::newRow("own folder, no prefix") << "model/Field.cpp" << "#include \"Script.h\"\n" << true;
        QTest::newRow("model -> codec") << "model/Field.cpp" << "#include \"codec/LZS.h\"\n" << true;
        QTest::newRow("data -> codec") << "data/DataKernel.cpp" << "#include \"codec/FF7Text.h\"\n" << true;
        QTest::newRow("archive -> codec") << "archive/FieldArchive.cpp" << "#include \"codec/LgpToc.h\"\n" << true;
        QTest::newRow("widgets side by side") << "script_ui/ScriptEditor.cpp" << "#include \"models/FieldModel.h\"\n"
                                              << true;
        QTest::newRow("app -> everything below")
            << "app/Window.cpp" << "#include \"archive/FieldArchive.h\"\n#include \"text_ui/TextManager.h\"\n" << true;
        QTest::newRow("main -> app") << "main.cpp" << "#include \"app/Window.h\"\n" << true;
        QTest::newRow("Qt header") << "codec/LZS.cpp" << "#include <QtEndian>\n#include <QByteArray>\n" << true;
        QTest::newRow("commented out") << "codec/LZS.cpp" << "// #include \"app/Window.h\"\n" << true;
    }

    void checker()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QFETCH(bool, allowed);
        const QStringList found = violations(path, source);
        QCOMPARE(found.isEmpty(), allowed);
    }

    // Every file of src/ keeps to its floor.
    void sourceTree()
    {
        const QString root = QStringLiteral(CORVANE_SOURCE_DIR "/src");
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList found;
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            found << violations(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
            ++files;
        }
        // The tree was really read.
        QVERIFY(files > 100);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(tst_SourceFloors)
#include "tst_SourceFloors.moc"
