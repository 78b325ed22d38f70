// Reads arbitrary bytes as a script and a script group, describes every opcode, then runs edits
// chosen by the input's first bytes. After every edit the script must read back as the same
// opcodes, and a refused edit must leave it as it was.
#include "model/Commande.h"
#include "model/GrpScript.h"
#include "model/Script.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <cstdlib>

namespace {

// Parses the script's own bytes into a second script and compares the two opcode by opcode, so an
// edit that leaves opcodes running into each other shows up as a different count or different
// bytes. The length is held to 65535 bytes first.
void checkReadsBack(const Script &script)
{
    const QByteArray bytes = script.toByteArray();
    if (bytes.size() > 65535)
        abort();
    Script again(bytes);
    if (again.size() != script.size())
        abort();
    for (int i = 0; i < script.size(); ++i) {
        if (again.getCommande(quint16(i))->toByteArray() != script.getCommande(quint16(i))->toByteArray())
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const QByteArray control(reinterpret_cast<const char *>(data), 4);
    // The four control bytes stay out of the script. The rest is copied, cut to 65536 bytes.
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 4, int(qMin<size_t>(size - 4, 1 << 16)));

    Script script(bytes);
    if (script.toByteArray() != bytes)
        abort();
    const int init = Script::initLength(bytes);
    // An empty script must give -1, any other a length from 1 to its own size.
    if (init > bytes.size() || (bytes.isEmpty() ? init != -1 : init < 1))
        abort();
    for (int i = 0; i < script.size(); ++i) {
        const Commande *c = script.getCommande(quint16(i));
        c->toString();
        c->jumpPos();
        c->searchAllVars();
        // The arguments run over 0 to 39 and 1 to 24 whatever the opcode's length: opcode 45 is
        // asked for subParam(5, 22).
        c->subParam(i % 40, 1 + i % 24);
    }

    GrpScript group(QStringLiteral("fuzz"));
    group.addScript(bytes, true);
    // Differing bytes are accepted when the group holds its first script as empty.
    if (group.toByteArray(0) != bytes && !group.getScript(0)->isEmpty())
        abort();
    group.getType();
    group.getScriptName(quint8(control.at(0)));
    QHash<quint8, quint8> states;
    group.getBgParams(states);
    qint16 z[2] = {0, 0}, x[2] = {0, 0}, y[2] = {0, 0};
    group.getBgMove(z, x, y);

    // A few edits with parts of the input as opcodes.
    for (int step = 0; step < 8 && script.size() > 0; ++step) {
        const QByteArray before = script.toByteArray();
        // An insert position may equal the size, which appends, while pick must name an existing
        // opcode. The loop ends once the script is empty, as pick is taken modulo its size.
        const int at = (quint8(control.at(1)) * (step + 1)) % (script.size() + 1);
        const int pick = (quint8(control.at(2)) + step) % script.size();
        const QByteArray piece = script.getCommande(quint16(pick))->toByteArray();
        Script::EditResult result = Script::EditOk;
        // The shift makes one byte give four edits, run twice: 4 gives 4, 2, 1, 0, so three
        // inserted at once, a move, a delete, a single insert.
        switch ((quint8(control.at(3)) >> (step % 4)) % 5) {
        case 0:
            result = script.insertCommande(at, piece);
            break;
        case 1:
            result = script.delCommande(quint16(pick));
            break;
        case 2:
            script.moveCommande(pick, step % 2 == 0, &result);
            break;
        case 3:
            result = script.setCommande(pick, piece + piece);
            break;
        default:
            result = script.insertCommandes(at, {piece, piece, piece});
            break;
        }
        if (result != Script::EditOk && script.toByteArray() != before)
            abort();
        checkReadsBack(script);
    }
    return 0;
}
