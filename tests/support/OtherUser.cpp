/*
 * Runs a function in a forked child that has given up root for the user "nobody", and brings its
 * bytes back through a pipe. available() guards both run() and give(), so without root or that
 * user neither does anything. The parent keeps its own rights, because the ids change in the child
 * alone. Outside Linux the same functions just report that nothing can be done.
 */
#include "support/OtherUser.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace OtherUser {

#ifdef Q_OS_LINUX
namespace {
// An account with uid 0 counts as missing, since a step run under it would still be root.
const passwd *nobody()
{
    static const passwd *user = [] {
        const passwd *found = ::getpwnam("nobody");
        return found && found->pw_uid != 0 ? found : nullptr;
    }();
    return user;
}

// write() may take just part of the data or be interrupted by a signal, so the rest is tried again
// until it is gone.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}
} // namespace

bool available(QString *why)
{
    QString missing;
    if (::geteuid() != 0)
        missing = QStringLiteral("only root can run a step as another user");
    else if (!nobody())
        missing = QStringLiteral("this system has no user \"nobody\"");
    // Also empties `why` on success, so no older text stays in it.
    if (why)
        *why = missing;
    return missing.isEmpty();
}

unsigned uid()
{
    return nobody() ? nobody()->pw_uid : 0;
}

unsigned gid()
{
    return nobody() ? nobody()->pw_gid : 0;
}

bool give(const QString &path)
{
    return available() && ::chown(QFile::encodeName(path).constData(), uid(), gid()) == 0;
}

std::optional<QByteArray> run(const std::function<QByteArray()> &step)
{
    if (!available())
        return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const uid_t user = uid();
    const gid_t group = gid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        // The group first: once the user is given up, the rights to change it are gone too.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(user, user, user) != 0 || ::geteuid() != user)
            ::_exit(2);
        const QByteArray result = step();
        // _exit: the child must not run the parent's clean-up (the test's own, the leak check).
        ::_exit(writeAll(fds[1], result.constData(), result.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray result;
    char buffer[4096];
    // Reading ends when the last write end closes, hence the parent's own was closed first. It
    // comes before waitpid(): a result larger than the pipe holds would block the child, and both
    // would wait forever.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.append(buffer, qsizetype(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A signal, a failed change of user (2) or a failed write (3) drops the bytes already read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}
#else
bool available(QString *why)
{
    if (why)
        *why = QStringLiteral("running a step as another user is done on Linux only");
    return false;
}
unsigned uid()
{
    return 0;
}
unsigned gid()
{
    return 0;
}
bool give(const QString &)
{
    return false;
}
std::optional<QByteArray> run(const std::function<QByteArray()> &)
{
    return std::nullopt;
}
#endif

} // namespace OtherUser
