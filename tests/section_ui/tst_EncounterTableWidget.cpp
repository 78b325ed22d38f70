/*
 * Checks the checkable box that edits one encounter table: a rate, ten probabilities and ten ids.
 * Values go in through the setters or through single spin boxes and come back through the getters
 * and the text and colour of the labels. The probabilities draw on two separate budgets of 64
 * points, the first six rows on the normal one and the last four on the special one. Child widgets
 * are looked up by object name, so those names are part of what the tests rely on.
 */
#include "section_ui/EncounterTableWidget.h"

#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {
// Pads a list to ten entries with `rest`, so a test names just the leading rows it cares about. A
// list that already has ten or more comes back unchanged.
QList<int> tenOf(const QList<int> &first, int rest = 0)
{
    QList<int> values = first;
    while (values.size() < 10)
        values.append(rest);
    return values;
}
} // namespace

class tst_EncounterTableWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<EncounterTableWidget> m_box;

    QLabel *label(const char *name) const { return m_box->findChild<QLabel *>(QLatin1String(name)); }
    QSpinBox *spin(const QString &name) const { return m_box->findChild<QSpinBox *>(name); }
    // Reads the colour from the palette by group, because a label draws with the Disabled group
    // while its box is unchecked and with Active or Inactive otherwise.
    static QColor shownColor(const QLabel *label, QPalette::ColorGroup group = QPalette::Active)
    {
        return label->palette().color(group, QPalette::WindowText);
    }

