#include "model/ScriptTree.h"

#include "model/Commande.h"
#include "model/Script.h"

#include <QImage>
#include <QPainter>

namespace {

// The byte position where the block of an if-opcode ends: the position its test jumps to when it
// fails. Counted as the script counts its jumps, without wrapping to 16 bits, so that a block
// ending past the end of the script stays open to the last line instead of closing at once.
int blockEnd(const Commande &c)
{
    Commande::JumpForm form;
    if (!Commande::jumpForm(c.getOpcode(), form))
        return c.getPos();
    int distance = c.param(form.field);
    if (form.width == 2)
        distance |= c.param(form.field + 1) << 8;
    return int(c.getPos()) + form.base + distance;
}

} // namespace

bool ScriptTreeRow::opensBlock(quint8 opcode)
{
    return (opcode >= 0x14 && opcode <= 0x19) || (opcode >= 0x30 && opcode <= 0x32) || opcode == 0xCB || opcode == 0xCC;
}

QColor ScriptTreeRow::classColor(quint8 opcode)
{
    if (opensBlock(opcode))
        return QColor(0, 102, 204);
    if (opcode >= 0x01 && opcode <= 0x07)
        return QColor(204, 102, 0);
    if (opcode >= 0x10 && opcode <= 0x13)
        return QColor(102, 204, 0);
    if (opcode == 0x00)
        return QColor(102, 102, 102);
    return QColor();
}

QList<ScriptTreeRow> Script::treeRows()
{
    unpack();
    QList<ScriptTreeRow> rows;
    rows.reserve(commandes.size());
    // The pending blocks, innermost last: where each ends and the row that opened it.
    QList<int> ends;
    QList<int> openers;
    int pos = 0;
    for (int i = 0; i < commandes.size(); ++i) {
        Commande *c = commandes.at(i);
        // The descriptions of jumps name byte positions worked out from pos: set it first.
        c->setPos(quint16(pos));

        bool marked = false;
        // Only the innermost end is compared: overlapping blocks close together.
        while (!ends.isEmpty() && ends.last() <= pos) {
            if (ends.last() < pos)
                marked = true;
            ends.removeLast();
            openers.removeLast();
        }

        ScriptTreeRow row;
        row.commande = c;
        row.index = i;
        row.parent = openers.isEmpty() ? -1 : openers.last();
        row.pos = quint16(pos);
        row.text = c->toString();
        row.foreground = ScriptTreeRow::classColor(c->getOpcode());
        row.marked = marked;
        row.expanded = expandedItems.contains(c);
        if (ScriptTreeRow::opensBlock(c->getOpcode())) {
            ends.append(blockEnd(*c));
            openers.append(i);
        }
        rows.append(row);
        pos += c->size();
    }
    return rows;
}

QImage &Script::posNumber(int number, const QImage &digits, QImage &badge)
{
    if (badge.isNull())
        return badge;
    badge.fill(QColor(0, 0, 0, 0));
    // Right-aligned in four places; a fifth digit does not fit and is left out.
    const QString text = QStringLiteral("%1").arg(number, 4);
    QPainter painter(&badge);
    for (int j = 0; j < 4; ++j) {
        const QChar ch = text.at(j);
        if (!ch.isDigit())
            continue;
        const int digit = ch.digitValue();
        painter.drawImage(
            QPoint(1 + 6 * j, 1), digits,
            QRect(ScriptTreeRow::digitWidth * digit, 0, ScriptTreeRow::digitWidth, ScriptTreeRow::digitHeight));
    }
    return badge;
}
