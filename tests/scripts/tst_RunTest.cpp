// The test runner of the sanitizer builds (scripts/run-test), on small programs that print what a
// QtTest program and the sanitizers print and exit as they would. Only a finished run whose cases
// all passed, and whose one fault is the leak check's own crash at the exit, is run again; a success
// counts only when the program's report agrees. The check that every test source is built and run
// (scripts/check-test-sources), on folders of sources and builds that list tests as CTest does.
#include "support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One run of a fake test: what it writes on its output and error output, and how it ends (128 + n
// for a death by signal n, as a shell reports it).
struct Run
{
    // The QtTest report, played on standard output. Empty stands for a program that reported
    // nothing.
    QByteArray out;
    // What the sanitizers or a crash handler would print, played on the error output.
    QByteArray err;
    // Above 128 the fake program kills itself: 134 becomes signal 6 and 139 signal 11. Other
    // values are passed to exit as they are.
    int status;
};

// The common beginning of the reports below. Used alone it is a run that stopped midway: a case
// has passed, but there are neither totals nor a closing line.
const QByteArray Start = "********* Start testing of tst_Fake *********\n"
                         "Config: Using QtTest library 6.4.2, Qt 6.4.2\n"
                         "PASS   : tst_Fake::initTestCase()\n";
// A complete report: the three passes agree with the totals, and the closing line follows.
const QByteArray Passed = Start + "PASS   : tst_Fake::works()\n"
                                  "PASS   : tst_Fake::cleanupTestCase()\n"
                                  "Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 12ms\n"
                                  "********* Finished testing of tst_Fake *********\n";
// Complete as well, so a run that plays it reached its end; the failure shows in the FAIL! line
// and in the totals.
const QByteArray Failed = Start + "FAIL!  : tst_Fake::works() 'busy.isEmpty()' returned FALSE. ()\n"
                                  "   Loc: [tst_Fake.cpp(20)]\n"
                                  "PASS   : tst_Fake::cleanupTestCase()\n"
                                  "Totals: 2 passed, 1 failed, 0 skipped, 0 blacklisted, 15ms\n"
                                  "********* Finished testing of tst_Fake *********\n";
// Cases that QtTest counts as passes though they are not, with its exit status of 0: a case that a
// BLACKLIST file names, failing or passing, and an expected failure.
const QByteArray BlacklistedFailure = Start + "BFAIL  : tst_Fake::works() 'busy.isEmpty()' returned FALSE. ()\n"
                                              "   Loc: [tst_Fake.cpp(20)]\n"
                                              "PASS   : tst_Fake::cleanupTestCase()\n"
                                              "Totals: 2 passed, 0 failed, 0 skipped, 1 blacklisted, 15ms\n"
                                              "********* Finished testing of tst_Fake *********\n";
// No case counts as failed here. The BPASS line and the 1 in the blacklisted total are what set it
// apart from a full pass.
const QByteArray BlacklistedPass = Start + "BPASS  : tst_Fake::works()\n"
                                           "PASS   : tst_Fake::cleanupTestCase()\n"
                                           "Totals: 2 passed, 0 failed, 0 skipped, 1 blacklisted, 15ms\n"
                                           "********* Finished testing of tst_Fake *********\n";
// The totals have the same counts as those of `Passed`, so they cannot reveal this case; the XFAIL
// line is the one sign of it.
const QByteArray ExpectedFailure = Start + "XFAIL  : tst_Fake::works() known to fail\n"
                                           "   Loc: [tst_Fake.cpp(20)]\n"
                                           "PASS   : tst_Fake::works()\n"
                                           "PASS   : tst_Fake::cleanupTestCase()\n"
                                           "Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 15ms\n"
                                           "********* Finished testing of tst_Fake *********\n";
// Appended to `Passed`, this gives a report with two starts but one end: the first object finished
// and the second did not.
const QByteArray SecondObjectStart = "********* Start testing of tst_Other *********\n"
                                     "PASS   : tst_Other::initTestCase()\n";
