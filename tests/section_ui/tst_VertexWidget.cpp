/*
 * Checks that a VertexWidget gives back the vertex it was given although two of its boxes are
 * crossed: ySpin shows z and zSpin shows y. The tests reach the boxes by object name through
 * spin() and judge the result with compare(). Each test builds its own widget, so no state passes
 * between them.
 */
#include "model/MiscInfoData.h"
#include "section_ui/VertexWidget.h"

#include <QLabel>
#include <QSpinBox>
#include <QtTest>

namespace {
Vertex vertex(qint16 x, qint16 y, qint16 z)
{
    Vertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
} // namespace

Q_DECLARE_METATYPE(Vertex)

class tst_VertexWidget : public QObject
{
    Q_OBJECT

    static QSpinBox *spin(const VertexWidget &w, const char *name)
    {
        return w.findChild<QSpinBox *>(QLatin1String(name));
    }
    // A QCOMPARE that fails in here returns from this helper alone; the calling test is marked as
    // failed but runs on.
    static void compare(const Vertex &a, const Vertex &b)
    {
        QCOMPARE(a.x, b.x);
        QCOMPARE(a.y, b.y);
        QCOMPARE(a.z, b.z);
    }

private slots:
    void newEditorReadsZeros()
    {
        VertexWidget w;
        compare(w.values(), Vertex());
        QStringList labels;
        for (const QLabel *label : w.findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels, (QStringList{"X", "Y", "Z"}));
    }

    void showsYAndZCrossed_data()
    {
        QTest::addColumn<Vertex>("stored");
        QTest::newRow("10 20 30") << vertex(10, 20, 30);
        QTest::newRow("the ends") << vertex(-32768, 32767, -32768);
        QTest::newRow("0x8000 is negative") << vertex(qint16(quint16(0x8000)), 0, 1);
    }
    void showsYAndZCrossed()
    {
        QFETCH(Vertex, stored);
        VertexWidget w;
        w.setValues(stored);
        QCOMPARE(spin(w, "xSpin")->value(), int(stored.x));
        QCOMPARE(spin(w, "ySpin")->value(), int(stored.z));
        QCOMPARE(spin(w, "zSpin")->value(), int(stored.y));
        compare(w.values(), stored);
        w.setValues(w.values());
        compare(w.values(), stored);
    }

    void eachBoxEditsItsOwnCoordinate()
    {
        VertexWidget w;
        w.setValues(vertex(10, 20, 30));
        spin(w, "ySpin")->setValue(-7);
        compare(w.values(), vertex(10, 20, -7));
        spin(w, "zSpin")->setValue(8);
        compare(w.values(), vertex(10, 8, -7));
        // A spin box clamps a value to its range, so 40000 becomes 32767, the largest qint16,
        // instead of wrapping round to -25536.
        spin(w, "xSpin")->setValue(40000);
        compare(w.values(), vertex(32767, 8, -7));
    }
};

QTEST_MAIN(tst_VertexWidget)
#include "tst_VertexWidget.moc"
