#include "support/BindMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

BindMount::BindMount(const QString &source, const QString &target) : m_target(target)
{
#ifdef Q_OS_LINUX
    if (!QFileInfo(target).isFile() && !QDir().mkpath(target))
        return;
    m_mounted = ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                        nullptr) == 0;
#else
    Q_UNUSED(source);
#endif
}

BindMount::~BindMount()
{
#ifdef Q_OS_LINUX
    // Detached at once, so that the temporary folder holding it can be removed right after.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
#endif
}
