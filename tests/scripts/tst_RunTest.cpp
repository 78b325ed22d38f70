// The test runner of the sanitizer builds (scripts/run-test), on small programs that print what a
// QtTest program and the sanitizers print and exit as they would. Only a finished run whose cases
// all passed, and whose one fault is the leak check's own crash at the exit, is run again; a success
// counts only when the program's report agrees.
#include "support/ArchiveFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One run of a fake test: what it writes on its output and error output, and how it ends (128 + n
// for a death by signal n, as a shell reports it).
struct Run
{
    QByteArray out;
    QByteArray err;
    int status;
};

const QByteArray Start = "********* Start testing of tst_Fake *********\n"
                         "Config: Using QtTest library 6.4.2, Qt 6.4.2\n"
                         "PASS   : tst_Fake::initTestCase()\n";
const QByteArray Passed = Start + "PASS   : tst_Fake::works()\n"
                                  "PASS   : tst_Fake::cleanupTestCase()\n"
                                  "Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 12ms\n"
                                  "********* Finished testing of tst_Fake *********\n";
const QByteArray Failed = Start + "FAIL!  : tst_Fake::works() 'busy.isEmpty()' returned FALSE. ()\n"
                                  "   Loc: [tst_Fake.cpp(20)]\n"
                                  "PASS   : tst_Fake::cleanupTestCase()\n"
                                  "Totals: 2 passed, 1 failed, 0 skipped, 0 blacklisted, 15ms\n"
                                  "********* Finished testing of tst_Fake *********\n";
const QByteArray SecondObjectStart = "********* Start testing of tst_Other *********\n"
                                     "PASS   : tst_Other::initTestCase()\n";
const QByteArray LeakCheckCrash =
    "Tracer caught signal 11: addr=0x7f3a00000000 pc=0x7f3a1c2b3d4e sp=0x7f3a10fffd20\n"
    "==4242==LeakSanitizer has encountered a fatal error.\n"
    "==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n"
    "==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n";
const QByteArray LeakReport = "\n=================================================================\n"
                              "==4242==ERROR: LeakSanitizer: detected memory leaks\n\n"
                              "Direct leak of 16 byte(s) in 1 object(s) allocated from:\n"
                              "    #0 0x7f3a1c2b3d4e in operator new(unsigned long)\n\n"
                              "SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s).\n";
const QByteArray MemoryError = "=================================================================\n"
                               "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
                               "READ of size 4 at 0x602000000010 thread T0\n"
                               "SUMMARY: AddressSanitizer: heap-use-after-free\n";
const QByteArray UndefinedBehaviour =
    "src/model/Field.cpp:10:5: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type "
    "'int'\n";
const QByteArray DeadlySignal = "AddressSanitizer:DEADLYSIGNAL\n"
                                "=================================================================\n"
                                "==4242==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000\n";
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

Q_DECLARE_METATYPE(Run)

