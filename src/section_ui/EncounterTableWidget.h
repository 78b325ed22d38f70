#pragma once

#include <QGroupBox>
#include <QList>

class QLabel;
class QSlider;
class QSpinBox;

// One random-encounter table in a checkable group box (checked: the table is active): the encounter
// rate on a slider, ten battles (six normal, two back attacks, a side attack and an attack from both
// sides) as a battle id and a probability each, and read-outs of the battle frequency and of the
// probability points left in each group. The values live in the widgets; the box keeps no copy.
class EncounterTableWidget : public QGroupBox
{
    Q_OBJECT
public:
    EncounterTableWidget(const QString &title, QWidget *parent = nullptr);
    ~EncounterTableWidget() override;

    // The slider runs backwards: its left end is rate 255, its right end rate 0.
    void setRate(int rate);
    int rate() const;
    // Ten values in battle-row order; a shorter list leaves the rows past its end as they are.
    void setProbas(const QList<int> &probas);
    QList<int> probas() const;
    void setIds(const QList<int> &ids);
    QList<int> ids() const;

public slots:
    void changePercent();
    void changeProbaCount();

private:
    QLabel *percentLabel;
    QLabel *normalProbaCountLabel;
    QLabel *specialProbaCountLabel;
    QSlider *rateSlider;
    QList<QSpinBox *> idSpinBoxes;
    QList<QSpinBox *> probaSpinBoxes;
};
