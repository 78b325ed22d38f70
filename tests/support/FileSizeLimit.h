#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>

// Caps the size of every file this process writes at `bytes`, so that a save fails part-way the way
// a full disk makes it fail. The signal the system sends on such a write is ignored meanwhile. The
// old limit and signal handling come back with restore() or when the object goes away.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit() { restore(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be read or set.
    bool isSet() const { return m_set; }
    void restore();

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_haveSaved = false;
    bool m_set = false;
};
#endif
