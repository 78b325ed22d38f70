#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// kernel2.bin files built in code for the tests of the name tables.
namespace Kernel2Builder {

// Game bytes of a plain ASCII text: the western table starts at the blank.
QByteArray game(const QString &text);
// A name section: the offset table, then each name ended by 0xFF.
QByteArray nameSection(const QStringList &names);
// The decompressed body: each section behind its u32 length.
QByteArray chain(const QList<QByteArray> &sections);
// A whole kernel2.bin: the size header, then the LZS-compressed body.
QByteArray kernel2(const QByteArray &body);
// `count` sections: 0 to 9 hold other tables, whose bytes are never read; from 10 on, the names
// "S<k> first" and "S<k> second".
QList<QByteArray> sectionsWithNames(int count);

} // namespace Kernel2Builder
