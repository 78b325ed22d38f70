#pragma once

#include "support/FieldFileBuilder.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// Field files of a known shape for the tests of the field and of its text area: every section of a
// PC file and of a DAT file, with a script section of a few groups and texts, and script sections
// whose text area is given byte for byte.
namespace FieldFixtures {

// Opcodes: RET, MESSAGE (window, text), PC (character).
QByteArray ret();
QByteArray message(quint8 text);
QByteArray pc(quint8 character);

// Three groups ("director", "cloud", "8charsXY") whose scripts show texts 0 to 2, and those texts.
QList<FieldFileBuilder::Entity> sampleEntities();
QList<QByteArray> sampleTexts();

// Sections after the scripts: a camera of 38 bytes and `extra` more, a walkmesh of `triangles`
// triangles, encounter tables and an information section made from `seed`.
QByteArray camera(int extra = 0);
QByteArray walkmesh(int triangles);
QByteArray encounters(quint8 seed);
QByteArray info(quint8 seed, int size = 740);
// A model list for the field "testfld" of one model per (HRC name, value), each with the animation
// ABCD.ACA followed by `trailer`.
QByteArray modelList(const QList<QPair<QByteArray, quint16>> &models, quint16 trailer = 1);
// A model list of one model for the field "testfld".
QByteArray modelList(const QByteArray &hrc);

// A decompressed PC field file and DAT file around the script section `s1`; `seed` varies the other
// sections.
QByteArray pcContainer(const QByteArray &s1 = FieldFileBuilder::section1(sampleEntities(), sampleTexts()),
                       quint8 seed = 1);
QByteArray datContainer(const QByteArray &s1 = FieldFileBuilder::section1(sampleEntities(), sampleTexts()),
                        quint8 seed = 1);
// The stored form (u32 length and LZS data, as the program compresses it) of a decompressed file.
QByteArray storedOf(const QByteArray &container);
// Content of PC section k of a decompressed file, length field excluded; DAT section k.
QByteArray pcContent(const QByteArray &file, int k);
QByteArray datSection(const QByteArray &file, int k);

// A script section of one entity whose text area holds these offsets, then `run`.
QByteArray sectionWithTexts(const QList<quint16> &offsets, const QByteArray &run);
// A script section of one entity whose text area is `area`, followed by `blocks`, which its table
// names in order.
QByteArray sectionWithTextArea(const QByteArray &area, const QList<QByteArray> &blocks = {});
// A text area of these offsets (the count taken from them) followed by `bytes`.
QByteArray textArea(const QList<quint16> &offsets, const QByteArray &bytes);
// The texts of the script section at pos in data as the game reads them: each from its offset up to
// the first 0xFF that follows, wherever that lies in data (the section alone, or the whole file).
QList<QByteArray> gameReading(const QByteArray &data, int pos = 0);

} // namespace FieldFixtures
