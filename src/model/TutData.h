#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The tutorials and sounds of a field's script section (field mode), or of a tutorial file of the
// field archive (tutorial-file mode: nine u16 offsets, 0xFFFF for an absent slot, then the entries).
// An entry is a sound when it begins with "AKAO" or "KAO", a tutorial script otherwise; the id of a
// tutorial is its index.
//
// Text form of a tutorial script, one instruction a line: "PAUSE(n)", "MOVE(x,y)", the buttons
// "[UP]" to "[SELECT]", "{FINISH}", "{NOP}", any other code as "[xx]" (two hexadecimal digits), and
// dialog texts in the game text codec's editable form. Line feeds and page breaks inside a text are
// written as the codec's escapes "{xe7}", "{xe8}" and "{xe9}", so that one text stays one line. An
// instruction whose normal form would not compile back to the same bytes (an operand cut by the
// entry's end, a text without its closing byte or one that reads like an instruction) is written byte
// by byte as "[xx]" lines instead: compiling the text form always gives back the entry's bytes.
class TutData
{
public:
    static constexpr int MaxTutFileEntries = 9;
    static constexpr int MaxFieldEntries = 256;

    TutData() = default;
    TutData(const QByteArray &data, bool tutFileMode);

    bool isOpen() const { return opened; }
    bool isModified() const { return modified; }
    void setModified(bool modified) { this->modified = modified; }

    int size() const { return int(entries.size()); }
    const QByteArray &data(int i) const;
    void setData(int i, const QByteArray &bytes);
    // Removes entry i when it exists; marks the object modified in every case.
    void removeTut(int i);
    // Inserts a tutorial that only reads "{FINISH}" at i; false when the list is full.
    bool insertTut(int i);
    bool isTut(int i) const;
    bool hasTut() const;

    // Field mode: reads the blocks of the script section of a whole decompressed field file (PC or
    // DAT); fails, changing nothing, when the section or its block table does not lie inside the data.
    // Tutorial-file mode: reads the entries of a tutorial file. In both modes an entry runs from its
    // offset to the next greater offset of the table (or the end of the blocks), so an out-of-order or
    // absent slot neither shifts the ids of the others nor takes their bytes.
    bool open(const QByteArray &data, bool tutFileMode);

    // The text form of entry i (see above), or a summary of a sound.
    QString parseScript(int i) const;
    // Compiles the text form back into entry i; empty lines are skipped.
    void parseText(int i, const QString &text);

    // The entries joined, and in toc their table: in field mode one u32 offset per entry (firstPos plus
    // its place in the result, or plus the result's size for an empty entry); in tutorial-file mode nine u16 offsets (18 plus its place), 0xFFFF for
    // an empty slot.
    QByteArray save(QByteArray &toc, quint32 firstPos) const;
    // False when save() would leave an entry out: in tutorial-file mode an entry that starts past
    // what its u16 offset holds, or one past the ninth slot. A field's blocks always fit.
    bool fitsTable() const;

private:
    bool openField(const QByteArray &data);
    bool openTutFile(const QByteArray &data);
    QString parseSound(const QByteArray &entry) const;

    bool opened = false;
    bool modified = false;
    bool tutFileMode = false;
    QList<QByteArray> entries;
};
