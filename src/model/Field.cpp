#include "model/Field.h"

#include "codec/FF7Text.h"
#include "codec/LZS.h"
#include "data/Data.h"
#include "data/FileRights.h"
#include "model/EncounterData.h"
#include "model/GrpScript.h"
#include "model/MiscInfoData.h"
#include "model/ModelLoaderData.h"
#include "model/Script.h"
#include "model/TextArea.h"
#include "model/TutData.h"
#include "model/WalkmeshData.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Where the script section starts in each decompressed container, behind the header (and, in a
// PC file, the section's u32 length).
constexpr int PcSection1 = 46;
constexpr int DatSection1 = 28;
constexpr int PcHeaderSize = 42;
constexpr int DatHeaderSize = 28;
constexpr qint64 MaxImportSize = 10000000;

// Little-endian reads; the caller has checked that the bytes are there.
quint16 readU16(const QByteArray &data, qint64 pos)
{
    return quint16(quint8(data.at(pos)) | quint8(data.at(pos + 1)) << 8);
}

quint32 readU32(const QByteArray &data, qint64 pos)
{
    return quint32(readU16(data, pos)) | quint32(readU16(data, pos + 2)) << 16;
}

void appendU16(QByteArray &data, quint16 value)
{
    data.append(char(value & 0xFF));
    data.append(char(value >> 8));
}

void appendU32(QByteArray &data, quint32 value)
{
    appendU16(data, quint16(value & 0xFFFF));
    appendU16(data, quint16(value >> 16));
}

// A fixed-width name field: Latin-1 up to the first NUL.
QString readName(const QByteArray &data, qint64 pos, int width)
{
    QByteArray bytes = data.mid(pos, width);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

QByteArray fixedLatin1(const QString &text, int width)
{
    QByteArray bytes = text.left(width).toLatin1();
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    return bytes;
}

// The stored form: u32 length, then the LZS data.
QByteArray storedForm(const QByteArray &container)
{
    const QByteArray lzs = LZS::compress(container);
    QByteArray stored;
    stored.reserve(lzs.size() + 4);
    appendU32(stored, quint32(lzs.size()));
    stored.append(lzs);
    return stored;
}

// True when the u32 at the start of a stored file gives the length of the rest.
bool storedLengthMatches(const QByteArray &fieldFile)
{
    return fieldFile.size() >= 4 && qint64(readU32(fieldFile, 0)) + 4 == fieldFile.size();
}

int clampLimit(qint64 limit)
{
    return int(qBound(qint64(0), limit, qint64(std::numeric_limits<int>::max())));
}

// End of the script section in a whole decompressed container, or -1 when the header does not say.
qint64 section1End(const QByteArray &data, bool dat)
{
    if (dat) {
        if (data.size() < DatHeaderSize)
            return -1;
        return qint64(readU32(data, 4)) - qint64(readU32(data, 0)) + DatHeaderSize;
    }
    if (data.size() < PcHeaderSize)
        return -1;
    return readU32(data, 10);
}

} // namespace

Field::Field() {}

Field::Field(const QString &name) : name(name) {}

Field::Field(quint32 position, const QString &name) : name(name), position(position) {}

Field::~Field()
{
    // The field on screen is published by pointer: nobody may read these lists once they are gone.
    Data::forgetCurrentTexts(&texts);
    if (modelLoader)
        Data::forgetCurrentModels(&modelLoader->hrcNames, &modelLoader->animNames);
    qDeleteAll(grpScripts);
    qDeleteAll(texts);
    delete encounter;
    delete tut;
    delete walkmesh;
    delete info;
    delete modelLoader;
}

void Field::setName(const QString &name)
{
    this->name = name;
    modified = true;
}

void Field::setPosition(quint32 position)
{
    if (this->position != 0)
        this->position = position;
}

void Field::setAuthor(const QString &author)
{
    this->author = author;
    modified = true;
}

void Field::setScale(quint16 scale)
{
    this->scale = scale;
    modified = true;
}

void Field::setSaved()
{
    if (encounter)
        encounter->setModified(false);
    if (tut)
        tut->setModified(false);
    if (walkmesh) {
        walkmesh->setWalkmeshModified(false);
        walkmesh->setCameraModified(false);
    }
    if (info)
        info->setModified(false);
    // The model list just written holds its models and animations in the lists' order.
    if (modelLoader)
        modelLoader->resetOrigins();
    textsWritten();
}

void Field::textsWritten()
{
    for (qsizetype i = 0; i < texts.size(); ++i)
        texts.at(i)->setStoredIndex(int(i));
}

EncounterData *Field::getEncounter()
{
    if (!encounter)
        encounter = new EncounterData();
    return encounter;
}

TutData *Field::getTut()
{
    if (!tut)
        tut = new TutData();
    return tut;
}

WalkmeshData *Field::getWalkmesh()
{
    if (!walkmesh)
        walkmesh = new WalkmeshData();
    return walkmesh;
}

MiscInfoData *Field::getInfo()
{
    if (!info)
        info = new MiscInfoData();
    return info;
}

ModelLoaderData *Field::getModelLoader()
{
    if (!modelLoader)
        modelLoader = new ModelLoaderData();
    return modelLoader;
}

