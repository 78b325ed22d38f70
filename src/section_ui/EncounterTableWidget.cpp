/*
 * Edits one table of ten battles and a rate, and keeps the read-outs in step with what the widgets
 * hold. The constructor builds the battle rows in one loop, then connects the slider and the
 * probability boxes to the two slots that recompute the labels. The setters write into the
 * widgets, so a changed rate or probability reaches those slots through valueChanged, and the
 * getters read the widgets back. Row order ties the lists together: indices 0 to 5 are the normal
 * battles, 6 to 9 the special ones.
 */
#include "section_ui/EncounterTableWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int BattleCount = 10;
constexpr int NormalCount = 6;
constexpr int ProbaBudget = 64;

// Values beyond the last box are ignored. A box clamps what it is given to its own range: an id of
// 2000 would become 1023.
void setSpinValues(const QList<QSpinBox *> &boxes, const QList<int> &values)
{
    const int count = int(qMin(boxes.size(), values.size()));
    for (int k = 0; k < count; ++k)
        boxes.at(k)->setValue(values.at(k));
}

QList<int> spinValues(const QList<QSpinBox *> &boxes)
{
    QList<int> values;
    values.reserve(boxes.size());
    for (const QSpinBox *box : boxes)
        values.append(box->value());
    return values;
}

// The colour of a read-out shows in the active and inactive groups only: a disabled box keeps the
// style's disabled text.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setBrush(QPalette::Active, QPalette::WindowText, QBrush(color));
    palette.setBrush(QPalette::Inactive, QPalette::WindowText, QBrush(color));
    label->setPalette(palette);
}
} // namespace

EncounterTableWidget::EncounterTableWidget(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    setCheckable(true);

    // Created without a parent: the group box adopts the slider once rateLayout is added to the
    // grid installed on it.
    rateSlider = new QSlider(Qt::Horizontal);
    percentLabel = new QLabel(this);
    normalProbaCountLabel = new QLabel(this);
    specialProbaCountLabel = new QLabel(this);
    for (QLabel *label : {percentLabel, normalProbaCountLabel, specialProbaCountLabel})
        label->setTextFormat(Qt::PlainText);
    rateSlider->setObjectName(QStringLiteral("rateSlider"));
    percentLabel->setObjectName(QStringLiteral("percentLabel"));
    normalProbaCountLabel->setObjectName(QStringLiteral("normalProbaCountLabel"));
    specialProbaCountLabel->setObjectName(QStringLiteral("specialProbaCountLabel"));
    rateSlider->setRange(0, 255);

    auto *rateLayout = new QVBoxLayout;
    rateLayout->addWidget(percentLabel);
    rateLayout->addWidget(rateSlider);

    auto *grid = new QGridLayout(this);
    grid->addLayout(rateLayout, 0, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("ID Combat"), this), 1, 1);
    grid->addWidget(new QLabel(tr("Probabilité"), this), 1, 2);

    const QStringList specialNames{tr("Attaque par l'arrière 1"), tr("Attaque par l'arrière 2"), tr("Attaque de côté"),
                                   tr("Attaque des deux côtés")};
    int row = 2;
    for (int k = 0; k < BattleCount; ++k) {
        const QString name = k < NormalCount ? tr("Combat %1").arg(k + 1) : specialNames.at(k - NormalCount);
        grid->addWidget(new QLabel(name, this), row, 0);

        auto *idSpin = new QSpinBox(this);
        idSpin->setRange(0, 1023);
        idSpin->setObjectName(QStringLiteral("id%1").arg(k));
        idSpinBoxes.append(idSpin);
        grid->addWidget(idSpin, row, 1);

        auto *probaSpin = new QSpinBox(this);
        // Six bits for a probability and ten for an id (0 to 1023) together fill one 16-bit word.
        probaSpin->setRange(0, 63);
        probaSpin->setObjectName(QStringLiteral("proba%1").arg(k));
        probaSpinBoxes.append(probaSpin);
        grid->addWidget(probaSpin, row, 2);

        ++row;
        // The six normal battles fill grid rows 2 to 7, so row 8 takes their read-out; the special
        // battles go on in rows 9 to 12, with their own read-out in row 13.
        if (row == 8) {
            grid->addWidget(normalProbaCountLabel, 8, 0, 1, 3);
            row = 9;
        } else if (row == 13) {
            grid->addWidget(specialProbaCountLabel, 13, 0, 1, 3);
        }
    }

    // Connected after the loop because changeProbaCount reads ten boxes by index: run earlier, it
    // would reach past the end of the list.
    connect(rateSlider, &QSlider::valueChanged, this, &EncounterTableWidget::changePercent);
    for (QSpinBox *probaSpin : std::as_const(probaSpinBoxes))
        connect(probaSpin, &QSpinBox::valueChanged, this, &EncounterTableWidget::changeProbaCount);

    // Nothing has emitted a change since the connections were made, so the labels get their first
    // text here. The slider starts at 0, which is rate 255 and reads 0%.
    changePercent();
    changeProbaCount();
}

EncounterTableWidget::~EncounterTableWidget() = default;

void EncounterTableWidget::setRate(int rate)
{
    rateSlider->setValue(255 - rate);
}

int EncounterTableWidget::rate() const
{
    return 255 - rateSlider->value();
}

void EncounterTableWidget::setProbas(const QList<int> &probas)
{
    setSpinValues(probaSpinBoxes, probas);
}

QList<int> EncounterTableWidget::probas() const
{
    return spinValues(probaSpinBoxes);
}

void EncounterTableWidget::setIds(const QList<int> &ids)
{
    setSpinValues(idSpinBoxes, ids);
}

QList<int> EncounterTableWidget::ids() const
{
    return spinValues(idSpinBoxes);
}

void EncounterTableWidget::changePercent()
{
    // The division drops the fraction: rate 64 gives 6400 / 255 = 25, shown as 75%. Rate 0 shows
    // an error word in place of a percentage.
    const int r = rate();
    const QString percent = r == 0 ? tr("erreur") : QStringLiteral("%1%").arg(100 - (r * 100) / 255);
    percentLabel->setText(tr("Fréquence des combats : %1 (%2/255)").arg(percent, QString::number(r)));
}

void EncounterTableWidget::changeProbaCount()
{
    // Each group has its own 64 points: six normal battles at 10 leave 4. Overspending is shown as
    // a negative number, not prevented.
    int normal = ProbaBudget;
    int special = ProbaBudget;
    for (int k = 0; k < BattleCount; ++k)
        (k < NormalCount ? normal : special) -= probaSpinBoxes.at(k)->value();

    setTextColor(normalProbaCountLabel, QColor(normal < 0    ? QStringLiteral("red")
                                               : normal == 0 ? QStringLiteral("green")
                                                             : QStringLiteral("grey")));
    normalProbaCountLabel->setText(tr("Points de probabilité restants : %1").arg(normal));

    // Unlike the normal group, points left over here are not greyed: zero and above are both
    // green.
    setTextColor(specialProbaCountLabel, QColor(special < 0 ? QStringLiteral("red") : QStringLiteral("green")));
    specialProbaCountLabel->setText(tr("Points de probabilité restants : %1").arg(special));
}
