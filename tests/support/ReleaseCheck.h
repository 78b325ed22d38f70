#pragma once

// For widget tests: guards an object and every object below it at the time of the check's creation,
// so that a test can see that destroying the object releases each of them. Under AddressSanitizer an
// object released twice, or used after its release, stops the test.

#include <QList>
#include <QObject>
#include <QPointer>

class ReleaseCheck
{
public:
    explicit ReleaseCheck(QObject *root) { guard(root); }

    // How many objects are guarded, and how many of them are still alive.
    int count() const { return int(m_objects.size()); }
    int alive() const
    {
        int n = 0;
        for (const QPointer<QObject> &object : m_objects)
            n += object.isNull() ? 0 : 1;
        return n;
    }

private:
    void guard(QObject *object)
    {
        m_objects.append(object);
        for (QObject *child : object->children())
            guard(child);
    }

    QList<QPointer<QObject>> m_objects;
};