int Field::getModelID(quint8 grpScriptID) const
{
    if (grpScripts.at(grpScriptID)->getTypeID() != 1)
        return -1;
    int modelID = 0;
    for (int i = 0; i < grpScriptID; ++i)
        if (grpScripts.at(i)->getTypeID() == 1)
            ++modelID;
    return modelID;
}

QString Field::getHrcName(int modelID)
{
    const ModelLoaderData *models = getModelLoader();
    if (modelID < 0 || modelID >= models->hrcNames.size())
        return QString();
    return models->hrcNames.at(modelID);
}

QString Field::getAName(int modelID, int animID)
{
    const ModelLoaderData *models = getModelLoader();
    if (modelID < 0 || modelID >= models->animNames.size())
        return QString();
    const QStringList &anims = models->animNames.at(modelID);
    if (animID < 0 || animID >= anims.size())
        return QString();
    return anims.at(animID);
}

void Field::insertGrpScript(int row)
{
    grpScripts.insert(row, new GrpScript());
    modified = true;
}

void Field::insertGrpScript(int row, GrpScript *source)
{
    GrpScript *copy = new GrpScript(source->getRealName());
    for (int i = 0; i < source->size(); ++i)
        copy->addScript(source->getScript(quint8(i))->toByteArray(), false);
    grpScripts.insert(row, copy);
    modified = true;
}

bool Field::moveGrpScript(int row, bool down)
{
    if (row >= grpScripts.size())
        return false;
    if (down) {
        if (row == grpScripts.size() - 1)
            return false;
        grpScripts.swapItemsAt(row, row + 1);
    } else {
        if (row == 0)
            return false;
        grpScripts.swapItemsAt(row, row - 1);
    }
    modified = true;
    return true;
}

void Field::removeGrpScript(int row)
{
    if (row < 0 || row >= grpScripts.size())
        return;
    grpScripts.removeAt(row);
    modified = true;
}

void Field::deleteGrpScript(int row)
{
    if (row < 0 || row >= grpScripts.size())
        return;
    delete grpScripts.takeAt(row);
    modified = true;
}

bool Field::insertText(int row)
{
    // Opcodes hold a text id in one byte: a reference to text 255 cannot move up.
    if (row <= 255 && listUsedTexts().contains(255))
        return false;
    texts.insert(row, new FF7Text(QByteArray()));
    for (GrpScript *group : std::as_const(grpScripts))
        group->shiftTextIds(row - 1, +1);
    modified = true;
    return true;
}

void Field::deleteText(int row)
{
    if (row < 0 || row >= texts.size())
        return;
    delete texts.takeAt(row);
    for (GrpScript *group : std::as_const(grpScripts))
        group->shiftTextIds(row, -1);
    modified = true;
}

void Field::shiftTutIds(int tutID, int steps)
{
    for (GrpScript *group : std::as_const(grpScripts))
        group->shiftTutIds(tutID, steps);
}

QSet<quint8> Field::listUsedTexts() const
{
    QSet<quint8> used;
    for (const GrpScript *group : grpScripts)
        group->listUsedTexts(used);
    return used;
}

QSet<quint8> Field::listUsedTuts() const
{
    QSet<quint8> used;
    for (const GrpScript *group : grpScripts)
        group->listUsedTuts(used);
    return used;
}

QList<int> Field::searchAllVars() const
{
    QList<int> vars;
    for (const GrpScript *group : grpScripts)
        vars.append(group->searchAllVars());
    return vars;
}

void Field::getBgParamAndBgMove(QHash<quint8, quint8> &paramStates, qint16 *z, qint16 *x, qint16 *y) const
{
    for (const GrpScript *group : grpScripts) {
        group->getBgParams(paramStates);
        if (z)
            group->getBgMove(z, x, y);
    }
}

template <class Search> bool Field::searchForward(int &grpScriptID, int &scriptID, int &commandeID, Search search) const
{
    if (grpScriptID < 0)
        grpScriptID = 0;
    while (grpScriptID < grpScripts.size()) {
        if (search(grpScripts.at(grpScriptID), scriptID, commandeID))
            return true;
        ++grpScriptID;
        scriptID = commandeID = 0;
    }
    return false;
}

template <class Search>
bool Field::searchBackward(int &grpScriptID, int &scriptID, int &commandeID, Search search) const
{
    if (grpScriptID >= grpScripts.size())
        grpScriptID = int(grpScripts.size()) - 1;
    while (grpScriptID >= 0) {
        if (search(grpScripts.at(grpScriptID), scriptID, commandeID))
            return true;
        if (--grpScriptID < 0)
            return false;
        const GrpScript *group = grpScripts.at(grpScriptID);
        scriptID = group->size() - 1;
        if (scriptID >= 0)
            commandeID = group->getScript(quint8(scriptID))->size() - 1;
    }
    return false;
}

bool Field::searchText(const QRegularExpression &text, int &grpScriptID, int &scriptID, int &commandeID)
{
    // The groups read the texts through the published list.
    Data::currentTexts = &texts;
    return searchForward(grpScriptID, scriptID, commandeID,
                         [&](const GrpScript *g, int &s, int &c) { return g->searchText(text, s, c); });
}

