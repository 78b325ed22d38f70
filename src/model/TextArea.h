#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// The text area of a script section: a u16 count (which the game ignores: it counts the texts from
// the first offset), the u16 offsets of the texts relative to the area's start, then their bytes.
// The game reads a text from its offset up to the first 0xFF that follows, wherever that is in the
// file: texts may share bytes (two at one offset, one the tail of another), and one that reaches the
// end of the area without a 0xFF of its own runs on into the blocks and the sections after it.
//
// A TextArea is the area as it was read from a stored section; it lays out the texts of a field
// again on the stored bytes, so that the untouched texts keep them, and what the game reads of them.
class TextArea
{
public:
    // How the texts are cut: as the game reads them, each from its offset to its first 0xFF (texts
    // that share an offset read the same, one without an end mark runs on into the next), or each up
    // to the next text's offset as well.
    enum class Cut { AtEndMark, AtNextOffset };

    // Reads the area [textPos, textEnd) of data, as the game reads it unless the texts so read would
    // hold sixteen times the area (thousands of offsets into runs without 0xFF): then each is also
    // cut at the next text's offset, which keeps them within the area. False when an offset lies past
    // the area or the texts would hold more than that (the texts read so far stay).
    bool read(const QByteArray &data, qint64 textPos, qint64 textEnd);
    // The same with the cut and the most bytes the texts may hold chosen here.
    bool read(const QByteArray &data, qint64 textPos, qint64 textEnd, Cut cut, qint64 budget);

    // Where the area lies in the data it was read from, and its bytes.
    qint64 position() const { return m_position; }
    qint64 end() const { return m_position + m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }
    // The texts as read, and where each starts, relative to the area's start.
    const QList<QByteArray> &texts() const { return m_texts; }
    const QList<qint64> &offsets() const { return m_offsets; }
    // Whether a text reaches the end of the area without an end mark of its own: the game reads it on
    // into what follows.
    bool runsToEnd() const { return m_runsToEnd; }

    // Whether the texts of a field, `current` (`origins` giving for each the index of the stored text
    // it is, -1 for a new one), may keep this whole area, bytes after end marks and count included:
    // they are the stored texts in their order, and every text that the game reads otherwise than
    // shown (on past its area, or past the next offset) is still the stored text that was there.
    bool keepsWhole(const QList<QByteArray> &current, const QList<int> &origins) const;

    // The area of `current` laid out on this one. An untouched text (its origin's bytes, read as the
    // game reads them) keeps its stored bytes, shared with every other text on them; an edited or new
    // text that reads as a stored text ending with its own 0xFF shares that one. Every other text gets
    // bytes of its own, followed by its end mark. Bytes that reach the end of the area without an end
    // mark are kept only for the untouched texts that lay on them; they go last, where the texts on
    // them may run on as they did, and `openEnd` then tells that the area ends on them without an end
    // mark. The first text starts the text bytes (the game counts the texts from its offset): when it
    // is a tail of the stored bytes that it lies on, it gets bytes of its own; when it lies on the open
    // end with other texts to write after it, the open end gets an end mark. Empty when an offset does
    // not fit in 16 bits.
    QByteArray layOut(const QList<QByteArray> &current, const QList<int> &origins, bool &openEnd) const;

    // The area of `current` on no stored bytes: every text on bytes of its own, each followed by its
    // end mark. Empty when an offset does not fit in 16 bits.
    static QByteArray layOutAnew(const QList<QByteArray> &current);

    // What the game reads from `from` on when a text reaches it without an end mark: the bytes up to the
    // first 0xFF, through `section` and then through `following` (what the file holds after the section)
    // when it is given. `open` when no 0xFF comes before the end of the file, or before the end of the
    // section when what follows it is not given.
    struct RunOn
    {
        QByteArray bytes;
        bool open = false;
        bool operator!=(const RunOn &other) const { return open != other.open || bytes != other.bytes; }
    };
    static RunOn runOn(const QByteArray &section, qint64 from, const QByteArray *following);

private:
    // Where the game stops reading each stored text, by its offset: its first 0xFF, or the end of
    // the area.
    QHash<qint64, qint64> readingEnds() const;

    qint64 m_position = 0;
    QByteArray m_bytes;
    QList<QByteArray> m_texts;
    QList<qint64> m_offsets;
    bool m_runsToEnd = false;
};
