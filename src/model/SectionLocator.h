#pragma once

#include <QByteArray>
#include <QtGlobal>

// Where a section lies in a whole decompressed field file, for the section objects.
//
// A PC field file begins with 00 00 09 00 00 00, then nine u32 absolute section offsets (section 1
// at 42); a section is its u32 length and its content, and runs to the next section's offset. A DAT
// file begins with seven u32 load addresses, section k lying at A(k) - A(1) + 28 up to the start of
// section k + 1. Every bound is checked in 64-bit arithmetic, so a damaged header can neither wrap
// nor point outside the data.
class SectionLocator
{
public:
    // Absolute byte range [start, end) of a section's content in the data.
    struct Range
    {
        qint64 start = 0;
        qint64 end = 0;
        qint64 size() const { return end - start; }
    };

    static constexpr int PcHeaderSize = 42;
    static constexpr int DatHeaderSize = 28;

    // True when the data begins with the PC signature; any other data is read as a DAT file.
    static bool isPC(const QByteArray &data);

    // Content of PC section `section` (1 to 8; it ends at the next section's offset). Fails when the
    // header is cut short, the section starts inside the header, the next one starts before this
    // one's content, or the content runs past the data.
    static bool pcSection(const QByteArray &data, int section, Range &range);

    // Content of DAT section `section` (1 to 6; it ends at the next section's start), with the same
    // checks: a section must not start before the first one nor end past the data.
    static bool datSection(const QByteArray &data, int section, Range &range);

    // Absolute offset where PC section `section` starts (its u32 length), or where DAT section
    // `section` starts; -1 when the header is cut short or the start lies before the header's end.
    static qint64 pcSectionStart(const QByteArray &data, int section);
    static qint64 datSectionStart(const QByteArray &data, int section);

    // Little-endian reads; the caller has checked that the bytes are there.
    static quint16 u16(const QByteArray &data, qint64 pos);
    static quint32 u32(const QByteArray &data, qint64 pos);
};
