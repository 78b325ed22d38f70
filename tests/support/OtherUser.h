#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Runs a step of a test as an unprivileged user, for whom rights stop a write where they stop
// nothing for root (the user tests run as in CI): a child process made the user "nobody" runs the
// step and hands back the bytes it returns. Only root can become another user, and only a system
// with such a user has one to become: elsewhere nothing is run.
namespace OtherUser {
// True when run() can run a step, else false with `why` telling what is missing.
bool available(QString *why = nullptr);
// The ids of that user.
unsigned uid();
unsigned gid();
// Gives `path` to that user (its owner and group).
bool give(const QString &path);
// What `step` returned in the child; nothing when it could not run there or did not end normally.
// The step must not use the test's checks (they would end the child): it returns what the parent
// checks, and touches nothing that the parent reads from memory.
std::optional<QByteArray> run(const std::function<QByteArray()> &step);
} // namespace OtherUser
