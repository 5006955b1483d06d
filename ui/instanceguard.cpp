/*
 * Detects a running instance through a shared-memory segment whose name is hashed from the key.
 * Try_To_Run creates the segment and keeps it attached until Release or destruction, and attach
 * attempts elsewhere succeed meanwhile. The semaphore brackets each attach, create and detach.
 */
#include "ui/instanceguard.h"

#include <QCryptographicHash>

const char INSTANCE_KEY[] = "korvane-canopy-suite-v07";

QString InstanceGuard::Key_Hash(const QString &key, const QString &suffix)
{
    QByteArray data;
    data.append(key.toUtf8());
    data.append(suffix.toUtf8());
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

InstanceGuard::InstanceGuard(const QString &k)
    : key(k),
      lockKey(Key_Hash(k, QStringLiteral("_memLockKey"))),
      segmentKey(Key_Hash(k, QStringLiteral("_sharedmemKey"))),
      segment(segmentKey),
      lock(lockKey, 1, QSystemSemaphore::Open)
{
    // Attaching and detaching once removes a segment that a crashed instance left behind.
    lock.acquire();
    {
        // The inner scope ends before the release, so the destructor detaches while the semaphore
        // is still held.
        QSharedMemory stale(segmentKey);
        stale.attach(QSharedMemory::ReadWrite);
    }
    lock.release(1);
}

InstanceGuard::~InstanceGuard()
{
    Release();
}

bool InstanceGuard::Is_Another_Running()
{
    // An instance holding the segment does not count itself as another.
    if (segment.isAttached())
        return false;
    lock.acquire();
    const bool attached = segment.attach(QSharedMemory::ReadWrite);
    if (attached)
        segment.detach();
    lock.release(1);
    return attached;
}

bool InstanceGuard::Try_To_Run()
{
    if (Is_Another_Running())
        return false;
    lock.acquire();
    // The semaphore was free between test and creation, so another instance may have come first;
    // create then fails and the answer is false.
    const bool created = segment.create(8, QSharedMemory::ReadWrite);
    lock.release(1);
    if (!created) {
        Release();
        return false;
    }
    return true;
}

void InstanceGuard::Release()
{
    lock.acquire();
    if (segment.isAttached())
        segment.detach();
    lock.release(1);
}
