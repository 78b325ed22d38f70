/*
 * Keeps the nicknames in one in-memory map and moves them to and from a text file. Reading parses
 * the file line by line and puts each accepted entry into the map through the same setter that
 * callers use. Writing goes the other way: it cleans the names, builds the whole text, and
 * replaces the map only once the file is in place. The other methods work on the map alone, so a
 * change made through them reaches the disk only with the next save.
 */
#include "data/Var.h"

#include "data/AppPath.h"
#include "data/FileRights.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

// QMap keeps its keys sorted, and the bank is the high byte, so a map is written out by bank and
// then by address.
QMap<quint16, QString> Var::names;

namespace {
// Nicknames longer than this are cut when read.
constexpr qsizetype maxNameLength = 50;

#ifdef Q_OS_WIN
const char lineEnd[] = "\r\n";
#else
const char lineEnd[] = "\n";
#endif

// Each line gets its own decoder, so one badly encoded line falls back to Latin-1 without changing
// how the others are read.
QString decodeLine(const QByteArray &line)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts only when its result is assigned to a QString, so hasError() has to be
    // asked after this line.
    QString text = utf8(line);
    if (utf8.hasError())
        text = QString::fromLatin1(line);
    return text;
}

// QSaveFile::commit does not notice every failed flush (a write cut short by a full disk or a size
// limit), so the data is flushed and measured before the file is put in place.
bool writeAll(QSaveFile &file, const QByteArray &data)
{
    // The order matters: flush() pushes out Qt's buffer first, so that size() then counts bytes
    // handed to the system.
    if (file.write(data) != data.size() || !file.flush() || file.size() != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
} // namespace

QString Var::path()
{
    return AppPath::dir() + QLatin1String("/vars.cfg");
}

QByteArray Var::defaultFile()
{
    return QByteArrayLiteral("1|3|$AerisLovePoints\r\n"
                             "1|4|$TifaLovePoints\r\n"
                             "1|5|$YuffieLovePoints\r\n"
                             "1|6|$BarretLovePoints\r\n"
                             "1|64|$KeyItems\r\n"
                             "1|65|$KeyItems\r\n"
                             "1|66|$KeyItems\r\n"
                             "1|67|$KeyItems\r\n"
                             "1|68|$KeyItems\r\n"
                             "1|69|$KeyItems\r\n"
                             "1|70|$KeyItems\r\n"
                             "1|85|$ChocoboType1Catched\r\n"
                             "1|86|$ChocoboType2Catched\r\n"
                             "1|87|$ChocoboType3Catched\r\n"
                             "1|88|$ChocoboType4Catched\r\n"
                             "1|124|$ChocoboOnMap\r\n"
                             "1|167|$VictoryFortCondor\r\n"
                             "1|182|$DefeatFortCondor\r\n"
                             "2|0|$GameMoment\r\n"
                             "2|24|$BattleCount\r\n"
                             "2|26|$BattleEscaped\r\n"
                             "2|180|$GoldFortCondor\r\n"
                             "3|9|$PartyLeader\r\n"
                             "3|88|$NumStablesBought\r\n"
                             "3|89|$NumStablesFilled\r\n"
                             "13|31|$ErrorAddMateria\r\n"
                             "13|84|$LastCloud\r\n"
                             "13|85|$LastBarret\r\n"
                             "13|86|$LastTifa\r\n"
                             "13|87|$LastRedXIII\r\n"
                             "13|88|$LastCid\r\n"
                             "13|89|$LastYuffi\r\n"
                             "13|90|$LastCaitSith\r\n"
                             "13|92|$LastVincent\r\n");
}

// Hands out the live map, not a copy: a change made through the reference is seen at once by
// name() and exists().
QMap<quint16, QString> &Var::get()
{
    return names;
}

bool Var::exists(quint8 bank, quint8 address)
{
    return names.contains(key(bank, address));
}

QString Var::name(quint8 bank, quint8 address)
{
    return names.value(key(bank, address));
}

void Var::set(quint8 bank, quint8 address, const QString &name)
{
    if (name.isEmpty())
        names.remove(key(bank, address));
    else
        names.insert(key(bank, address), name);
}

void Var::del(quint8 bank, quint8 address)
{
    names.remove(key(bank, address));
}

// The map is not emptied first: a line replaces the entry with the same key, and entries the file
// does not name stay.
int Var::load()
{
    const QString filePath = path();
    if (!QFile::exists(filePath)) {
        // A failure here shows as the failure to open the file below.
        QSaveFile file(filePath);
        if (file.open(QIODevice::WriteOnly))
            writeAll(file, defaultFile());
    }

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray content = file.readAll();
    // readAll() returns whatever it got before a failure, so only error() tells a broken read from
    // a short file.
    if (file.error() != QFileDevice::NoError)
        return 1;

    qsizetype pos = 0;
    while (pos < content.size()) {
        // A line keeps its line end: the simplification of the nickname removes it.
        const qsizetype lf = content.indexOf('\n', pos);
        // The last line may lack its LF; it then ends with the content. For "1|3|A\r\n" the LF is
        // at 6, so the next line starts at 7.
        const qsizetype end = lf < 0 ? content.size() : lf + 1;
        const QString line = decodeLine(content.mid(pos, end - pos));
        pos = end;

        const QStringList parts = line.split(QLatin1Char('|'));
        // A blank line splits into one part, so it stops the reading like any other malformed
        // line.
        if (parts.size() != 3)
            return 1;

        bool ok = false;
        const int bank = parts.at(0).toInt(&ok);
        if (!ok)
            return 1;
        // A number out of range skips just its line, while text that is no number ends the load.
        // Both range checks also keep the quint8 casts below from wrapping.
        if (bank < 1 || bank > 15)
            continue;
        const int address = parts.at(1).toInt(&ok);
        if (!ok)
            return 1;
        if (address < 0 || address > 255)
            continue;

        QString nickname = parts.at(2);
        // The line end still counts here, so this is true only when the file stops right after the
        // second "|". "1|3|\r\n" passes, simplifies to nothing, and set() then removes that entry.
        if (nickname.isEmpty())
            return 1;
        // The length is in UTF-16 units and includes the line end: 49 letters with CR LF make 51,
        // are cut to 50, and simplified() drops the CR left over.
        if (nickname.size() > maxNameLength) {
            qsizetype cut = maxNameLength;
            if (nickname.at(cut - 1).isHighSurrogate())
                --cut; // never split a character in two
            nickname.truncate(cut);
        }
        set(quint8(bank), quint8(address), nickname.simplified());
    }
    return 0;
}

QString Var::storable(const QString &name)
{
    QString cleaned = name;
    cleaned.remove(QLatin1Char('|'));
    cleaned.replace(QLatin1Char('\r'), QLatin1Char(' '));
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Trimming serves the test only; a name that is kept retains its outer spaces. "A|B\nC" gives
    // "AB C", and "|\n" gives an empty string.
    if (cleaned.trimmed().isEmpty())
        return QString();
    return cleaned;
}

// `newNames` may be the very map get() returns: it is only read here, and `names` is assigned
// after the loop is done with it.
int Var::save(const QMap<quint16, QString> &newNames, QString *reason)
{
    QMap<quint16, QString> kept;
    QByteArray content;
    for (auto it = newNames.cbegin(); it != newNames.cend(); ++it) {
        const QString nickname = storable(it.value());
        if (nickname.isEmpty())
            continue;
        kept.insert(it.key(), nickname);
        // Splits the key back into its two bytes: 0x0D5A becomes "13|90|".
        content += QByteArray::number(it.key() >> 8) + '|' + QByteArray::number(it.key() & 0xFF) + '|' +
                   nickname.toUtf8() + lineEnd;
    }

    if (FileRights::writeWhole(path(), content, reason) != FileRights::Written)
        return 1;
    names = kept;
    return 0;
}
