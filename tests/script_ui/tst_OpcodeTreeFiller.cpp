/*
 * Checks how OpcodeTreeFiller::fill() turns a Script into tree rows: nesting, text, command
 * number, colours, position badge and expansion. Scripts are written as hex strings, decoded by
 * hex(). Badges are compared pixel by pixel with digits from DigitStrip::draw(), and digitStrip()
 * ties that drawing to the image resource, so a mismatch there also puts the badge results in
 * doubt.
 */
#include "data/Data.h"
#include "data/Var.h"
#include "model/Script.h"
#include "model/ScriptTree.h"
#include "script_ui/OpcodeTreeFiller.h"
#include "support/DigitStrip.h"

#include <QTreeWidget>
#include <QtTest>

namespace {

QByteArray hex(const char *digits)
{
    // The spaces only group the digits by command for the reader; they are removed before
    // decoding.
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

// QIcon does not enlarge a pixmap to the size asked for, which is why badges() checks the size
// before the pixels.
QImage badgeOf(const QTreeWidgetItem *item)
{
    return item->icon(0).pixmap(ScriptTreeRow::badgeWidth, ScriptTreeRow::badgeHeight).toImage();
}

} // namespace

// The opcode tree built in a tree widget.
class tst_OpcodeTreeFiller : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Data::fillBuiltInLists();
        Var::get().clear();
        // When this variable names a file, the drawn strip is also saved there as a PNG, and a
        // failed save stops the run at once. Unset or empty, nothing is written.
        const QByteArray target = qgetenv("CORVANE_WRITE_DIGIT_STRIP");
        if (!target.isEmpty())
            QVERIFY(DigitStrip::draw().save(QString::fromLocal8Bit(target), "PNG"));
    }

    void digitStrip()
    {
        const QImage strip(QStringLiteral(":/images/chiffres.png"));
        QVERIFY(!strip.isNull());
        QCOMPARE(strip.size(), QSize(50, 9));
        const QImage drawn = DigitStrip::draw();
        // QImage treats images of different formats as unequal, so the resource is converted
        // before the comparison.
        const QImage shown = strip.convertToFormat(drawn.format());
        QCOMPARE(shown, drawn);
        // Grey strokes, near-black shade, transparent elsewhere; every cell holds a digit of its own.
        QList<QImage> cells;
        for (int d = 0; d < 10; ++d) {
            // The strip is ten cells of 5 pixels: digit 3, for example, covers columns 15 to 19.
            const QImage cell = shown.copy(5 * d, 0, 5, 9);
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const QRgb p = cell.pixel(x, y);
                    QVERIFY(qAlpha(p) == 0 || p == qRgb(119, 119, 119) || p == qRgb(8, 8, 8));
                }
            }
            QVERIFY(!cells.contains(cell));
            cells.append(cell);
        }
    }

    void lines()
    {
        // IFUB (jump 6) ending at 11, inside B: A and B nest under it, RET is marked.
        Script script(hex("14 00 00 00 00 06  6E 00 01  40 00 00  00"));
        QTreeWidget tree;
        tree.setColumnCount(2);
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"kept"}));
        OpcodeTreeFiller::fill(script, &tree);

        // The tree is not emptied; the script's lines follow what was there.
        QCOMPARE(tree.topLevelItemCount(), 3);
        QCOMPARE(tree.topLevelItem(0)->text(0), QString("kept"));
        QTreeWidgetItem *ifLine = tree.topLevelItem(1);
        QTreeWidgetItem *ret = tree.topLevelItem(2);
        // The IFUB fills bytes 0 to 5, A 6 to 8, B 9 to 11 and RET byte 12. The jump counts from
        // its own byte, 5 + 6 = 11, so B still starts within the block and RET does not.
        QCOMPARE(ifLine->childCount(), 2);
        QTreeWidgetItem *a = ifLine->child(0);
        QTreeWidgetItem *message = ifLine->child(1);

        // Listed in script order, nested lines included, so item i must show command i and carry i
        // in column 1.
        const QList<QTreeWidgetItem *> items{ifLine, a, message, ret};
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->type(), 0);
            QCOMPARE(items.at(i)->text(0), script.getCommande(quint16(i))->toString());
            QCOMPARE(items.at(i)->text(1), QString::number(i));
        }

        QCOMPARE(ifLine->foreground(0).color(), QColor(0, 102, 204));
        QCOMPARE(ifLine->foreground(0).style(), Qt::SolidPattern);
        QCOMPARE(ret->foreground(0).color(), QColor(102, 102, 102));
        // No class colour, no foreground data at all.
        QVERIFY(!a->data(0, Qt::ForegroundRole).isValid());
        QVERIFY(!message->data(0, Qt::ForegroundRole).isValid());

        QVERIFY(!ifLine->data(0, Qt::BackgroundRole).isValid());
        QVERIFY(!message->data(0, Qt::BackgroundRole).isValid());
        QCOMPARE(ret->background(0).color(), QColor(255, 204, 204));
        QCOMPARE(ret->background(0).style(), Qt::SolidPattern);
        // The mark colours column 0 alone; the number column keeps its default background.
        QVERIFY(!ret->data(1, Qt::BackgroundRole).isValid());
    }

    void badges()
    {
        Script script(hex("6E 00 01  6E 00 02  00"));
        QTreeWidget tree;
        OpcodeTreeFiller::fill(script, &tree);
        QCOMPARE(tree.topLevelItemCount(), 3);
        const QImage digits = DigitStrip::draw().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 3; ++i) {
            QImage expected(26, 11, QImage::Format_ARGB32_Premultiplied);
            // The three commands start at bytes 0, 3 and 6, and those positions are what the
            // badges show, not the command numbers.
            Script::posNumber(script.posOfCommande(i), digits, expected);
            const QImage shown = badgeOf(tree.topLevelItem(i));
            QCOMPARE(shown.size(), QSize(26, 11));
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        }
        // A 3 is drawn in the rightmost cell of the second line's badge.
        const QImage second = badgeOf(tree.topLevelItem(1)).convertToFormat(QImage::Format_ARGB32);
        // In the strip, digit 3 starts at x = 5 * 3 = 15.
        QCOMPARE(second.copy(19, 1, 5, 9), DigitStrip::draw().copy(15, 0, 5, 9));
    }

    void expandedLines()
    {
        Script script(hex("14 00 00 00 00 03  6E 00 01  14 00 00 00 00 03  6E 00 01  00"));
        // Commands count nested lines, rows here do not: command 2 is the second IFUB, which is
        // top-level row 1. The first IFUB is left out of the set and must stay collapsed.
        script.setExpandedItems({script.getCommande(2)});
        QTreeWidget tree;
        OpcodeTreeFiller::fill(script, &tree);
        QCOMPARE(tree.topLevelItemCount(), 3);
        QVERIFY(!tree.topLevelItem(0)->isExpanded());
        QVERIFY(tree.topLevelItem(1)->isExpanded());
    }

    void emptyScript()
    {
        Script script;
        QTreeWidget tree;
        OpcodeTreeFiller::fill(script, &tree);
        QCOMPARE(tree.topLevelItemCount(), 0);
        // A null tree has to be survivable with an empty script; there is no result to compare, so
        // returning is the check.
        OpcodeTreeFiller::fill(script, nullptr);
    }
};

QTEST_MAIN(tst_OpcodeTreeFiller)
#include "tst_OpcodeTreeFiller.moc"