private slots:
    void init() { m_box = std::make_unique<EncounterTableWidget>(QStringLiteral("Rencontres 1")); }
    void cleanup() { m_box.reset(); }

    void newBox()
    {
        QVERIFY(m_box->isCheckable());
        QVERIFY(m_box->isChecked());
        QCOMPARE(m_box->title(), QStringLiteral("Rencontres 1"));
        QCOMPARE(m_box->rate(), 255);
        // The slider runs against the rate: its position is 255 - rate, so rate 255 is its left
        // end and reads 0%.
        QCOMPARE(m_box->findChild<QSlider *>(QStringLiteral("rateSlider"))->value(), 0);
        QCOMPARE(m_box->probas(), tenOf({}));
        QCOMPARE(m_box->ids(), tenOf({}));
        QCOMPARE(label("percentLabel")->text(), QStringLiteral("Fréquence des combats : 0% (255/255)"));
        QCOMPARE(label("normalProbaCountLabel")->text(), QStringLiteral("Points de probabilité restants : 64"));
        QCOMPARE(label("specialProbaCountLabel")->text(), QStringLiteral("Points de probabilité restants : 64"));
        // An untouched normal budget is grey because its 64 points are still to be spent. The
        // special one is green at once, since spending none of it is allowed.
        QCOMPARE(shownColor(label("normalProbaCountLabel")), QColor(QStringLiteral("grey")));
        QCOMPARE(shownColor(label("specialProbaCountLabel")), QColor(QStringLiteral("green")));
        // With the default AutoText a QLabel guesses whether its text is rich text; PlainText
        // rules that out.
        for (const char *name : {"percentLabel", "normalProbaCountLabel", "specialProbaCountLabel"})
            QCOMPARE(label(name)->textFormat(), Qt::PlainText);
    }

    // The rows fit (255 - rate) / 255 rounded up: 254 gives 1/255, about 0.4%, shown as 1%, and 2
    // gives 253/255, about 99.2%, shown as 100%. Rate 0 is a case of its own and shows an error
    // text in place of a number.
    void rateReadout_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("255") << 255 << QStringLiteral("Fréquence des combats : 0% (255/255)");
        QTest::newRow("254") << 254 << QStringLiteral("Fréquence des combats : 1% (254/255)");
        QTest::newRow("128") << 128 << QStringLiteral("Fréquence des combats : 50% (128/255)");
        QTest::newRow("3") << 3 << QStringLiteral("Fréquence des combats : 99% (3/255)");
        QTest::newRow("2") << 2 << QStringLiteral("Fréquence des combats : 100% (2/255)");
        QTest::newRow("1") << 1 << QStringLiteral("Fréquence des combats : 100% (1/255)");
        QTest::newRow("0 has no percentage") << 0 << QStringLiteral("Fréquence des combats : erreur (0/255)");
    }
    void rateReadout()
    {
        QFETCH(int, rate);
        QFETCH(QString, text);
        m_box->setRate(rate);
        QCOMPARE(m_box->rate(), rate);
        QCOMPARE(m_box->findChild<QSlider *>(QStringLiteral("rateSlider"))->value(), 255 - rate);
        QCOMPARE(label("percentLabel")->text(), text);
    }

    // The number is 64 minus the sum of the rows. Five times 10 plus 14 leaves 0, and 20 + 20 + 20
    // + 10 = 70 leaves -6. Normal is green at exactly 0, grey above and red below; special is
    // green from 0 up and red below.
    void probaCount_data()
    {
        QTest::addColumn<QList<int>>("probas");
        QTest::addColumn<int>("normal");
        QTest::addColumn<QString>("normalColor");
        QTest::addColumn<int>("special");
        QTest::addColumn<QString>("specialColor");
        QTest::newRow("normal spent exactly") << QList<int>{10, 10, 10, 10, 10, 14} << 0 << "green" << 64 << "green";
        QTest::newRow("normal left over") << QList<int>{10, 10, 10, 10, 10, 10} << 4 << "grey" << 64 << "green";
        QTest::newRow("normal overspent") << QList<int>{20, 20, 20, 10, 0, 0} << -6 << "red" << 64 << "green";
        QTest::newRow("special spent exactly")
            << QList<int>{0, 0, 0, 0, 0, 0, 32, 32, 0, 0} << 64 << "grey" << 0 << "green";
        QTest::newRow("special overspent") << QList<int>{0, 0, 0, 0, 0, 0, 40, 30, 0, 0} << 64 << "grey" << -6 << "red";
        // 63 is the highest value a row takes: 64 - 6 * 63 = -314 for the normal rows and 64 - 4 *
        // 63 = -188 for the special ones.
        QTest::newRow("everything at the top")
            << QList<int>{63, 63, 63, 63, 63, 63, 63, 63, 63, 63} << -314 << "red" << -188 << "red";
    }
    void probaCount()
    {
        QFETCH(QList<int>, probas);
        QFETCH(int, normal);
        QFETCH(QString, normalColor);
        QFETCH(int, special);
        QFETCH(QString, specialColor);
        m_box->setProbas(tenOf(probas));
        const QString text = QStringLiteral("Points de probabilité restants : %1");
        QCOMPARE(label("normalProbaCountLabel")->text(), text.arg(normal));
        QCOMPARE(label("specialProbaCountLabel")->text(), text.arg(special));
        // Active and Inactive must agree, or the colour would change when the window loses the
        // focus.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(shownColor(label("normalProbaCountLabel"), group), QColor(normalColor));
            QCOMPARE(shownColor(label("specialProbaCountLabel"), group), QColor(specialColor));
        }
        // A greyed box shows the style's disabled text, not the read-out's colour.
        const QColor disabled = QLabel().palette().color(QPalette::Disabled, QPalette::WindowText);
        QCOMPARE(shownColor(label("normalProbaCountLabel"), QPalette::Disabled), disabled);
        // Overspending changes only the read-outs; the probabilities themselves are kept as they
        // were set.
        QCOMPARE(m_box->probas(), tenOf(probas));
    }

    void readOutsFollowTheirOwnValues()
    {
        m_box->setProbas(tenOf({10, 0, 0, 0, 0, 0, 20}));
        const QString normal = label("normalProbaCountLabel")->text();
        const QString percent = label("percentLabel")->text();

        // The names count from 0, so proba7 is the eighth row and belongs to the special budget:
        // 64 - 20 - 5 = 39. proba1 below is a normal row: 64 - 10 - 4 = 50.
        spin(QStringLiteral("proba7"))->setValue(5);
        QCOMPARE(label("normalProbaCountLabel")->text(), normal);
        QCOMPARE(label("specialProbaCountLabel")->text(), QStringLiteral("Points de probabilité restants : 39"));
        spin(QStringLiteral("proba1"))->setValue(4);
        QCOMPARE(label("normalProbaCountLabel")->text(), QStringLiteral("Points de probabilité restants : 50"));

        // Ids count towards no budget, so neither setting all ten nor editing one may move a
        // read-out.
        m_box->setIds(tenOf({}, 700));
        spin(QStringLiteral("id3"))->setValue(5);
        QCOMPARE(label("percentLabel")->text(), percent);
        QCOMPARE(label("specialProbaCountLabel")->text(), QStringLiteral("Points de probabilité restants : 39"));
        QCOMPARE(label("normalProbaCountLabel")->text(), QStringLiteral("Points de probabilité restants : 50"));
    }

    void valuesAreClampedAndKeptInRowOrder()
    {
        // Out-of-range input goes to the nearest limit and is not wrapped or refused: 0 to 63 for
        // a probability, 0 to 1023 for an id and 0 to 255 for the rate. 64 becomes 63 and -1
        // becomes 0.
        m_box->setProbas({0, 1, 2, 63, 64, -1, 7, 8, 9, 100});
        QCOMPARE(m_box->probas(), (QList<int>{0, 1, 2, 63, 63, 0, 7, 8, 9, 63}));
        m_box->setIds({1023, 1024, -5, 3, 4, 5, 6, 7, 8, 9});
        QCOMPARE(m_box->ids(), (QList<int>{1023, 1023, 0, 3, 4, 5, 6, 7, 8, 9}));
        m_box->setRate(300);
        QCOMPARE(m_box->rate(), 255);
        m_box->setRate(-4);
        QCOMPARE(m_box->rate(), 0);
    }

    void shortAndLongListsReadOnlyWhatIsThere()
    {
        m_box->setProbas(tenOf({}, 5));
        m_box->setIds(tenOf({}, 50));
        // A short list sets the rows it has and leaves the others alone, so 5 stays in rows 2 to
        // 9. An empty list changes nothing.
        m_box->setProbas({1, 2});
        m_box->setIds({});
        QCOMPARE(m_box->probas(), (QList<int>{1, 2, 5, 5, 5, 5, 5, 5, 5, 5}));
        QCOMPARE(m_box->ids(), tenOf({}, 50));
        // Twelve entries are passed, and the last two have no row to go to.
        m_box->setIds(tenOf({}, 9) << 1000 << 1001);
        QCOMPARE(m_box->ids(), tenOf({}, 9));
    }

    void uncheckedBoxKeepsItsValues()
    {
        m_box->setRate(40);
        m_box->setProbas(tenOf({3, 4}));
        m_box->setChecked(false);
        // An unchecked QGroupBox disables its children. The getters must still return the values,
        // because a table that is switched off is stored with its numbers.
        QVERIFY(!m_box->findChild<QSlider *>(QStringLiteral("rateSlider"))->isEnabled());
        QVERIFY(!spin(QStringLiteral("proba0"))->isEnabled());
        QCOMPARE(m_box->rate(), 40);
        QCOMPARE(m_box->probas(), tenOf({3, 4}));
        m_box->setChecked(true);
        QVERIFY(spin(QStringLiteral("id9"))->isEnabled());
    }
};

QTEST_MAIN(tst_EncounterTableWidget)
#include "tst_EncounterTableWidget.moc"
