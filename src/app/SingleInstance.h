#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace cantomelle {

// One running program per user: the first launch holds a lock file for its whole life and
// listens on a local socket beside it; a later launch hands its arguments to it and ends.
// Both live in "$XDG_RUNTIME_DIR/cantomelle" (or the user's cache folder without one), a
// folder of mode 0700 that only this user can reach.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Claim { first, handedOver, failed };

    // A hand-over larger than this is refused.
    static constexpr qint64 maxMessageBytes = 64 * 1024;
    static constexpr int handOverTimeoutMs = 5000;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The folder the lock and the socket live in, or nothing when no private folder can be had.
    static std::optional<QString> folder();

    // Takes the lock, or hands `arguments` to the program that holds it. `failure` says why
    // neither could be done.
    Claim claim(const QStringList& arguments);
    const QString& failure() const { return m_failure; }

    static QByteArray encode(const QStringList& arguments);
    static std::optional<QStringList> decode(const QByteArray& message);

Q_SIGNALS:
    // The arguments of a later launch.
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
