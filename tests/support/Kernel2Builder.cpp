/*
 * Builds a kernel2.bin from the inside out: names become game bytes, these become sections with
 * offset tables, the sections are chained behind their lengths, and the chain is compressed as one
 * block. Each step takes the result of the one before, so a test can damage the bytes at any
 * stage.
 */
#include "support/Kernel2Builder.h"

#include "codec/LZS.h"
#include "support/FieldFileBuilder.h"

using FieldFileBuilder::le16;
using FieldFileBuilder::le32;

QByteArray Kernel2Builder::game(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    for (char &c : bytes)
        c = char(quint8(c) - 0x20);
    return bytes;
}

QByteArray Kernel2Builder::nameSection(const QStringList &names)
{
    QByteArray table;
    QByteArray texts;
    const int tableSize = 2 * int(names.size());
    for (const QString &name : names) {
        // Offsets count from the start of the section: "AB" and "C" get 4 and 7, behind a table of
        // 4 bytes.
        table.append(le16(quint16(tableSize + texts.size())));
        texts.append(game(name));
        texts.append(char(0xFF));
    }
    return table + texts;
}

QByteArray Kernel2Builder::chain(const QList<QByteArray> &sections)
{
    QByteArray body;
    for (const QByteArray &section : sections)
        body.append(le32(quint32(section.size())) + section);
    return body;
}

QByteArray Kernel2Builder::kernel2(const QByteArray &body)
{
    const QByteArray compressed = LZS::compress(body);
    return le32(quint32(compressed.size())) + compressed;
}

QList<QByteArray> Kernel2Builder::sectionsWithNames(int count)
{
    QList<QByteArray> sections;
    for (int k = 0; k < count; ++k) {
        // The sizes run from 0 to 27 bytes, so section 0 is an empty one.
        if (k < 10)
            sections.append(QByteArray(k * 3, char(k)));
        else
            sections.append(nameSection({QStringLiteral("S%1 first").arg(k), QStringLiteral("S%1 second").arg(k)}));
    }
    return sections;
}