bool Field::searchTextP(const QRegularExpression &text, int &grpScriptID, int &scriptID, int &commandeID)
{
    Data::currentTexts = &texts;
    return searchBackward(grpScriptID, scriptID, commandeID,
                          [&](const GrpScript *g, int &s, int &c) { return g->searchTextP(text, s, c); });
}

bool Field::searchExec(quint8 group, quint8 script, int &grpScriptID, int &scriptID, int &commandeID) const
{
    return searchForward(grpScriptID, scriptID, commandeID,
                         [&](const GrpScript *g, int &s, int &c) { return g->searchExec(group, script, s, c); });
}

bool Field::searchExecP(quint8 group, quint8 script, int &grpScriptID, int &scriptID, int &commandeID) const
{
    return searchBackward(grpScriptID, scriptID, commandeID,
                          [&](const GrpScript *g, int &s, int &c) { return g->searchExecP(group, script, s, c); });
}

bool Field::searchVar(quint8 bank, quint8 address, int value, int &grpScriptID, int &scriptID, int &commandeID) const
{
    return searchForward(grpScriptID, scriptID, commandeID,
                         [&](const GrpScript *g, int &s, int &c) { return g->searchVar(bank, address, value, s, c); });
}

bool Field::searchVarP(quint8 bank, quint8 address, int value, int &grpScriptID, int &scriptID, int &commandeID) const
{
    return searchBackward(grpScriptID, scriptID, commandeID, [&](const GrpScript *g, int &s, int &c) {
        return g->searchVarP(bank, address, value, s, c);
    });
}

bool Field::searchOpcode(quint8 opcode, int &grpScriptID, int &scriptID, int &commandeID) const
{
    return searchForward(grpScriptID, scriptID, commandeID,
                         [&](const GrpScript *g, int &s, int &c) { return g->searchOpcode(opcode, s, c); });
}

bool Field::searchOpcodeP(quint8 opcode, int &grpScriptID, int &scriptID, int &commandeID) const
{
    return searchBackward(grpScriptID, scriptID, commandeID,
                          [&](const GrpScript *g, int &s, int &c) { return g->searchOpcodeP(opcode, s, c); });
}

void Field::close()
{
    qDeleteAll(grpScripts);
    grpScripts.clear();
    qDeleteAll(texts);
    texts.clear();
    author = QString();
    opened = false;
}

// ---------------------------------------------------------------------------------------------
// Script and text section

namespace {

// Where the parts of the script section at pos lie, all absolute in data and in 64 bits; false when
// the header does not fit: a section shorter than its header, or texts that start before the end
// of the script table or past the section. `end` is first clamped to the data.
struct Section1Layout
{
    qint64 textPos;
    qint64 pointerTable;
    qint64 scriptStart;
    int entityCount;
    int blockCount;
};

bool section1Layout(const QByteArray &data, int pos, qint64 &end, Section1Layout &layout)
{
    if (end < 0 || end > data.size())
        end = data.size();
    if (pos < 0 || end - pos < 32)
        return false;
    layout.textPos = pos + qint64(readU16(data, pos + 4));
    layout.entityCount = quint8(data.at(pos + 2));
    layout.blockCount = readU16(data, pos + 6);
    layout.pointerTable = pos + 32 + 8 * qint64(layout.entityCount) + 4 * qint64(layout.blockCount);
    layout.scriptStart = layout.pointerTable + 64 * qint64(layout.entityCount);
    return layout.textPos <= end && layout.textPos >= layout.scriptStart;
}

} // namespace

namespace {

// The text area of the script section at pos in data, as Field::sectionTexts reads it; -1 when a
// check fails (the texts read so far stay in `stored`).
qint8 readSectionTexts(const QByteArray &data, int pos, qint64 end, TextArea &stored)
{
    Section1Layout layout;
    if (!section1Layout(data, pos, end, layout))
        return -1;
    const qint64 textPos = layout.textPos;

    // The texts run up to the sound and tutorial blocks, or to the end of the section.
    qint64 textEnd = end;
    if (layout.blockCount != 0) {
        textEnd = pos + qint64(readU32(data, pos + 32 + 8 * qint64(layout.entityCount)));
        if (textEnd < textPos || textEnd > end)
            return -1;
    }
    return stored.read(data, textPos, textEnd) ? 0 : -1;
}

} // namespace

qint8 Field::sectionTexts(const QByteArray &data, int pos, qint64 end, QList<QByteArray> &texts, bool *runsToEnd)
{
    TextArea stored;
    const qint8 result = readSectionTexts(data, pos, end, stored);
    texts.append(stored.texts());
    if (runsToEnd)
        *runsToEnd = stored.runsToEnd();
    return result;
}

