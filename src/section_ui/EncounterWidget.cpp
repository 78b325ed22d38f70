/*
 * Moves two encounter tables between the section data and a pair of identical boxes. The
 * constructor fills the boxes through fillTable, which splits each 16-bit battle word into a
 * probability and an id; accept goes the other way through saveTable, which packs them again. Both
 * directions use one flat list of ten, normal battles first, so their order must stay the same.
 * Until accept runs, edits exist in the widgets alone.
 */
#include "section_ui/EncounterWidget.h"

#include "model/EncounterData.h"
#include "section_ui/EncounterTableWidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace {
constexpr int NormalCount = 6;
constexpr int SpecialCount = 4;
// The loops below index both arrays up to these counts, so a change in the size of either array
// must stop the build here.
static_assert(NormalCount == sizeof(EncounterTable::normalBattles) / sizeof(quint16) &&
                  SpecialCount == sizeof(EncounterTable::specialBattles) / sizeof(quint16),
              "the counts name the table's two arrays");
} // namespace

EncounterWidget::EncounterWidget(EncounterData *data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), data(data)
{
    setWindowTitle(tr("Rencontres aléatoires"));

    tableWidget1 = new EncounterTableWidget(tr("Rencontres 1"), this);
    tableWidget2 = new EncounterTableWidget(tr("Rencontres 2"), this);

    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *note = new QLabel(
        tr("<b>Les rencontres :</b> Il y a deux groupes de rencontres aléatoires indépendants, par défaut c'est le "
           "groupe 1 qui est actif, mais la commande BTLTB (dans les scripts) permet de passer au groupe "
           "2.<br/><b>Fréquence des combats :</b> Plus le pourcentage est élevé, plus les combats seront fréquents."),
        this);
    note->setTextFormat(Qt::RichText);
    note->setWordWrap(true);

    auto *noteLayout = new QHBoxLayout;
    noteLayout->addWidget(icon);
    noteLayout->addWidget(note, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(tableWidget1, 0, 0);
    layout->addWidget(tableWidget2, 0, 1);
    layout->addLayout(noteLayout, 1, 0, 1, 2, Qt::AlignTop);
    layout->addWidget(buttons, 2, 0, 1, 2, Qt::AlignRight);

    fillTable(tableWidget1, *data->table(0));
    fillTable(tableWidget2, *data->table(1));

    connect(buttons, &QDialogButtonBox::accepted, this, &EncounterWidget::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &EncounterWidget::reject);
}

EncounterWidget::~EncounterWidget() = default;

void EncounterWidget::fillTable(EncounterTableWidget *box, const EncounterTable &table)
{
    // Bit 0 of the flags is the check mark. Unchecking a group box disables its children but keeps
    // their values, so an inactive table is still shown and saved in full.
    box->setChecked(table.flags & 1);
    box->setRate(table.rate);
    QList<int> probas;
    QList<int> ids;
    // The normal battles first, then the special ones, each array walked within its own bounds.
    const auto add = [&](quint16 word) {
        probas.append(EncounterTable::probability(word));
        ids.append(EncounterTable::battleID(word));
    };
    for (int k = 0; k < NormalCount; ++k)
        add(table.normalBattles[k]);
    for (int k = 0; k < SpecialCount; ++k)
        add(table.specialBattles[k]);
    box->setProbas(probas);
    box->setIds(ids);
}

EncounterTable EncounterWidget::saveTable(EncounterTableWidget *box, EncounterTable table)
{
    // The mask 0xFE keeps the upper seven bits of the flags: 0x06 with the box checked becomes
    // 0x07.
    table.flags = quint8((table.flags & 0xFE) | (box->isChecked() ? 1 : 0));
    table.rate = quint8(box->rate());
    const QList<int> probas = box->probas();
    const QList<int> ids = box->ids();
    // The same order back, one loop over each array.
    const auto word = [&](int k) { return quint16(probas.at(k) << 10 | ids.at(k)); };
    // The probability goes into the upper six bits and the id into the lower ten: probability 5
    // and id 300 give 5 * 1024 + 300 = 5420. The ranges of the spin boxes keep the two parts from
    // overlapping.
    for (int k = 0; k < NormalCount; ++k)
        table.normalBattles[k] = word(k);
    // The special battles start at index 6 of the flat list, right after the normal ones.
    for (int k = 0; k < SpecialCount; ++k)
        table.specialBattles[k] = word(NormalCount + k);
    return table;
}

void EncounterWidget::accept()
{
    // Each save starts from the table now in the section, so what the box does not show is carried
    // over from there.
    data->setTable(0, saveTable(tableWidget1, *data->table(0)));
    data->setTable(1, saveTable(tableWidget2, *data->table(1)));
    QDialog::accept();
}
