/*
 * Sets up a folder of fields and a file beside it, then lets a test turn the chosen name into a
 * link into the folder and check that no bytes went through it. The constructor keeps the bytes of
 * md1_1.dat for nothingWritten() to compare with, and linkToTheFolder() has to come first, since
 * nothingWritten() also fails while the name leads elsewhere.
 */
#include "support/LinkedMeanwhile.h"

#include "archive/FieldArchive.h"
#include "support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray OldBytes("older");
}

// m_chosen may copy m_old, so m_old must stay declared before it.
LinkedMeanwhile::LinkedMeanwhile(const QString &dir, const QString &name, bool link)
    : m_old(QDir(dir).filePath(QStringLiteral("old-") + name)), m_chosen(link ? QDir(dir).filePath(name) : m_old),
      m_other(QDir(dir).filePath(QStringLiteral("field/md1_1.dat")))
{
    const QString folder = QDir(dir).filePath(QStringLiteral("field"));
    if (!ArchiveFixture::writeLowerCaseFolder(folder) || !ArchiveFixture::writeFile(m_old, OldBytes) ||
        (link && !QFile::link(m_old, m_chosen))) {
        // m_archive stays null on this path, which isValid() reports.
        qWarning("the files could not be made");
        return;
    }
    m_otherBytes = ArchiveFixture::readFile(m_other);
    m_archive = ArchiveFixture::listed(folder, true);
}

LinkedMeanwhile::~LinkedMeanwhile() = default;

bool LinkedMeanwhile::linkToTheFolder() const
{
    return ArchiveFixture::replaceByLink(m_chosen, m_other);
}

bool LinkedMeanwhile::nothingWritten() const
{
    if (ArchiveFixture::readFile(m_other) != m_otherBytes) {
        qWarning("md1_1.dat was written");
        return false;
    }
    if (QFileInfo(m_chosen).symLinkTarget() != m_other) {
        qWarning("the name no longer leads to md1_1.dat");
        return false;
    }
    // Without `link` the chosen name was m_old itself, which the link has replaced, so no earlier
    // file is left to compare.
    if (m_chosen != m_old && ArchiveFixture::readFile(m_old) != OldBytes) {
        qWarning("the file the name led to before was written");
        return false;
    }
    return true;
}