qint8 Field::openSection1(const QByteArray &data, int pos, qint64 end)
{
    // Every position below is absolute in data and computed in 64 bits; nothing is read outside
    // [pos, end).
    Section1Layout layout;
    if (!section1Layout(data, pos, end, layout))
        return -1;
    const qint64 textPos = layout.textPos;
    const int entityCount = layout.entityCount;
    const qint64 pointerTable = layout.pointerTable;

    author = readName(data, pos + 16, 8);
    scale = readU16(data, pos + 8);

    // Script pointers are relative to the section and must point inside it.
    const qint64 maxPointer = textPos - pos, lastByte = end - pos;
    auto pointer = [&](int entity, int slot) { return qint64(readU16(data, pointerTable + 64 * entity + 2 * slot)); };

    // Pointers that go back and forth could make every slot of every group copy and parse most of
    // the section again: together the scripts may hold no more bytes than the section.
    qint64 scriptBudget = lastByte;
    QList<bool> empty(entityCount, false);
    for (int i = 0; i < entityCount; ++i) {
        GrpScript *group = new GrpScript(readName(data, pos + 32 + 8 * i, 8));
        if (empty.at(i)) {
            for (int k = 0; k < 32; ++k)
                group->addScript();
            grpScripts.append(group);
            continue;
        }
        qint64 p[33];
        for (int k = 0; k < 32; ++k)
            p[k] = pointer(i, k);
        if (i == entityCount - 1) {
            p[32] = maxPointer;
        } else {
            int next = i + 1;
            while (next < entityCount && pointer(next, 0) <= p[31])
                ++next;
            p[32] = next < entityCount ? pointer(next, 0) : maxPointer;
            for (int e = i + 1; e < next; ++e)
                empty[e] = true;
        }
        for (qint64 value : p) {
            if (value > lastByte) {
                delete group;
                return -1;
            }
        }
        int accounted = 0;
        for (int k = 0; k < 32; ++k) {
            if (p[k + 1] > p[k]) {
                scriptBudget -= p[k + 1] - p[k];
                if (scriptBudget < 0) {
                    delete group;
                    return -1;
                }
                group->addScript(data.mid(pos + p[k], p[k + 1] - p[k]), true);
                for (; accounted < k; ++accounted)
                    group->addScript();
                accounted = k + 1;
            }
        }
        for (; accounted < 32; ++accounted)
            group->addScript();
        grpScripts.append(group);
    }

    QList<QByteArray> textBytes;
    const qint8 textsRead = sectionTexts(data, pos, end, textBytes);
    for (const QByteArray &bytes : std::as_const(textBytes)) {
        texts.append(new FF7Text(bytes));
        texts.last()->setStoredIndex(int(texts.size()) - 1);
    }
    if (textsRead != 0)
        return -1;

    opened = true;
    return 0;
}

