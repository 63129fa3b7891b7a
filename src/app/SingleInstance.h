#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace cantomelle {

// One running program per user: the first launch holds a lock file for its whole life and
// listens on a local socket beside it; a later launch hands its arguments to it and ends.
// Both live in the private folder InstanceChannel names.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Claim { first, handedOver, failed };

    static constexpr int handOverTimeoutMs = 5000;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands `arguments` to the program that holds it. `failure` says why
    // neither could be done.
    Claim claim(const QStringList& arguments);
    const QString& failure() const { return m_failure; }

Q_SIGNALS:
    // The arguments of a later launch; it is answered once the receivers return.
    void launched(const QStringList& arguments);

private:
    Claim handOver(const QString& socketPath, const QStringList& arguments);
    bool listen(const QString& socketPath);
    void accept();
    void read(QLocalSocket* socket);

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    QString m_failure;
};

} // namespace cantomelle
