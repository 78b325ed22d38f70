// Showing one bank in the variable manager on a census of a million variable uses: the bank switch
// as the user makes it (its row in the bank list), beside the bare item updates it must make (the
// 256 nicknames and the marks of both columns, with the marks known in advance) and beside the
// membership test by scanning the census once per address. The goal is under 5 ms a switch; the
// figures and ratios are printed at the end.

#include "app/VarManager.h"
#include "data/Var.h"
#include "support/Ratios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const int CensusSize = 1000000;

// Uses as the scripts make them: most in a few hundred variables of banks 1 to 3 and 11 to 15, the
// same ones again and again, some pairs with bank 0.
const QList<int> &census()
{
    static QList<int> uses;
    if (uses.isEmpty()) {
        QRandomGenerator random(11);
        const int banks[] = {0, 1, 1, 2, 2, 3, 11, 12, 13, 15};
        QList<int> variables;
        for (int i = 0; i < 600; ++i)
            variables << ((int(random.bounded(256)) << 4) | banks[random.bounded(10)]);
        uses.reserve(CensusSize);
        for (int i = 0; i < CensusSize; ++i)
            uses << variables.at(int(random.bounded(int(variables.size()))));
    }
    return uses;
}

void nicknames()
{
    QMap<quint16, QString> names;
    for (int bank = 1; bank <= 15; bank += 2)
        for (int address = 0; address < 256; address += 3)
            names.insert(Var::key(quint8(bank), quint8(address)), QStringLiteral("$Name%1_%2").arg(bank).arg(address));
    Var::names = names;
}

void BM_ChangeBank(benchmark::State &state)
{
    VarManager manager;
    manager.setUsedVars(census());
    auto *banks = manager.findChild<QListWidget *>(QStringLiteral("list1"));
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 15;
        banks->setCurrentRow(row);
    }
}

// The updates alone: the same list, the same texts and brushes, the marks read from a table.
void BM_RowUpdates(benchmark::State &state)
{
    QTreeWidget list;
    list.setColumnCount(2);
    list.setSortingEnabled(true);
    std::vector<QTreeWidgetItem *> items;
    for (int address = 0; address < 256; ++address) {
        items.push_back(new QTreeWidgetItem(QStringList() << QStringLiteral("%1").arg(address, 3) << QString()));
        list.addTopLevelItem(items.back());
    }
    list.sortByColumn(0, Qt::AscendingOrder);
    std::vector<bool> marks(4096);
    for (const int key : census())
        if (key >= 0 && key < 4096)
            marks[size_t(key)] = true;
    const QBrush mark(QColor(255, 229, 153));
    int bank = 0;
    for (auto _ : state) {
        bank = bank % 15 + 1;
        const QSignalBlocker blocker(&list);
        for (int address = 0; address < 256; ++address) {
            QTreeWidgetItem *item = items[size_t(address)];
            item->setText(1, Var::names.value(Var::key(quint8(bank), quint8(address))));
            const QBrush brush = marks[size_t((address << 4) | bank)] ? mark : QBrush();
            item->setBackground(0, brush);
            item->setBackground(1, brush);
        }
    }
}

// The membership test alone, done by scanning the census for each address.
void BM_ScanPerAddress(benchmark::State &state)
{
    const QList<int> &uses = census();
    int bank = 0;
    for (auto _ : state) {
        bank = bank % 15 + 1;
        int used = 0;
        for (int address = 0; address < 256; ++address)
            used += uses.contains((address << 4) | bank) ? 1 : 0;
        benchmark::DoNotOptimize(used);
    }
}

} // namespace

BENCHMARK(BM_ChangeBank)->Apply(Ratios::repeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowUpdates)->Apply(Ratios::repeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanPerAddress)->Apply(Ratios::repeat)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    Ratios::offscreenUnlessChosen();
    QApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    nicknames();
    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double change = reporter.times["BM_ChangeBank"];
    const double updates = reporter.times["BM_RowUpdates"];
    const double scan = reporter.times["BM_ScanPerAddress"];
    if (change > 0 && updates > 0)
        std::printf("bank switch on a census of %d uses: %.3f ms (fastest run; slowest %.2fx) - goal under 5 ms; %.2fx "
                    "the bare item updates (%.3f ms)",
                    CensusSize, change, reporter.spreads["BM_ChangeBank"], change / updates, updates);
    if (scan > 0)
        std::printf("; scanning the census per address alone takes %.1f ms", scan);
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