QByteArray Field::saveSection1(const QByteArray &oldSection, const QByteArray *oldFollowing,
                               const QByteArray *newFollowing)
{
    lastError.clear();
    if (oldSection.size() < 32) {
        lastError = tr("La section des scripts est endommagée.");
        return QByteArray();
    }
    if (grpScripts.size() > 255) {
        lastError = tr("Trop de groupes de scripts (%1, au plus 255).").arg(grpScripts.size());
        return QByteArray();
    }
    const int groupCount = int(grpScripts.size());
    const bool newBlocks = tut && tut->isModified();
    const int oldBlockCount = readU16(oldSection, 6);
    const qint64 blockCount = newBlocks ? tut->size() : oldBlockCount;
    if (blockCount > 0xFFFF) {
        lastError = tr("Trop de sons et tutoriels.");
        return QByteArray();
    }

    // An empty slot repeats the previous pointer, so slot 0 cannot be stored empty when scripts of
    // its own group follow it (the reader would take them for slot 0's, or for part of the
    // previous group's last script), nor when no script precedes it and a later group has scripts
    // (the reader would hand that group's scripts to this one). It is then written as the RET it
    // stands for. Any other group of 32 empty slots reads back empty and is written so.
    QList<bool> hasScripts(groupCount, false);
    for (int g = 0; g < groupCount; ++g) {
        for (int slot = 0; slot < 32 && !hasScripts.at(g); ++slot)
            hasScripts[g] = !grpScripts.at(g)->toByteArray(quint8(slot)).isEmpty();
    }
    QList<bool> laterScripts(groupCount + 1, false);
    for (int g = groupCount - 1; g >= 0; --g)
        laterScripts[g] = laterScripts.at(g + 1) || hasScripts.at(g);

    const qint64 scriptStart = 32 + 72 * qint64(groupCount) + 4 * blockCount;
    QByteArray names, pointers, scripts;
    quint8 modelCount = 0;
    qint64 pointer = scriptStart;
    for (int g = 0; g < groupCount; ++g) {
        const GrpScript *group = grpScripts.at(g);
        names.append(fixedLatin1(group->getName(), 8));
        for (int slot = 0; slot < 32; ++slot) {
            QByteArray bytes = group->toByteArray(quint8(slot));
            if (slot == 0 && bytes.isEmpty() && (hasScripts.at(g) || (scripts.isEmpty() && laterScripts.at(g + 1))))
                bytes = QByteArray(1, '\0');
            if (!bytes.isEmpty())
                pointer = scriptStart + scripts.size();
            if (pointer > 0xFFFF) {
                lastError = tr("Les scripts sont trop longs (plus de 65535 octets).");
                return QByteArray();
            }
            appendU16(pointers, quint16(pointer));
            scripts.append(bytes);
        }
        if (group->getTypeID() == 1)
            ++modelCount;
    }
    const qint64 textPos = scriptStart + scripts.size();
    if (textPos > 0xFFFF) {
        lastError = tr("Les scripts sont trop longs (plus de 65535 octets).");
        return QByteArray();
    }

    const qint64 textCount = texts.size();
    QList<QByteArray> current;
    QList<int> origins;
    current.reserve(textCount);
    origins.reserve(textCount);
    for (const FF7Text *text : std::as_const(texts)) {
        current.append(text->getData());
        origins.append(text->storedIndex());
    }

    // The section with this text area (the count, the offsets and the texts) after the scripts.
    const auto assemble = [&](const QByteArray &textArea) -> QByteArray {
        const qint64 blockPos = textPos + textArea.size();
        QByteArray toc, blocks;
        if (newBlocks) {
            blocks = tut->save(toc, quint32(blockPos));
            // An empty entry points past the blocks; named first, it would give them all to the
            // texts, which, with no text, must end within four bytes of their start.
            if (textCount == 0 && !toc.isEmpty() && qint64(readU32(toc, 0)) > textPos + 4) {
                lastError = tr("Le premier tutoriel est vide : dans un écran sans texte, il ne peut pas être "
                               "enregistré ainsi.");
                return QByteArray();
            }
        } else if (oldBlockCount != 0) {
            const int oldEntities = quint8(oldSection.at(2));
            const qint64 oldToc = 32 + 8 * qint64(oldEntities);
            if (oldToc + 4 * qint64(oldBlockCount) > oldSection.size()) {
                lastError = tr("La section des scripts est endommagée.");
                return QByteArray();
            }
            // The blocks are kept from the lowest offset of the table on: one stored before the block
            // the table names first must come along, at the same distance from the others.
            qint64 oldFirst = readU32(oldSection, oldToc);
            for (int k = 1; k < oldBlockCount; ++k)
                oldFirst = qMin<qint64>(oldFirst, readU32(oldSection, oldToc + 4 * k));
            if (oldFirst > oldSection.size()) {
                lastError = tr("La section des scripts est endommagée.");
                return QByteArray();
            }
            for (int k = 0; k < oldBlockCount; ++k) {
                const qint64 moved = qint64(readU32(oldSection, oldToc + 4 * k)) + blockPos - oldFirst;
                if (moved < 0 || moved > 0xFFFFFFFFLL) {
                    lastError = tr("La section des scripts est endommagée.");
                    return QByteArray();
                }
                appendU32(toc, quint32(moved));
            }
            // Up to the block the table names first, the reader takes every byte for texts, and with no
            // text it reads none only from an area of at most four bytes. A block stored in the scripts
            // or the texts would bring their old bytes along, ahead of that one, to be read back as
            // texts: such a section is not written.
            if (textCount == 0 && qint64(readU32(toc, 0)) > textPos + 4) {
                lastError = tr("La section des scripts est endommagée.");
                return QByteArray();
            }
            blocks = oldSection.mid(oldFirst);
        }

        // The author and name fields keep their stored bytes while they still read as the field's own
        // values: an 8-character author, or bytes after the terminating NUL, are not lost to a save
        // that changed something else.
        QByteArray authorBytes = oldSection.mid(16, 8);
        if (readName(oldSection, 16, 8) != author) {
            authorBytes = fixedLatin1(author, 8);
            authorBytes[7] = '\0';
        }
        const QString lowerName = name.toLower();
        const QString storedName = readName(oldSection, 24, 8);
        QByteArray nameBytes = oldSection.mid(24, 8);
        if (storedName != lowerName.left(8) && storedName != lowerName.left(7)) {
            nameBytes = fixedLatin1(lowerName, 8);
            nameBytes[7] = '\0';
        }

        QByteArray section;
        section.reserve(32 + names.size() + toc.size() + pointers.size() + scripts.size() + textArea.size() +
                        blocks.size());
        section.append(oldSection.left(2));
        section.append(char(groupCount));
        section.append(char(modelCount));
        appendU16(section, quint16(textPos));
        appendU16(section, quint16(blockCount));
        appendU16(section, scale);
        section.append(oldSection.mid(10, 6));
        section.append(authorBytes);
        section.append(nameBytes);
        section.append(names);
        section.append(toc);
        section.append(pointers);
        section.append(scripts);
        section.append(textArea);
        section.append(blocks);
        return section;
    };

    // A text without an end mark of its own at the end of its area is read by the game on into the
    // bytes after the area, up to their first 0xFF: into the blocks, and past the section's end into
    // the rest of the file. Where it would now read other bytes than before (new, moved or emptied
    // blocks, an edited section after the scripts), it gets its end mark, so that the game reads it
    // as it was shown.
    TextArea stored;
    const bool storedRead = readSectionTexts(oldSection, 0, -1, stored) == 0;
    const auto withEndMark = [&](QByteArray area, bool openEnd) {
        QByteArray section = assemble(area);
        if (openEnd && !section.isEmpty() &&
            TextArea::runOn(section, textPos + area.size(), newFollowing) !=
                TextArea::runOn(oldSection, stored.end(), oldFollowing)) {
            area.append(char(0xFF));
            section = assemble(area);
        }
        return section;
    };
    const auto readsBack = [&](const QByteArray &section) {
        QList<QByteArray> reread;
        return !section.isEmpty() && sectionTexts(section, 0, -1, reread) == 0 && reread == current;
    };

    if (storedRead) {
        // Texts that the old section holds as they are now keep their whole stored area: what lies
        // around them (bytes after an end mark, texts that share an offset or run on into the next, the
        // stored count) stays, and with it what the game reads. A block stored inside that area would
        // be kept twice, once with the texts and once with the blocks, and again at every save: such
        // an area is laid out anew.
        if (stored.keepsWhole(current, origins)) {
            const qint64 blockTable = 32 + 8 * qint64(quint8(oldSection.at(2)));
            bool blockInside = false;
            for (int k = 1; k < oldBlockCount && !blockInside; ++k)
                blockInside = qint64(readU32(oldSection, blockTable + 4 * k)) < stored.end();
            if (!blockInside) {
                const QByteArray section = withEndMark(stored.bytes(), stored.runsToEnd());
                if (readsBack(section))
                    return section;
                lastError.clear();
            }
        }
        // Otherwise the untouched texts keep the bytes they are stored on, shared as they were.
        bool openEnd = false;
        const QByteArray area = stored.layOut(current, origins, openEnd);
        if (!area.isEmpty()) {
            const QByteArray section = withEndMark(area, openEnd);
            if (readsBack(section))
                return section;
            lastError.clear();
        }
    }

    // Every text on bytes of its own, each followed by its end mark: laid out on no stored bytes.
    const QByteArray rebuiltArea = TextArea::layOutAnew(current);
    if (rebuiltArea.isEmpty()) {
        lastError = tr("Les textes sont trop longs (plus de 65535 octets).");
        return QByteArray();
    }
    return assemble(rebuiltArea);
}

