#pragma once

#include "model/Commande.h"

#include <QtGlobal>

// Where a jump opcode lands, as a byte position in its script: the arithmetic the script itself
// uses when it follows and fixes jumps (distances unsigned, no wrap to 16 bits), so that what a
// description shows is where the script really goes. Missing bytes of a short opcode count as 0.
// An opcode that is no jump gives its own position.
inline qint64 jumpTarget(const Commande &c)
{
    Commande::JumpForm form;
    if (!Commande::jumpForm(c.getOpcode(), form))
        return c.getPos();
    qint64 distance = c.param(form.field);
    if (form.width == 2)
        distance |= qint64(c.param(form.field + 1)) << 8;
    return form.backward ? qint64(c.getPos()) - distance : qint64(c.getPos()) + form.base + distance;
}
