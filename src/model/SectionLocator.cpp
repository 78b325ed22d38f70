/*
 * Turns the offset table at the head of a field file into byte ranges. The PC and DAT paths each
 * take two neighbouring section starts and write the range only once both fit the data, so a
 * failed call leaves it untouched. Neither path looks at the signature: the caller picks the
 * layout.
 */
#include "model/SectionLocator.h"

#include <cstring>

bool SectionLocator::isPC(const QByteArray &data)
{
    static const char signature[6] = {0, 0, 9, 0, 0, 0};
    return data.size() >= 6 && memcmp(data.constData(), signature, 6) == 0;
}

quint16 SectionLocator::u16(const QByteArray &data, qint64 pos)
{
    Q_ASSERT(pos >= 0 && pos + 2 <= data.size());
    const uchar *p = reinterpret_cast<const uchar *>(data.constData()) + pos;
    return quint16(p[0] | p[1] << 8);
}

quint32 SectionLocator::u32(const QByteArray &data, qint64 pos)
{
    Q_ASSERT(pos >= 0 && pos + 4 <= data.size());
    const uchar *p = reinterpret_cast<const uchar *>(data.constData()) + pos;
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // overflow at << 24.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

qint64 SectionLocator::pcSectionStart(const QByteArray &data, int section)
{
    Q_ASSERT(section >= 1 && section <= 9);
    if (data.size() < PcHeaderSize)
        return -1;
    // Entry k sits at 2 + 4k, so section 9 reads bytes 38 to 41, the header's last. Section 1
    // ignores its stored offset.
    const qint64 start = section == 1 ? PcHeaderSize : qint64(u32(data, 2 + 4 * section));
    return start < PcHeaderSize ? -1 : start;
}

qint64 SectionLocator::datSectionStart(const QByteArray &data, int section)
{
    Q_ASSERT(section >= 1 && section <= 7);
    if (data.size() < DatHeaderSize)
        return -1;
    // Widened before subtracting, so an address below the first gives a negative start: addresses
    // 1000 and 1500 give 528, 1000 and 900 give -72, refused.
    const qint64 start = qint64(u32(data, 4 * (section - 1))) - qint64(u32(data, 0)) + DatHeaderSize;
    return start < DatHeaderSize ? -1 : start;
}

bool SectionLocator::pcSection(const QByteArray &data, int section, Range &range)
{
    Q_ASSERT(section >= 1 && section <= 8);
    const qint64 start = pcSectionStart(data, section);
    const qint64 next = pcSectionStart(data, section + 1);
    // A next start of exactly start + 4 passes and gives an empty range.
    if (start < 0 || next < 0 || next < start + 4 || next > data.size())
        return false;
    range.start = start + 4;
    range.end = next;
    return true;
}

bool SectionLocator::datSection(const QByteArray &data, int section, Range &range)
{
    Q_ASSERT(section >= 1 && section <= 6);
    const qint64 start = datSectionStart(data, section);
    const qint64 next = datSectionStart(data, section + 1);
    if (start < 0 || next < 0 || next < start || next > data.size())
        return false;
    range.start = start;
    range.end = next;
    return true;
}