// ---------------------------------------------------------------------------------------------
// Containers

namespace {

// Why a field file does not open, as clauses of a sentence that names the file.
QString dataCutShort()
{
    return Field::tr("ses données ne se décompressent pas jusqu'à la fin de sa section des scripts et des textes.");
}

QString headerDamaged()
{
    return Field::tr("son en-tête est endommagé.");
}

// The decompressed beginning of a stored field file, up to the end of its script section (`end`,
// an absolute position); null when the file is not a field that opens, `why` (when given) then
// telling why as a clause. `pos` is where the section starts. The bytes are the decoder's shared
// buffer: valid until the next decompression.
const QByteArray *quickSection1(const QByteArray &fieldFile, bool dat, int &pos, qint64 &end, QString *why = nullptr)
{
    const auto fails = [why](const QString &reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    if (!storedLengthMatches(fieldFile))
        return fails(Field::tr("son mot de taille ne donne pas la longueur de ses données."));
    const QByteArray lzs = QByteArray::fromRawData(fieldFile.constData() + 4, fieldFile.size() - 4);
    const int headSize = dat ? 8 : 14;
    const QByteArray &head = LZS::decompress(lzs, headSize);
    if (head.size() < headSize)
        return fails(dataCutShort());
    // Only as far as section 2 starts: the script section is all a quick open needs.
    if (dat) {
        end = qint64(readU32(head, 4)) - qint64(readU32(head, 0)) + DatHeaderSize;
        if (end < DatSection1)
            return fails(headerDamaged());
        pos = DatSection1;
    } else {
        end = readU32(head, 10);
        pos = PcSection1;
    }
    return &LZS::decompress(lzs, clampLimit(end));
}

} // namespace

qint8 Field::open(const QByteArray &fieldFile)
{
    int pos;
    qint64 end;
    const QByteArray *data = quickSection1(fieldFile, false, pos, end);
    return data ? openSection1(*data, pos, end) : qint8(-1);
}

qint8 Field::openDat(const QByteArray &fieldFile)
{
    int pos;
    qint64 end;
    const QByteArray *data = quickSection1(fieldFile, true, pos, end);
    return data ? openSection1(*data, pos, end) : qint8(-1);
}

QString Field::openFailure(const QByteArray &fieldFile, bool dat)
{
    int pos;
    qint64 end;
    QString why;
    const QByteArray *data = quickSection1(fieldFile, dat, pos, end, &why);
    if (!data)
        return why;
    if (end < pos + 32)
        return headerDamaged();
    if (data->size() < end)
        return dataCutShort();
    return tr("sa section des scripts et des textes est endommagée.");
}

bool Field::storedTexts(const QByteArray &fieldFile, bool dat, QList<QByteArray> &texts)
{
    int pos;
    qint64 end;
    const QByteArray *data = quickSection1(fieldFile, dat, pos, end);
    return data && sectionTexts(*data, pos, end, texts) == 0;
}

QByteArray Field::save(const QByteArray &lzsData, bool compress)
{
    lastError.clear();
    // The whole file, however long: a field is never saved cut short.
    const QByteArray data = LZS::decompressAll(lzsData);
    const qint64 size = data.size();
    if (size < PcHeaderSize) {
        lastError = tr("Le fichier est invalide.");
        return QByteArray();
    }
    // Section k (1 to 9) starts at q[k] with its u32 length; q[10] is the end of the data.
    qint64 q[11];
    q[1] = PcHeaderSize;
    for (int k = 2; k <= 9; ++k)
        q[k] = readU32(data, 2 + 4 * k);
    q[10] = size;
    for (int k = 1; k <= 9; ++k) {
        if (q[k] + 4 > q[k + 1]) {
            lastError = tr("Le fichier est invalide.");
            return QByteArray();
        }
    }
    auto content = [&](int k) { return data.mid(q[k] + 4, q[k + 1] - q[k] - 4); };
    auto old = [&](int k) { return data.mid(q[k], q[k + 1] - q[k]); };
    auto withLength = [](const QByteArray &bytes) {
        QByteArray section;
        appendU32(section, quint32(bytes.size()));
        section.append(bytes);
        return section;
    };

    // The sections after the scripts first: the game reads a last text without an end mark on into
    // them, and the script section is built knowing what they now hold.
    const QByteArray sections[] = {
        walkmesh && walkmesh->isCameraModified() ? withLength(walkmesh->saveCamera()) : old(2),
        withLength(getModelLoader()->save(content(3), name)),
        old(4),
        walkmesh && walkmesh->isWalkmeshModified() ? withLength(walkmesh->saveWalkmesh()) : old(5),
        old(6),
        encounter && encounter->isModified() ? withLength(encounter->save()) : old(7),
        info && info->isModified() ? withLength(info->savePC()) : old(8),
        old(9),
    };
    QByteArray following;
    for (const QByteArray &section : sections)
        following.append(section);
    const QByteArray oldFollowing = data.mid(q[2]);
    const QByteArray section1 = saveSection1(content(1), &oldFollowing, &following);
    if (section1.isEmpty())
        return QByteArray();

    QByteArray header = data.left(10);
    QByteArray body = withLength(section1);
    for (const QByteArray &section : sections) {
        appendU32(header, quint32(PcHeaderSize + body.size()));
        body.append(section);
    }

    if (PcHeaderSize + body.size() > 0xFFFFFFFFLL) {
        lastError = tr("Le fichier est trop grand.");
        return QByteArray();
    }
    const QByteArray container = header + body;
    return compress ? storedForm(container) : container;
}

QByteArray Field::saveDat(const QByteArray &lzsData, bool compress)
{
    lastError.clear();
    const QByteArray data = LZS::decompressAll(lzsData);
    const qint64 size = data.size();
    if (size < DatHeaderSize) {
        lastError = tr("Le fichier est invalide.");
        return QByteArray();
    }
    // Section k (1 to 7) runs from start[k] to start[k + 1]; start[8] is the end of the data.
    const quint32 base = readU32(data, 0);
    qint64 start[9];
    for (int k = 1; k <= 7; ++k)
        start[k] = qint64(readU32(data, 4 * (k - 1))) - base + DatHeaderSize;
    start[8] = size;
    for (int k = 1; k <= 7; ++k) {
        if (start[k] > start[k + 1]) {
            lastError = tr("Le fichier est invalide.");
            return QByteArray();
        }
    }
    auto old = [&](int k) { return data.mid(start[k], start[k + 1] - start[k]); };

    // As in a PC file, the sections after the scripts first.
    const QByteArray sections[] = {
        walkmesh && walkmesh->isWalkmeshModified() ? walkmesh->saveWalkmesh() : old(2),
        old(3),
        walkmesh && walkmesh->isCameraModified() ? walkmesh->saveCamera() : old(4),
        info && info->isModified() ? info->save() : old(5),
        encounter && encounter->isModified() ? encounter->save() : old(6),
        old(7),
    };
    QByteArray following;
    for (const QByteArray &section : sections)
        following.append(section);
    const QByteArray oldFollowing = data.mid(start[2]);
    const QByteArray section1 = saveSection1(old(1), &oldFollowing, &following);
    if (section1.isEmpty())
        return QByteArray();

    QByteArray header;
    appendU32(header, base);
    QByteArray body = section1;
    bool tooFar = false;
    for (const QByteArray &section : sections) {
        const qint64 address = qint64(base) + body.size();
        tooFar = tooFar || address > 0xFFFFFFFFLL;
        appendU32(header, quint32(address));
        body.append(section);
    }

    if (tooFar) {
        lastError = tr("Le fichier est trop grand.");
        return QByteArray();
    }
    const QByteArray container = header + body;
    return compress ? storedForm(container) : container;
}

qint8 Field::importer(const QString &path, int &parts)
{
    lastError.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxImportSize) {
        lastError = tr("Le fichier est inaccessible.");
        return 1;
    }
    const QByteArray fileData = file.readAll();
    if (fileData.size() != file.size()) {
        lastError = tr("Le fichier est inaccessible.");
        return 1;
    }
    file.close();

