#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class FieldArchive;

// What an export's question whether to replace a file leaves time for: the name chosen, outside the
// open folder, becomes a link to one of the folder's DAT files while the question is open.
// Under `dir`: the folder "field" of two fields (ArchiveFixture::writeLowerCaseFolder) opened as
// archive(), and beside it the file "old-<name>": the name chosen is that file, or with `link` the
// name `name`, a link to it.
class LinkedMeanwhile
{
public:
    LinkedMeanwhile(const QString &dir, const QString &name, bool link);
    ~LinkedMeanwhile();
    LinkedMeanwhile(const LinkedMeanwhile &) = delete;
    LinkedMeanwhile &operator=(const LinkedMeanwhile &) = delete;

    // False, with a warning, when the files could not be made.
    bool isValid() const { return m_archive != nullptr; }
    FieldArchive *archive() const { return m_archive.get(); }
    const QString &chosen() const { return m_chosen; }
    // Makes the chosen name a link to the folder's md1_1.dat; false when that fails.
    bool linkToTheFolder() const;
    // Whether nothing was written through the name: md1_1.dat keeps its bytes, the name still leads
    // there, and the file it led to before keeps its own. A warning says what differs.
    bool nothingWritten() const;

private:
    std::unique_ptr<FieldArchive> m_archive;
    QString m_old, m_chosen, m_other;
    QByteArray m_otherBytes;
};