// The leak check itself broke down, so it says nothing about leaks. It prints a fatal error but
// neither an ERROR line nor a SUMMARY, unlike the two reports that follow.
const QByteArray LeakCheckCrash =
    "Tracer caught signal 11: addr=0x7f3a00000000 pc=0x7f3a1c2b3d4e sp=0x7f3a10fffd20\n"
    "==4242==LeakSanitizer has encountered a fatal error.\n"
    "==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n"
    "==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n";
// A real finding of the leak check, to be told apart from its crash although both name
// LeakSanitizer. The summary line names AddressSanitizer.
const QByteArray LeakReport = "\n=================================================================\n"
                              "==4242==ERROR: LeakSanitizer: detected memory leaks\n\n"
                              "Direct leak of 16 byte(s) in 1 object(s) allocated from:\n"
                              "    #0 0x7f3a1c2b3d4e in operator new(unsigned long)\n\n"
                              "SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s).\n";
const QByteArray MemoryError = "=================================================================\n"
                               "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
                               "READ of size 4 at 0x602000000010 thread T0\n"
                               "SUMMARY: AddressSanitizer: heap-use-after-free\n";
// Has no process number and no summary line, so "runtime error:" is what marks it as a report.
const QByteArray UndefinedBehaviour =
    "src/model/Field.cpp:10:5: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type "
    "'int'\n";
// The sanitizer caught the crash of the program itself, not that of the leak check's tracer.
const QByteArray DeadlySignal = "AddressSanitizer:DEADLYSIGNAL\n"
                                "=================================================================\n"
                                "==4242==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000\n";
// The crash message of QtTest's own signal handler. It mentions signal 11 just as the tracer's
// message does, so the signal number does not tell whose crash it was.
const QByteArray QtTestCrash = "Received signal 11\n"
                               "         Function time: 3ms Total time: 5ms\n";

// Reads its runs from the files beside it: the n-th start plays run n, or the last run once past it.
const char FakeProgram[] = R"(#!/bin/sh
dir=$(dirname "$0")
n=$(($(cat "$dir/count") + 1))
echo "$n" > "$dir/count"
[ -f "$dir/status$n" ] || n=$(cat "$dir/last")
cat "$dir/out$n"
cat "$dir/err$n" >&2
status=$(cat "$dir/status$n")
if [ "$status" -gt 128 ]; then
    ulimit -c 0
    kill -$((status - 128)) $$
fi
exit "$status"
)";

} // namespace

// Lets lists of `Run` be stored as a test data column and fetched again. It has to stand outside
// the unnamed namespace, at global scope.
Q_DECLARE_METATYPE(Run)

