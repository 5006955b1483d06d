#pragma once
// Lets only one instance of the program run at a time: a named shared-memory
// segment marks a running instance, a named system semaphore serialises the test.

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

// The fixed key of the program (24 printable ASCII characters, never changed).
extern const char INSTANCE_KEY[];

class InstanceGuard {
public:
    explicit InstanceGuard(const QString &key);
    ~InstanceGuard();

    static QString Key_Hash(const QString &key, const QString &suffix);

    bool Is_Another_Running();
    bool Try_To_Run();
    void Release();

    QString Lock_Key() const { return lockKey; }
    QString Segment_Key() const { return segmentKey; }

private:
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    const QString key;
    const QString lockKey;
    const QString segmentKey;
    QSharedMemory segment;
    QSystemSemaphore lock;
};
