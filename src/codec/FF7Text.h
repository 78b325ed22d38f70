#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// One text in the game's byte encoding, converted to and from an editable form: Unicode
// characters plus tags in braces ("{CLOUD}", "{RED}", "\n{NEW PAGE}\n", "{x%1}" for a byte
// without a character).
//
// A process-wide mode chooses the western or the Japanese tables for every decoding and every
// encoding that names none, so switching it changes how the same bytes read. The codec reads no
// setting: the settings layer hands it the value of "jp_txt" whenever that is read or changed.
// The bytes never hold the terminating 0xFF: whoever stores the text appends it.
class FF7Text
{
public:
    FF7Text() = default;
    // Keeps the bytes before the first 0xFF, or all of them when there is none.
    explicit FF7Text(const QByteArray &data);
    // Encodes the text as setText does.
    explicit FF7Text(const QString &text);
    // A copy is another text, read from no file; an assignment replaces the bytes alone, as setText
    // does, and the text stays the one it was.
    FF7Text(const FF7Text &other) : data(other.data) {}
    FF7Text &operator=(const FF7Text &other)
    {
        data = other.data;
        return *this;
    }

    const QByteArray &getData() const { return data; }

    // The index at which the field that holds this text read it from its file, or -1 for a text made
    // since or read from another file. It stays with the text through its edits (whether it still
    // reads as it was stored is for the field to judge) and goes with it, so that no text made later
    // can pass for it.
    int storedIndex() const { return storedAt; }
    void setStoredIndex(int index) { storedAt = index; }

    // Replaces the bytes with the encoding of the editable text; characters that no table in
    // use holds are left out, and a tag whose number does not fit its byte stays characters.
    void setText(const QString &text);
    // The same with the tables chosen here (true: Japanese) instead of by the mode, for texts that
    // must be encoded one way whatever the user chose.
    void setText(const QString &text, bool jp);

    // The editable form (simplified false), which setText reads back to the same bytes whatever
    // they are (a brace code that would read back as the start of a tag or an escape is written
    // as its own escape "{x5b}"), or a one-line form (simplified true): spaces for choice, tab,
    // line feed and page break, "¶" for every escape, nothing for pauses and memory references.
    QString getText(bool simplified = false) const;

    // The simplified form with its whitespace folded, cut to at most 73 characters.
    QString getShortText() const;

    // True when the expression matches anywhere in the editable form.
    bool search(const QRegularExpression &regexp) const;

    // Entry `code` of a character table (empty when the code has no character): 0 and 1 the
    // western table, 2 the Japanese table, 3 to 7 the pages after 0xFA to 0xFE, any other
    // number the western table.
    static QString getCaract(quint8 code, quint8 table = 0);

    // The mode used where no table is named: true for the Japanese tables, false (the start) for
    // the western ones.
    static void setJapaneseDefault(bool jp);
    static bool japaneseDefault();

private:
    // UTF-8 entries: the western table, the Japanese table, then the pages after 0xFA to 0xFE.
    static const char *const tables[7][256];

    QByteArray data;
    int storedAt = -1;
};