class tst_RunTest : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QList<Run>>("runs");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("started");

        QTest::newRow("pass") << QList<Run>{{Passed, {}, 0}} << 0 << 1;
        QTest::newRow("a failed case") << QList<Run>{{Failed, {}, 1}} << 1 << 1;
        QTest::newRow("a pass whose exit crashed the leak check once")
            << QList<Run>{{Passed, LeakCheckCrash, 134}, {Passed, {}, 0}} << 0 << 2;
        QTest::newRow("the leak check crashed on every run") << QList<Run>{{Passed, LeakCheckCrash, 1}} << 1 << 3;
        QTest::newRow("the leak check crashed, then a case failed")
            << QList<Run>{{Passed, LeakCheckCrash, 134}, {Failed, {}, 1}} << 1 << 2;
        // The faults below stand whatever a second run would say: it would pass.
        QTest::newRow("a failed case, then the leak check crashed")
            << QList<Run>{{Failed, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        QTest::newRow("a crash midway") << QList<Run>{{Start, QtTestCrash + LeakCheckCrash, 139}, {Passed, {}, 0}}
                                        << 139 << 1;
        QTest::newRow("a crash midway caught by the sanitizer")
            << QList<Run>{{Start, DeadlySignal + LeakCheckCrash, 1}, {Passed, {}, 0}} << 1 << 1;
        QTest::newRow("a second test object crashed midway")
            << QList<Run>{{Passed + SecondObjectStart, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        QTest::newRow("the totals without the end")
            << QList<Run>{{Passed.left(Passed.indexOf("*********", 10)), LeakCheckCrash, 134}, {Passed, {}, 0}} << 134
            << 1;
        QTest::newRow("no test report") << QList<Run>{{{}, LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        QTest::newRow("a leak report") << QList<Run>{{Passed, LeakReport, 23}, {Passed, {}, 0}} << 23 << 1;
        QTest::newRow("a leak report and the leak check crashed")
            << QList<Run>{{Passed, LeakReport + LeakCheckCrash, 23}, {Passed, {}, 0}} << 23 << 1;
        QTest::newRow("a memory error at the exit, then the leak check crashed")
            << QList<Run>{{Passed, MemoryError + LeakCheckCrash, 134}, {Passed, {}, 0}} << 134 << 1;
        QTest::newRow("undefined behaviour at the exit, then the leak check crashed")
            << QList<Run>{{Passed, UndefinedBehaviour + LeakCheckCrash, 1}, {Passed, {}, 0}} << 1 << 1;
        QTest::newRow("a crash at the exit without the leak check's")
            << QList<Run>{{Passed, {}, 139}, {Passed, {}, 0}} << 139 << 1;
        // An exit status of 0 that the report contradicts.
        QTest::newRow("ended early with 0") << QList<Run>{{Start, {}, 0}} << 1 << 1;
        QTest::newRow("no report, with 0") << QList<Run>{{{}, {}, 0}} << 1 << 1;
        QTest::newRow("a failed case, with 0") << QList<Run>{{Failed, {}, 0}} << 1 << 1;
        QTest::newRow("a second test object failed, with 0") << QList<Run>{{Passed + Failed, {}, 0}} << 1 << 1;
        QTest::newRow("a sanitizer report, with 0") << QList<Run>{{Passed, MemoryError, 0}} << 1 << 1;
    }
    void verdict()
    {
        QFETCH(QList<Run>, runs);
        QFETCH(int, status);
        QFETCH(int, started);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("tst_Fake"));
        QVERIFY(ArchiveFixture::writeFile(program, FakeProgram));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("count")), "0\n"));
        QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("last")), QByteArray::number(runs.size())));
        for (int i = 0; i < runs.size(); ++i) {
            const QString n = QString::number(i + 1);
            QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("out") + n), runs.at(i).out));
            QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("err") + n), runs.at(i).err));
            QVERIFY(ArchiveFixture::writeFile(dir.filePath(QStringLiteral("status") + n),
                                              QByteArray::number(runs.at(i).status)));
        }

        QProcess runner;
        runner.setProcessChannelMode(QProcess::MergedChannels);
        runner.start(QStringLiteral(CORVANE_RUN_TEST), {program});
        QVERIFY2(runner.waitForStarted(), qPrintable(runner.errorString()));
        if (!runner.waitForFinished(60000)) {
            runner.kill();
            runner.waitForFinished();
            QFAIL("the runner did not finish");
        }
        const QByteArray output = runner.readAll();
        QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
        QCOMPARE(runner.exitCode(), status);
        QFile count(dir.filePath(QStringLiteral("count")));
        QVERIFY(count.open(QIODevice::ReadOnly));
        QCOMPARE(count.readAll().trimmed().toInt(), started);
        // Every run's report is shown.
        for (int i = 0; i < started; ++i)
            QVERIFY2(output.contains(runs.at(qMin(i, runs.size() - 1)).out), output.constData());
    }
};

QTEST_GUILESS_MAIN(tst_RunTest)
#include "tst_RunTest.moc"
