#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSet>
#include <QString>

class EncounterData;
class FF7Text;
class GrpScript;
class MiscInfoData;
class ModelLoaderData;
class QRegularExpression;
class TutData;
class WalkmeshData;

// One field file in memory: its script groups, dialog texts, the script section's author and
// scale, and the other sections as objects created on first request. The same field is stored
// either as a PC field file (LZS container of nine sections) or as a PlayStation DAT file (seven
// sections); both are read, rebuilt, imported and exported here, and what was not edited is
// written back byte for byte.
class Field
{
    // Its texts are looked up in the context "QObject".
    Q_DECLARE_TR_FUNCTIONS(QObject)
public:
    // Parts of a field file that importer() can take over.
    enum ImportPart {
        ImportScripts = 0x01,
        ImportTuts = 0x02,
        ImportCamera = 0x04,
        ImportWalkmesh = 0x08,
        ImportModels = 0x10,
        ImportEncounters = 0x20,
        ImportInfo = 0x40,
    };

    Field();
    explicit Field(const QString &name);
    Field(quint32 position, const QString &name);
    ~Field();
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    bool isOpen() const { return opened; }
    bool isModified() const { return modified; }
    void setModified(bool modified) { this->modified = modified; }
    const QString &getName() const { return name; }
    void setName(const QString &name);
    quint32 getPosition() const { return position; }
    // A PlayStation field (position 0) keeps 0.
    void setPosition(quint32 position);
    const QString &getAuthor() const { return author; }
    void setAuthor(const QString &author);
    quint16 getScale() const { return scale; }
    void setScale(quint16 scale);
    QList<FF7Text *> *getTexts() { return &texts; }
    int getNbTexts() const { return int(texts.size()); }
    FF7Text *getText(int textID) const { return texts.at(textID); }

    // Clears the modified flags of the section objects after the archive saved the field; the model
    // list's models and animations, and the texts, stand where they were written.
    void setSaved();
    // The field's own file was just written from it: its texts are stored as they are now, in their order.
    void textsWritten();

    EncounterData *getEncounter();
    TutData *getTut();
    WalkmeshData *getWalkmesh();
    MiscInfoData *getInfo();
    ModelLoaderData *getModelLoader();

    // -1 for a group that is not a model, else the number of model groups before it.
    int getModelID(quint8 grpScriptID) const;
    QString getHrcName(int modelID);
    QString getAName(int modelID, int animID);

    void insertGrpScript(int row);
    void insertGrpScript(int row, GrpScript *source);
    bool moveGrpScript(int row, bool down);
    // Takes the group out of the list; the caller owns it.
    void removeGrpScript(int row);
    void deleteGrpScript(int row);

    // Inserts an empty text at row and moves the references to the texts after it. Refused (false,
    // nothing changes) when a reference would have to move past text 255, which an opcode cannot
    // hold.
    bool insertText(int row);
    void deleteText(int row);
    void shiftTutIds(int tutID, int steps);

    QSet<quint8> listUsedTexts() const;
    QSet<quint8> listUsedTuts() const;
    QList<int> searchAllVars() const;
    void getBgParamAndBgMove(QHash<quint8, quint8> &paramStates, qint16 *z = nullptr, qint16 *x = nullptr,
                             qint16 *y = nullptr) const;

    // Backgrounds (FieldBackground.cpp). `data` is the decompressed PC field file, `mim` and `dat`
    // the decompressed PlayStation files; a null image means there is no picture. The short forms
    // draw the background as the scripts leave it; the PC one also opens the model list and makes
    // its names the current ones. `layerZ` holds the Z of layers 3 and 4 (-1: as stored), never
    // null; `layers` the switches of layers 1 to 4, or null for all.
    QImage openBackgroundPC(const QByteArray &data);
    static QImage openBackgroundPC(const QByteArray &data, const QHash<quint8, quint8> &paramStates,
                                   const qint16 *layerZ, const bool *layers = nullptr);
    QImage openBackgroundPS(const QByteArray &mim, const QByteArray &dat) const;
    static QImage openBackgroundPS(const QByteArray &mim, const QByteArray &dat,
                                   const QHash<quint8, quint8> &paramStates, const qint16 *layerZ,
                                   const bool *layers = nullptr);
    // The states the tiles use, per parameter, and whether layers 2, 3 and 4 exist.
    static bool getUsedParamsPC(const QByteArray &data, QHash<quint8, quint8> &paramStates, bool *layerExists);
    static bool getUsedParamsPS(const QByteArray &dat, QHash<quint8, quint8> &paramStates, bool *layerExists);
    static QRgb blendColor(quint8 type, QRgb dst, QRgb src);

    bool searchText(const QRegularExpression &text, int &grpScriptID, int &scriptID, int &commandeID);
    bool searchTextP(const QRegularExpression &text, int &grpScriptID, int &scriptID, int &commandeID);
    bool searchExec(quint8 group, quint8 script, int &grpScriptID, int &scriptID, int &commandeID) const;
    bool searchExecP(quint8 group, quint8 script, int &grpScriptID, int &scriptID, int &commandeID) const;
    bool searchVar(quint8 bank, quint8 address, int value, int &grpScriptID, int &scriptID, int &commandeID) const;
    bool searchVarP(quint8 bank, quint8 address, int value, int &grpScriptID, int &scriptID, int &commandeID) const;
    bool searchOpcode(quint8 opcode, int &grpScriptID, int &scriptID, int &commandeID) const;
    bool searchOpcodeP(quint8 opcode, int &grpScriptID, int &scriptID, int &commandeID) const;