    const bool lzs = path.endsWith(QLatin1String(".lzs"), Qt::CaseInsensitive);
    const bool dat = path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
    QByteArray data;
    if (lzs || dat) {
        if (!storedLengthMatches(fileData)) {
            lastError = tr("Le fichier est invalide.");
            return 2;
        }
        data = LZS::decompressAll(fileData.mid(4));
    } else {
        data = fileData;
    }

    // Every chosen part is read aside first; the field changes only when all of them could be read.
    auto failed = [this]() {
        lastError = tr("Erreur lors de l'ouverture du fichier.");
        return qint8(3);
    };

    Field scripts;
    if (parts & ImportScripts) {
        if (scripts.openSection1(data, dat ? DatSection1 : PcSection1, section1End(data, dat)) != 0)
            return failed();
    }
    TutData newTut;
    if (parts & ImportTuts) {
        if (!newTut.open(data, false))
            return failed();
    }
    EncounterData newEncounter;
    if (parts & ImportEncounters) {
        if (!newEncounter.open(data))
            return failed();
    }
    const bool camera = parts & ImportCamera, walk = parts & ImportWalkmesh;
    WalkmeshData newWalkmesh = walkmesh ? *walkmesh : WalkmeshData();
    if (camera || walk) {
        WalkmeshData read;
        if (!read.open(data, camera))
            return failed();
        // A part the field had already read is replaced; a part it had not read is read now.
        if (walk) {
            if (newWalkmesh.isWalkmeshOpen()) {
                newWalkmesh.triangles = read.triangles;
                newWalkmesh.accesses = read.accesses;
            } else if (!newWalkmesh.open(data, false)) {
                return failed();
            }
            newWalkmesh.setWalkmeshModified(true);
        }
        if (camera) {
            if (newWalkmesh.isCameraOpen()) {
                std::copy(std::begin(read.cameraAxes), std::end(read.cameraAxes), std::begin(newWalkmesh.cameraAxes));
                newWalkmesh.cameraValue1 = read.cameraValue1;
                std::copy(std::begin(read.cameraPosition), std::end(read.cameraPosition),
                          std::begin(newWalkmesh.cameraPosition));
                newWalkmesh.cameraValue2 = read.cameraValue2;
                newWalkmesh.cameraZoom = read.cameraZoom;
            } else {
                const bool hadWalkmesh = newWalkmesh.isWalkmeshOpen();
                if (!newWalkmesh.open(data, true))
                    return failed();
                // The camera cannot be read alone: a walkmesh read with it belongs to the other
                // file and must not pass for this field's own.
                if (!hadWalkmesh && !walk)
                    newWalkmesh.forgetWalkmesh();
            }
            newWalkmesh.setCameraModified(true);
        }
    }
    MiscInfoData newInfo = info ? *info : MiscInfoData();
    if (parts & ImportInfo) {
        if (!newInfo.open(data, true))
            return failed();
        newInfo.setModified(true);
    }
    // A DAT file has no model list, and only a field of an LGP archive keeps one.
    const bool models = (parts & ImportModels) && !dat && position != 0;
    ModelLoaderData newModels = modelLoader ? *modelLoader : ModelLoaderData();
    if (models) {
        if (!newModels.open(data, name))
            return failed();
        // Read from another file: no record of the field's own list is theirs.
        newModels.clearOrigins();
        newModels.setModified(true);
    }

