#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "runtime/Clock.h"

#include <chrono>
#include <optional>

class QLocalSocket;

namespace cantomelle {

// Hands arguments to the running program over its socket and waits for its answer, by the
// clock's wakes alone: the event loop goes on meanwhile. The program may be starting and not listen yet, so
// a refused connection is tried again until `connectWithin` has passed.
class InstanceClient final : public QObject {
    Q_OBJECT

public:
    struct Timing {
        std::chrono::milliseconds retryEvery;
        std::chrono::milliseconds connectWithin;
        // From the message sent to the program's answer.
        std::chrono::milliseconds answerWithin;
    };

    InstanceClient(QString socketPath, Timing timing, QObject* parent = nullptr);
    ~InstanceClient() override;

    // Starts on the next turn of the event loop; `finished` reports the outcome once.
    void send(const QStringList& arguments);

Q_SIGNALS:
    // The first attempt found no program listening.
    void unreachable();
    // True when the program answered that it took the arguments.
    void finished(bool acknowledged);

private:
    void attempt();
    void connectionFailed();
    void connected();
    void readAnswer();
    void finish(bool acknowledged);
    void cancelWake();

    QString m_socketPath;
    Timing m_timing;
    QByteArray m_message;
    QPointer<QLocalSocket> m_socket;
    Seconds m_connectDeadline {};
    std::optional<Clock::WakeId> m_wake;
    bool m_sent = false;
    bool m_toldUnreachable = false;
    bool m_finished = false;
};

} // namespace cantomelle
