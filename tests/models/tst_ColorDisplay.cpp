#include "models/ColorDisplay.h"
#include "support/ModalAnswerer.h"

#include <QColorDialog>
#include <QTest>

class tst_ColorDisplay : public QObject
{
    Q_OBJECT
private slots:
    void swatchAt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("swatch");
        QTest::newRow("first") << 3 << 10 << 0;
        QTest::newRow("last column") << 100 << 10 << 9;
        QTest::newRow("eleven colours, last column") << 100 << 11 << 10;
        QTest::newRow("just left of the strip") << -5 << 10 << 0;
        QTest::newRow("far left of the strip") << -10 << 10 << -1;
        QTest::newRow("empty list") << 5 << 0 << -1;
    }
    void swatchAt()
    {
        QFETCH(int, x);
        QFETCH(int, count);
        QFETCH(int, swatch);
        QCOMPARE(ColorDisplay::swatchAt(x, count), swatch);
    }

    void choosesAColour_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void choosesAColour()
    {
        QFETCH(bool, accept);
        ColorDisplay strip;
        QCOMPARE(strip.size(), QSize(101, 11));
        QList<QRgb> colors(10, qRgba(10, 20, 30, 40));
        strip.setColors(colors);
        QColor initial;
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<QColorDialog *>(w);
            initial = dialog->currentColor();
            dialog->setCurrentColor(QColor(200, 100, 50));
            accept ? dialog->accept() : dialog->reject();
        });
        QTest::mouseRelease(&strip, Qt::RightButton, Qt::NoModifier, QPoint(45, 5));
        QCOMPARE(initial, QColor(10, 20, 30));
        QCOMPARE(strip.colors().at(4), accept ? qRgb(200, 100, 50) : qRgba(10, 20, 30, 40));
        QCOMPARE(colors.at(4), qRgba(10, 20, 30, 40)); // the caller's list is its own
    }

    void releaseOutsideIgnored()
    {
        ColorDisplay strip;
        ModalAnswerer answer([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); // no colours
        strip.setColors({qRgb(1, 1, 1)});
        QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(-30, 5));
        QCOMPARE(answer.count(), 0);
        strip.repaint(); // an empty or short list paints without a fault
    }
};

QTEST_MAIN(tst_ColorDisplay)
#include "tst_ColorDisplay.moc"