    if (parts & ImportScripts) {
        // The lists themselves stay in place: the field on screen is published by pointer.
        close();
        std::swap(grpScripts, scripts.grpScripts);
        // Read from another file: none of them is a stored text of this field.
        std::swap(texts, scripts.texts);
        for (FF7Text *text : std::as_const(texts))
            text->setStoredIndex(-1);
        author = scripts.author;
        scale = scripts.scale;
        opened = true;
    }
    if (parts & ImportTuts) {
        *getTut() = newTut;
        tut->setModified(true);
    }
    if (parts & ImportEncounters) {
        *getEncounter() = newEncounter;
        encounter->setModified(true);
    }
    if (camera || walk)
        *getWalkmesh() = newWalkmesh;
    if (parts & ImportInfo)
        *getInfo() = newInfo;
    if (models)
        *getModelLoader() = newModels;
    return 0;
}

qint8 Field::writeFile(const QString &path, const QByteArray &bytes)
{
    QString reason;
    const FileRights::WriteResult result = FileRights::writeWhole(path, bytes, &reason);
    writtenInPart = result == FileRights::NotWritten;
    if (result != FileRights::Written) {
        lastError = FileRights::aboutFile(path, reason);
        return 3;
    }
    return 0;
}

qint8 Field::exporter(const QString &path, const QByteArray &fieldFile, bool compress)
{
    lastError.clear();
    if (fieldFile.isEmpty())
        return 1;
    const QByteArray bytes = save(fieldFile.mid(4), compress);
    if (bytes.isEmpty())
        return 2;
    return writeFile(path, bytes);
}

qint8 Field::exporterDat(const QString &path, const QByteArray &fieldFile, QByteArray *written)
{
    lastError.clear();
    if (fieldFile.isEmpty())
        return 1;
    const QByteArray bytes = saveDat(fieldFile.mid(4), true);
    if (bytes.isEmpty())
        return 2;
    const qint8 code = writeFile(path, bytes);
    if (code == 0 && written)
        *written = bytes;
    return code;
}
