#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A position of three signed 16-bit coordinates, stored in that order.
struct Vertex
{
    qint16 x = 0;
    qint16 y = 0;
    qint16 z = 0;
};

// A gateway to another field (24 bytes in the file).
struct Gate
{
    static constexpr quint16 Disabled = 0x7FFF;

    Vertex exitLine[2];        // the line the player crosses to leave
    Vertex destination;        // where the player arrives on the destination field
    quint16 fieldID = Disabled; // destination field; 0x7FFF: the gateway is off
    quint8 unknown1[4] = {};   // kept as read
};

// The location information section of a field (PC section 8, DAT section 5): the field's name, its
// control direction, twelve gateways, one arrow flag per gateway and bytes kept as read. A PC section
// is always 740 bytes; a PlayStation one may be shorter, its missing tail reading as zeros.
class MiscInfoData
{
public:
    static constexpr int PcSize = 740;
    static constexpr int GateCount = 12;

    MiscInfoData();
    explicit MiscInfoData(const QByteArray &fieldData);

    bool isOpen() const { return opened; }
    bool isModified() const { return modified; }
    void setModified(bool modified) { this->modified = modified; }

    // The section is shorter than a PC one: it has no arrow flags nor the records at 548.
    bool isShortFormat() const { return size != PcSize; }

    quint8 control() const;
    void setControl(quint8 control);

    // Gateway i (0 to 11).
    Gate gate(quint8 i) const;
    void setGate(quint8 i, const Gate &gate);

    // The 16 bytes kept for gateway i at 344 + 16i and 548 + 16i; setting them does not mark the
    // section modified (the editor sets them together with the gateway).
    const char *unknown2(quint8 i) const;
    void setUnknown2(quint8 i, const char *bytes);
    const char *unknown3(quint8 i) const;
    void setUnknown3(quint8 i, const char *bytes);

    // Bit 0 of the flag byte of gateway i; bits 1-7 are kept.
    bool arrowDisplay(quint8 i) const;
    void setArrowDisplay(quint8 i, bool show);

    // The field's name, at most 8 Latin-1 characters.
    QString mapName() const;
    void setMapName(const QString &name);

    // Reads the section from a whole decompressed field file. A PC section must be exactly 740 bytes,
    // a PlayStation one at most 740; on failure nothing changes. With keepSize, an object that was
    // already open keeps its size (an import keeps the layout of the field it goes into).
    bool open(const QByteArray &fieldData, bool keepSize);

    // The section's bytes as a DAT file stores them: its first size() bytes.
    QByteArray save() const;
    // The section as a PC field file stores it: always 740 bytes, whatever the size of a PlayStation
    // section read into the object, since a PC section of any other size cannot be read back.
    QByteArray savePC() const;

    // Reports the kept bytes at 20 and 32 to the debug output when they are not zero.
    void dumpUnknown() const;

private:
    bool opened = false;
    bool modified = false;
    quint8 buffer[PcSize];
    int size = PcSize;
};
