/*
 * Ignores SIGXFSZ before lowering the soft limit, so that an oversized write returns an error
 * instead of ending the process.
 */
#include "support/FileSizeLimit.h"

#ifdef Q_OS_LINUX
FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        return;
    m_haveSaved = true;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = m_saved;
    small.rlim_cur = rlim_t(bytes);
    m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

void FileSizeLimit::restore()
{
    // Makes a second call, such as the destructor's, do nothing.
    if (!m_haveSaved)
        return;
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_oldHandler);
    m_haveSaved = false;
}
#endif