    // Drops the groups and texts and the author; the field is no longer open.
    void close();

    // Script and text section. openSection1 reads the section that starts at pos in data and
    // ends at end (the end of data when end is negative or past it); 0 on success, -1 when the
    // section is damaged (scripts whose pointers overlap so that together they would hold more bytes
    // than the section, or texts whose offsets overlap so that, each cut at the next offset as well
    // as at its first 0xFF, the different ones would hold more bytes together than their area, are
    // damage too). A text is read as the game reads it, from its offset to its first 0xFF within the
    // text area, unless the texts so read would hold sixteen times their area: then each is also cut
    // at the next text's offset. saveSection1 builds the section anew from the field, taking what it
    // does not model from the old section: the texts keep their stored area while they are all as
    // stored (those that the game reads on past their end still the texts stored there), and
    // otherwise they are laid out on it as TextArea::layOut tells: the untouched ones keep the bytes
    // they are stored on, shared as they were, the others reading as they are shown. An empty result
    // means that the field cannot be written in this format (see errorString()).
    qint8 openSection1(const QByteArray &data, int pos, qint64 end = -1);
    // The texts of the script section at pos in data, as openSection1 reads them, appended to
    // `texts`; -1 when a check fails (the texts read so far stay). `runsToEnd`, when given, tells
    // whether a text reaches the end of the text area without an end mark of its own (the game reads
    // it on into what follows).
    static qint8 sectionTexts(const QByteArray &data, int pos, qint64 end, QList<QByteArray> &texts,
                              bool *runsToEnd = nullptr);
    // The texts of a stored PC field file (a DAT file with `dat`) as open() reads them, without its
    // groups: what a text search reads of a field it may pass over. False when the file does not open.
    static bool storedTexts(const QByteArray &fieldFile, bool dat, QList<QByteArray> &texts);
    // `oldFollowing` and `newFollowing`, when given, are what the file holds after the section before
    // and after the save: a last text without an end mark is read by the game on into them, and gets
    // its end mark where it would read other bytes than before. When they are not given, what follows
    // the section is taken to stay as it was.
    QByteArray saveSection1(const QByteArray &oldSection, const QByteArray *oldFollowing = nullptr,
                            const QByteArray *newFollowing = nullptr);

    // Quick opens of a stored PC field file or DAT file (u32 length + LZS data): only as much is
    // decompressed as the script section needs. 0 on success, -1 on failure.
    qint8 open(const QByteArray &fieldFile);
    qint8 openDat(const QByteArray &fieldFile);
    // Why open() (openDat() with `dat`) fails on `fieldFile`, as a clause of a sentence that names
    // the file: its size word, its data that end before its script section does, its header or that
    // section damaged.
    static QString openFailure(const QByteArray &fieldFile, bool dat);
    // The field rebuilt from its stored LZS data (without the u32 length): the stored form when
    // compress is true, the decompressed container otherwise. Empty when the old data is damaged
    // or the field does not fit the format (see errorString()).
    QByteArray save(const QByteArray &lzsData, bool compress);
    QByteArray saveDat(const QByteArray &lzsData, bool compress);

    // Takes the chosen parts (ImportPart bits) of the field file at path: all of them or none.
    // 0 done; 1 the file cannot be read or is larger than 10,000,000 bytes; 2 a ".lzs" or ".dat"
    // file whose stored length does not match; 3 a chosen part cannot be read from it.
    qint8 importer(const QString &path, int &parts);
    // Writes the field rebuilt from its stored file (u32 length + LZS data) to path, atomically.
    // 0 written; 1 the stored file is empty; 2 the field cannot be rebuilt from it; 3 the target
    // cannot be written (errorString() then names it and says why; a file that its rights keep, a
    // read-only one say, is refused as FileRights::whyNotReplaceable tells). `written`, when given,
    // gets the bytes written.
    qint8 exporter(const QString &path, const QByteArray &fieldFile, bool compress);
    qint8 exporterDat(const QString &path, const QByteArray &fieldFile, QByteArray *written = nullptr);

    // Why the last save, export or import failed.
    const QString &errorString() const { return lastError; }
    // Whether the last export that could not write its target (3) had made its new file, and the
    // write was cut short (a full disk), rather than not made it at all.
    bool exportWrittenInPart() const { return writtenInPart; }

    // The script groups in file order; a group's id is its index. Owned.
    QList<GrpScript *> grpScripts;

private:
    template <class Search> bool searchForward(int &grpScriptID, int &scriptID, int &commandeID, Search search) const;
    template <class Search> bool searchBackward(int &grpScriptID, int &scriptID, int &commandeID, Search search) const;
    qint8 writeFile(const QString &path, const QByteArray &bytes);

    bool opened = false;
    bool modified = false;
    QString name;
    quint32 position = 0;
    QString author;
    quint16 scale = 0;
    // Each knows the index it was stored at in the field's file (FF7Text::storedIndex): what the game
    // reads of an untouched text, on past its area included, is kept for it alone. Held by the text
    // itself, not by its address, which a text made later may get once it is deleted.
    QList<FF7Text *> texts;
    EncounterData *encounter = nullptr;
    TutData *tut = nullptr;
    WalkmeshData *walkmesh = nullptr;
    MiscInfoData *info = nullptr;
    ModelLoaderData *modelLoader = nullptr;
    QString lastError;
    bool writtenInPart = false;
};
