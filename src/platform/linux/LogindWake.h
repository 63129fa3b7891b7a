#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace cantomelle {

// Tells when the machine woke from sleep: logind's `PrepareForSleep` with false on the system
// bus. Subscribing asks the bus for nothing that is waited on; without a system bus nothing is
// ever told.
class LogindWake final : public QObject {
    Q_OBJECT

public:
    LogindWake(QDBusConnection bus, std::function<void()> woke, QObject* parent = nullptr);

    // Opens the system bus on a worker, then watches it for as long as `context` lives.
    static void watch(QObject* context, std::function<void()> woke);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    std::function<void()> m_woke;
};

} // namespace cantomelle
