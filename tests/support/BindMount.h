#pragma once

#include <QString>

// The folder `source` mounted a second time on `target` (made when missing), so that one folder is
// reached by two paths whose canonical forms differ; or the file `source` mounted on the file
// `target`, which no rename may then replace. Unmounted when the object goes away. Only a
// privileged process may mount: isMounted() tells whether the system allowed it.
class BindMount
{
public:
    BindMount(const QString &source, const QString &target);
    ~BindMount();
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool isMounted() const { return m_mounted; }

private:
    QString m_target;
    bool m_mounted = false;
};