class tst_RunTest : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        // `runs` are played in order, `status` is the exit code expected from the runner, and
        // `started` is how often it must have launched the program.
        QTest::addColumn<QList<Run>>("runs");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("started");

        QTest::newRow("pass") << QList<Run>{{Passed, {}, 0}} << 0 << 1;
        // A failed case is a result, so one start is enough and its status is passed on.
        QTest::newRow("a failed case") << QList<Run>{{Failed, {}, 1}} << 1 << 1;
        // The first run passed its cases but died by signal 6 in the leak check. The second is
        // clean, so the verdict is 0 after two starts.
        QTest::newRow("a pass whose exit crashed the leak check once")
            << QList<Run>{{Passed, LeakCheckCrash, 134}, {Passed, {}, 0}} << 0 << 2;
        // The single entry is replayed on each start. The runner gives up after the third and
        // returns the status of that run, so a crash that persists is not turned into a pass.
        QTest::newRow("the leak check crashed on every run") << QList<Run>{{Passed, LeakCheckCrash, 1}} << 1 << 3;
        // The retry has the last word: its failure stands with status 1, and there is no third
        // start.
        QTest::newRow("the leak check crashed, then a case failed")
            << QList<Run>{{Passed, LeakCheckCrash, 134}, {Failed, {}, 1}} << 1 << 2;
        // The faults below stand whatever a second run would say: it would pass.
        QTest::newRow("a failed case, then the leak check crashed")
            << QList<Run>{{Failed, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        // The leak check crashed here too, but the report has no end, so the crash may have hidden
        // cases that did not run. The 139 comes back as it is.
        QTest::newRow("a crash midway") << QList<Run>{{Start, QtTestCrash + LeakCheckCrash, 139}, {Passed, {}, 0}}
                                        << 139 << 1;
        QTest::newRow("a crash midway caught by the sanitizer")
            << QList<Run>{{Start, DeadlySignal + LeakCheckCrash, 1}, {Passed, {}, 0}} << 1 << 1;
        // The closing line of the first object must not pass for the end of the whole program.
        QTest::newRow("a second test object crashed midway")
            << QList<Run>{{Passed + SecondObjectStart, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        QTest::newRow("the totals without the end")
            << QList<Run>{{Passed.left(Passed.indexOf("*********", 10)), LeakCheckCrash, 134}, {Passed, {}, 0}} << 134
            << 1;
        // The leak check's crash alone does not earn a retry; without a report there is no
        // evidence that the cases passed.
        QTest::newRow("no test report") << QList<Run>{{{}, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        QTest::newRow("a leak report") << QList<Run>{{Passed, LeakReport, 23}, {Passed, {}, 0}} << 23 << 1;
        // The leak found counts even though the check crashed afterwards. A clean second run would
        // otherwise hide it.
        QTest::newRow("a leak report and the leak check crashed")
            << QList<Run>{{Passed, LeakReport + LeakCheckCrash, 23}, {Passed, {}, 0}} << 23 << 1;
        QTest::newRow("a memory error at the exit, then the leak check crashed")
            << QList<Run>{{Passed, MemoryError + LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        // The cases passed and the leak check crashed, but the runtime error on the error output
        // is a second fault, so the run is not repeated.
        QTest::newRow("undefined behaviour at the exit, then the leak check crashed")
            << QList<Run>{{Passed, UndefinedBehaviour + LeakCheckCrash, 1}, {Passed, {}, 0}} << 1 << 1;
        // Dying at the exit is not enough for a retry: the error output must show that the leak
        // check was what crashed.
        QTest::newRow("a crash at the exit without the leak check's")
            << QList<Run>{{Passed, {}, 139}, {Passed, {}, 0}} << 139 << 1;
        // An exit status of 0 that the report contradicts.
        QTest::newRow("ended early with 0") << QList<Run>{{Start, {}, 0}} << 1 << 1;
        // Silence is not success: a status of 0 without a report becomes 1.
        QTest::newRow("no report, with 0") << QList<Run>{{{}, {}, 0}} << 1 << 1;
        QTest::newRow("a failed case, with 0") << QList<Run>{{Failed, {}, 0}} << 1 << 1;
        // The first report is clean, so the text has to be judged to its end and not just up to
        // the first totals.
        QTest::newRow("a second test object failed, with 0") << QList<Run>{{Passed + Failed, {}, 0}} << 1 << 1;
        // The report says that all passed and the status is 0, so the error output alone turns
        // this run into a failure.
        QTest::newRow("a sanitizer report, with 0") << QList<Run>{{Passed, MemoryError, 0}} << 1 << 1;
        QTest::newRow("a blacklisted failure, with 0") << QList<Run>{{BlacklistedFailure, {}, 0}} << 1 << 1;
        // A blacklisted case is refused even when it passes, because a later failure of it would
        // not change the program's exit status.
        QTest::newRow("a blacklisted pass, with 0") << QList<Run>{{BlacklistedPass, {}, 0}} << 1 << 1;
        QTest::newRow("an expected failure, with 0") << QList<Run>{{ExpectedFailure, {}, 0}} << 1 << 1;
        QTest::newRow("an expected failure in a second test object, with 0")
            << QList<Run>{{Passed + ExpectedFailure, {}, 0}} << 1 << 1;
        // Nor are they passes that a crash of the leak check would run again.
        QTest::newRow("a blacklisted failure, then the leak check crashed")
            << QList<Run>{{BlacklistedFailure, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        // The totals look like a full pass and the crash is the leak check's own, yet the XFAIL
        // line rules out the second run.
        QTest::newRow("an expected failure, then the leak check crashed")
            << QList<Run>{{ExpectedFailure, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
    }
    void verdict()
    {
        QFETCH(QList<Run>, runs);
        QFETCH(int, status);
        QFETCH(int, started);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The program looks for its data beside itself through dirname, so the files written below
        // must go into the same folder.
        const QString program = dir.filePath(QStringLiteral("tst_Fake"));
        QVERIFY(ArchiveFixture::writeFile(program, FakeProgram));
        // The file is started as a command, which needs the execute permission; owner rights are
        // enough for that.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Each start reads this number, adds 1 and writes it back, so it must exist before the
        // first start. It also serves afterwards as the count of starts.
        QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("count")), "0\n"));
        // The run replayed once the list is used up. With one run, a third start finds no status3,
        // reads 1 here and plays run 1 again.
        QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("last")), QByteArray::number(runs.size())));
        // The list counts from 0 but the starts count from 1, so run 0 is written to out1, err1
        // and status1.
        for (int i = 0; i < runs.size(); ++i) {
            const QString n = QString::number(i + 1);
            QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("out") + n), runs.at(i).out));
            QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("err") + n), runs.at(i).err));
            QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("status") + n),
                                              QByteArray::number(runs.at(i).status)));
        }

        QProcess runner;
        // Puts both streams into one output, so that a failed check below can print what the
        // runner wrote on either of them.
        runner.setProcessChannelMode(QProcess::MergedChannels);
        runner.start(QStringLiteral(CORVANE_RUN_TEST), {program});
        QVERIFY2(runner.waitForStarted(), qPrintable(runner.errorString()));
        // One minute covers the retries together. On a timeout the runner is killed and waited
        // for, so it is gone before the temporary folder is removed.
        if (!runner.waitForFinished(60000)) {
            runner.kill();
            runner.waitForFinished();
            QFAIL("the runner did not finish");
        }
        const QByteArray output = runner.readAll();
        // Even where the fake program dies by a signal, the runner has to end normally and hand
        // the number on as its exit code, for example 134.
        QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
        QCOMPARE(runner.exitCode(), status);
        QFile count(dir.filePath(QStringLiteral("count")));
        QVERIFY(count.open(QIODevice::ReadOnly));
        // Tells a verdict reached at once from the same verdict after retries, which the exit code
        // cannot show.
        QCOMPARE(count.readAll().trimmed().toInt(), started);
        // Every run's report is shown.
        for (int i = 0; i < started; ++i)
            QVERIFY2(output.contains(runs.at(qMin(i, runs.size() - 1)).out), output.constData());
    }

    void testSources_data()
    {
        // `sources` are paths below the tests folder, `tests` are the registered names, and
        // `leftOut` is what the check must name, in the order it prints.
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("tests");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("leftOut");

        // A source belongs to the test with its base name, whatever its folder:
        // model/tst_Field.cpp goes with tst_Field. The support file has no tst_ prefix and is not
        // expected to have a test.
        const QStringList built = {QStringLiteral("tst_Field"), QStringLiteral("tst_Window")};
        const QStringList sources = {QStringLiteral("model/tst_Field.cpp"), QStringLiteral("app/tst_Window.cpp"),
                                     QStringLiteral("support/FieldFileBuilder.cpp")};
        QTest::newRow("every source built") << sources << built << 0 << QStringList();
        // The comparison runs one way, from sources to tests, so a registered name without a
        // source is accepted.
        QTest::newRow("a test without a source")
            << sources << (built + QStringList{QStringLiteral("tst_Other")}) << 0 << QStringList();
        // With nothing to build, an empty list of tests is correct and not an error.
        QTest::newRow("no test source") << QStringList{QStringLiteral("support/FieldFileBuilder.cpp")} << QStringList()
                                        << 0 << QStringList();
        // A source outside the usual subfolders must be found as well, and is named by its path
        // relative to the tests folder.
        QTest::newRow("a source at the top of the folder")
            << (sources + QStringList{QStringLiteral("tst_Stray.cpp")}) << built << 1
            << QStringList{QStringLiteral("tst_Stray.cpp")};
        QTest::newRow("a source deeper down") << (sources + QStringList{QStringLiteral("model/old/tst_Stray.cpp")})
                                              << built << 1 << QStringList{QStringLiteral("model/old/tst_Stray.cpp")};
        // The file exists and its neighbour is built, so the missing registration alone makes the
        // check fail.
        QTest::newRow("a source whose test is not registered")
            << sources << QStringList{QStringLiteral("tst_Field")} << 1
            << QStringList{QStringLiteral("app/tst_Window.cpp")};
        // Names must match in full: looking for "tst_Window" as a mere beginning would find
        // tst_WindowExport and miss the fault.
        QTest::newRow("a test whose name only begins like the source's")
            << sources << QStringList{QStringLiteral("tst_Field"), QStringLiteral("tst_WindowExport")} << 1
            << QStringList{QStringLiteral("app/tst_Window.cpp")};
        // The sources are given with model first, but app is expected first: the names must come
        // out sorted, whatever order the files were created in.
        QTest::newRow("nothing built") << sources << QStringList() << 1
                                       << QStringList{QStringLiteral("app/tst_Window.cpp"),
                                                      QStringLiteral("model/tst_Field.cpp")};
    }
    void testSources()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, tests);
        QFETCH(int, status);
        QFETCH(QStringList, leftOut);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourceDir = dir.filePath(QStringLiteral("tests"));
        const QString buildDir = dir.filePath(QStringLiteral("build"));
        for (const QString &source : sources) {
            const QString path = sourceDir + QLatin1Char('/') + source;
            // Creates the folders above the file, such as tests/model/old, which may not exist
            // yet.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(ArchiveFixture::writeFile(path, "int main() { return 0; }\n"));
        }
        QByteArray listing;
        // One line per test, in the form add_test(tst_Field "/bin/true"), stands for the whole
        // build; the sources themselves are not compiled here.
        for (const QString &test : tests)
            listing += "add_test(" + test.toUtf8() + " \"/bin/true\")\n";
        // The folder and its listing are made even when there are no tests, so "nothing built" is
        // an empty build and not a missing one.
        QVERIFY(QDir().mkpath(buildDir));
        QVERIFY(ArchiveFixture::writeFile(buildDir + QLatin1String("/CTestTestfile.cmake"), listing));

        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(QStringLiteral(CORVANE_CHECK_TEST_SOURCES), {sourceDir, buildDir});
        QVERIFY2(check.waitForStarted(), qPrintable(check.errorString()));
        QVERIFY(check.waitForFinished(60000));
        const QString output = QString::fromUtf8(check.readAll());
        QCOMPARE(check.exitStatus(), QProcess::NormalExit);
        QCOMPARE(check.exitCode(), status);
        // The check indents the files it names by four spaces, so this picks out the names and
        // skips its other messages.
        QStringList named;
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("    ")))
                named << line.trimmed();
        // An exact comparison, order included. Where `leftOut` is empty it also requires that no
        // indented line was printed.
        QCOMPARE(named, leftOut);
    }

    void testSourcesOfAMissingBuild()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The sources folder exists but is empty, which passes when the build is there. The status
        // of 1 can therefore only come from the missing build folder.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tests"))));
        QProcess check;
        check.start(QStringLiteral(CORVANE_CHECK_TEST_SOURCES),
                    {dir.filePath(QStringLiteral("tests")), dir.filePath(QStringLiteral("none"))});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), 1);
    }
};

// No widgets are involved, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(tst_RunTest)
#include "tst_RunTest.moc"
