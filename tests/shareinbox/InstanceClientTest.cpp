// The way to the running program, against a server of the test's own.
#include "shareinbox/InstanceChannel.h"
#include "shareinbox/InstanceClient.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using namespace std::chrono_literals;

namespace {

// Four ends to a delivered message. Only acknowledge is a success; otherByte and silence leave the
// connection open, while hangUp closes it without a byte.
enum class Answer { acknowledge, otherByte, silence, hangUp };

// Listens on a socket in a private folder and answers each complete message as told.
class InstanceServer {
public:
    explicit InstanceServer(Answer answer) : m_answer(answer) { }

    QString path() const { return m_folder.file(QStringLiteral("instance.socket")); }
    // The handler is connected before listening starts, so the first connection cannot slip past
    // it.
    bool listen()
    {
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            QLocalSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { read(socket); });
        });
        return m_server.listen(path());
    }
    const QList<QStringList>& received() const { return m_received; }
    bool isListening() const { return m_server.isListening(); }

private:
    void read(QLocalSocket* socket)
    {
        // Collects pieces until they decode to a whole message, and is not emptied afterwards: one
        // server is meant for one message.
        m_buffer += socket->readAll();
        const std::optional<QStringList> arguments = InstanceChannel::decode(m_buffer);
        if (!arguments)
            return;
        // Recorded before answering, so a test that has seen the outcome finds the message here.
        m_received.append(*arguments);
        switch (m_answer) {
        case Answer::acknowledge:
            socket->putChar(InstanceChannel::acknowledgement);
            // Closes only after the byte has been written, unlike abort below, which drops the
            // connection at once.
            socket->disconnectFromServer();
            break;
        case Answer::otherByte:
            socket->putChar('x');
            break;
        case Answer::silence:
            break;
        case Answer::hangUp:
            socket->abort();
            break;
        }
    }

    Answer m_answer;
    TemporaryFolder m_folder;
    QLocalServer m_server;
    QByteArray m_buffer;
    QList<QStringList> m_received;
};

// The client's waits run on the manual clock; the sockets are real.
class InstanceClientTest : public ManualClockTest {
protected:
    struct Outcome {
        int unreachable = 0;
        // Empty means not reported yet, which is different from false, a report that no
        // acknowledgement came.
        std::optional<bool> acknowledged;
    };

    // Sends, then, with a `step`, moves time on by it whenever the client waits on the clock,
    // until it reports; without one, time stands still.
    Outcome sendThrough(const QString& path, const QStringList& arguments, InstanceClient::Timing timing,
        std::optional<std::chrono::milliseconds> step, const std::function<bool()>& otherSideDone = [] { return true; })
    {
        // Lives only for this call, so its signals, whose handlers write to the local outcome,
        // cannot fire after it returns.
        InstanceClient client(path, timing);
        Outcome outcome;
        QObject::connect(&client, &InstanceClient::unreachable, [&] { ++outcome.unreachable; });
        QObject::connect(&client, &InstanceClient::finished, [&](bool acknowledged) {
            EXPECT_FALSE(outcome.acknowledged) << "reported once";
            outcome.acknowledged = acknowledged;
        });
        client.send(arguments);
        // Time may move only while the client sleeps on the clock and the other side is done.
        // Sockets need real time, so without otherSideDone the manual clock could run out the
        // client's wait before the server had read the message.
        const auto waiting = [&] { return outcome.acknowledged || (step && clock.sleeperCount() > 0 && otherSideDone()); };
        // Ends on a report, or when no progress comes in real time, leaving acknowledged empty.
        // The step is set whenever it is dereferenced, because waiting can hold without a report
        // only if there is one.
        while (processEventsUntil(waiting) && !outcome.acknowledged)
            clock.advance(*step);
        return outcome;
    }
};

struct AnswerCase {
    const char* name;
    Answer answer;
    bool acknowledged;
};

class InstanceAnswers : public InstanceClientTest, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(InstanceAnswers, OnlyTheAcknowledgementCounts)
{
    InstanceServer server(GetParam().answer);
    ASSERT_TRUE(server.listen());
    const QStringList arguments { QStringLiteral("cantomelle://import?item=6B29FC40-CA47-1067-B31D-00DD010662DA") };
    // The other rows pass no step, so their clock stands still and the verdict has to come from
    // the byte or the closed connection, never from a timeout.
    const bool silent = GetParam().answer == Answer::silence;
    // Only silence is waited out.
    const Outcome outcome = sendThrough(server.path(), arguments, { 100ms, 10s, 5s },
        silent ? std::optional(1s) : std::nullopt, [&] { return !server.received().isEmpty(); });
    EXPECT_EQ(outcome.acknowledged, GetParam().acknowledged);
    EXPECT_EQ(outcome.unreachable, 0);
    // Exactly one message, so an unacknowledged one is not sent again.
    EXPECT_EQ(server.received(), QList<QStringList> { arguments });
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceAnswers,
    ::testing::Values(AnswerCase { "acknowledged", Answer::acknowledge, true },
        AnswerCase { "otherByte", Answer::otherByte, false }, AnswerCase { "silence", Answer::silence, false },
        AnswerCase { "hangUp", Answer::hangUp, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstanceClientTest, NobodyListeningIsToldOnceAndEndsUnansweredAfterTheConnectWindow)
{
    TemporaryFolder folder;
    const Seconds started = clock.now();
    const Outcome outcome = sendThrough(folder.file(QStringLiteral("instance.socket")), {}, { 100ms, 10s, 5s }, 100ms);
    // Told once, although the client keeps trying for ten seconds in steps of 100 ms.
    EXPECT_EQ(outcome.unreachable, 1);
    EXPECT_EQ(outcome.acknowledged, false);
    EXPECT_GE(clock.now() - started, Seconds(10.0));
    // Two steps of slack: time moves by 100 ms, so the report may come slightly after the ten
    // seconds but not before them.
    EXPECT_LE(clock.now() - started, Seconds(10.2));
}

TEST_F(InstanceClientTest, AProgramThatStartsListeningLaterIsReached)
{
    InstanceServer server(Answer::acknowledge);
    InstanceClient client(server.path(), { 100ms, 10s, 5s });
    std::optional<bool> acknowledged;
    // The server opens only when the client reports that nobody is there, so the first attempt is
    // sure to have failed.
    QObject::connect(&client, &InstanceClient::unreachable, [&] { EXPECT_TRUE(server.listen()); });
    QObject::connect(&client, &InstanceClient::finished, [&](bool answered) { acknowledged = answered; });
    client.send({ QStringLiteral("a") });
    ASSERT_TRUE(processEventsUntil([&] { return server.isListening(); }));
    // One step of the retry interval has to be enough to bring the next attempt, which now finds
    // the server.
    clock.advance(100ms);
    ASSERT_TRUE(processEventsUntil([&] { return acknowledged.has_value(); }));
    EXPECT_EQ(acknowledged, true);
    EXPECT_EQ(server.received(), QList<QStringList> { { QStringLiteral("a") } });
}

} // namespace
