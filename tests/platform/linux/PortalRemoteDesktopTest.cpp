// The remote desktop portal's keyboard against a mock portal on a private session bus: allowed,
// refused, left unanswered past its limit, asked once, and the paste keys pressed in order.
#include "PrivateSessionBus.h"

#include "platform/linux/PortalKeyboard.h"
#include "platform/linux/PortalRemoteDesktop.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Counts closings in the portal's own counter, held by reference; the object is the portal's
// child.
class MockRemoteSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    explicit MockRemoteSession(int& closed) : m_closed(closed) { }

public Q_SLOTS:
    void Close() { ++m_closed; }

private:
    int& m_closed;
};

// A portal's RemoteDesktop interface as xdg-desktop-portal 1.16 speaks it; Start is the
// person's answer in the consent dialog.
class MockRemoteDesktopPortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.RemoteDesktop")

public:
    explicit MockRemoteDesktopPortal(QDBusConnection bus) : m_bus(std::move(bus))
    {
        m_bus.registerObject(PortalRemoteDesktop::path, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(PortalRemoteDesktop::service);
    }

    // What the dialog answers: a response code, or none at all.
    std::optional<uint> startAnswer = 0;
    // Device bits that Start reports as granted: 1 is the keyboard, 2 is not, which is what the
    // case without a keyboard relies on.
    uint devices = 1;
    int sessions = 0;
    int starts = 0;
    int closed = 0;
    // Key code and state of each key event, in the order they came.
    std::vector<std::pair<int, uint>> keys;

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        ++sessions;
        const QString session
            = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                  .arg(senderPart(), options.value(QStringLiteral("session_handle_token")).toString());
        auto* object = new MockRemoteSession(closed);
        object->setParent(this);
        m_bus.registerObject(session, object, QDBusConnection::ExportAllSlots);
        return respond(options, 0, { { QStringLiteral("session_handle"), session } });
    }

    QDBusObjectPath SelectDevices(const QDBusObjectPath&, const QVariantMap& options)
    {
        return respond(options, 0, {});
    }

    // Counts the call before looking at the answer, so a test can see that the dialog was reached
    // although it stays silent. Without an answer the caller gets its request path and no Response
    // ever follows.
    QDBusObjectPath Start(const QDBusObjectPath&, const QString&, const QVariantMap& options)
    {
        ++starts;
        if (!startAnswer)
            return QDBusObjectPath(requestPath(options));
        return respond(options, *startAnswer, { { QStringLiteral("devices"), devices } });
    }

    // Key events have no request and no Response; they are recorded as they come in, so a test can
    // compare the whole sequence.
    void NotifyKeyboardKeycode(const QDBusObjectPath&, const QVariantMap&, int keyCode, uint state)
    {
        keys.emplace_back(keyCode, state);
    }

private:
    // Works only while a D-Bus call is being handled, since message() has no caller to name
    // otherwise: ":1.7" becomes "1_7".
    QString senderPart() const
    {
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        return sender;
    }

    QString requestPath(const QVariantMap& options) const
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(senderPart(), options.value(QStringLiteral("handle_token")).toString());
    }

    // The request's path now, its Response once the reply has gone.
    QDBusObjectPath respond(const QVariantMap& options, uint code, const QVariantMap& results)
    {
        const QString request = requestPath(options);
        // The path is computed before the timer is set, as the caller's name can't be read any
        // more when it fires. Code and results are copied for the same reason: the slot has
        // returned by then.
        QTimer::singleShot(0, this, [this, request, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << code << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(request);
    }

    QDBusConnection m_bus;
};

class PortalRemoteDesktopTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        // The manual clock comes first, so the portal client built below measures its answer limit
        // and key pauses on it.
        ManualClockTest::SetUp();
        ASSERT_TRUE(bus.start()) << "dbus-daemon";
        portal = std::make_unique<MockRemoteDesktopPortal>(bus.connect(QStringLiteral("portal")));
        remoteDesktop = std::make_unique<PortalRemoteDesktop>(bus.connect(QStringLiteral("program")));
    }

    void TearDown() override
    {
        remoteDesktop.reset();
        portal.reset();
        ManualClockTest::TearDown();
    }

    // True for any state but asking, so it must follow ask().
    bool answered()
    {
        return processEventsUntil([this] { return remoteDesktop->state() != PortalRemoteDesktop::State::asking; });
    }

    // Lets the keys of a chord go out, one pause after another.
    bool keysArrive(std::size_t count)
    {
        // The condition has a side effect: each time it is checked, the clock moves on by one
        // keyPause, which lets the next key event go out. The count is a minimum, so the test
        // compares the full list afterwards.
        return processEventsUntil([&] {
            clock.advance(PortalRemoteDesktop::keyPause);
            return portal->keys.size() >= count;
        });
    }

    PrivateSessionBus bus;
    std::unique_ptr<MockRemoteDesktopPortal> portal;
    std::unique_ptr<PortalRemoteDesktop> remoteDesktop;
};

TEST_F(PortalRemoteDesktopTest, AnAllowedKeyboardPressesThePasteKeysInOrderAndIsAskedOnce)
{
    remoteDesktop->ask();
    ASSERT_TRUE(answered());
    EXPECT_EQ(remoteDesktop->state(), PortalRemoteDesktop::State::allowed);
    // A second ask() after permission must not open another session, and with it another dialog;
    // runUntilIdle gives a wrong one the time to show up.
    remoteDesktop->ask();
    runUntilIdle();
    EXPECT_EQ(portal->sessions, 1) << "asked once per program run";

    PortalKeyboard keyboard(*remoteDesktop);
    EXPECT_EQ(keyboard.preparePaste(PasteKeys::selection), nullptr);
    const auto terminal = keyboard.preparePaste(PasteKeys::terminal);
    ASSERT_TRUE(terminal);
    terminal->post();
    EXPECT_TRUE(remoteDesktop->pressingChords());
    ASSERT_TRUE(keysArrive(6));
    EXPECT_FALSE(remoteDesktop->pressingChords()) << "every key let go";
    // Control, Shift and V go down (state 1) in that order and come up (state 0) in reverse, six
    // events in all, which is the count awaited above.
    const std::vector<std::pair<int, uint>> controlShiftV { { 29, 1 }, { 42, 1 }, { 47, 1 }, { 47, 0 }, { 42, 0 },
        { 29, 0 } };
    EXPECT_EQ(portal->keys, controlShiftV);
}

struct RefusalCase {
    const char* name;
    std::optional<uint> startAnswer;
    uint devices;
    PortalRemoteDesktop::State state;
};

class PortalRemoteDesktopRefusalTest : public PortalRemoteDesktopTest,
                                       public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(PortalRemoteDesktopRefusalTest, NoKeyboardPressesNothingAndTheSessionCloses)
{
    portal->startAnswer = GetParam().startAnswer;
    portal->devices = GetParam().devices;
    remoteDesktop->ask();
    if (!GetParam().startAnswer) {
        // The clock may move only once Start has arrived and its wait has begun; an earlier jump
        // would pass before the limit in question was set. The jump covers the whole answerLimit
        // at once.
        ASSERT_TRUE(processEventsUntil([this] { return portal->starts == 1; }));
        runUntilIdle();
        clock.advance(PortalRemoteDesktop::answerLimit);
    }
    ASSERT_TRUE(answered());
    EXPECT_EQ(remoteDesktop->state(), GetParam().state);
    EXPECT_TRUE(processEventsUntil([this] { return portal->closed == 1; })) << "the dialog's session closes";
    PortalKeyboard keyboard(*remoteDesktop);
    EXPECT_EQ(keyboard.preparePaste(PasteKeys::standard), nullptr);
}

// Three ways to end up without a keyboard: response code 1 is a refusal; code 0 with devices 2 is
// a yes that leaves out the keyboard; no code at all runs into the time limit. Each has a state of
// its own, so the program can tell them apart.
INSTANTIATE_TEST_SUITE_P(Answers, PortalRemoteDesktopRefusalTest,
    ::testing::Values(RefusalCase { "PersonSaidNo", 1u, 0u, PortalRemoteDesktop::State::refused },
        RefusalCase { "AllowedWithoutAKeyboard", 0u, 2u, PortalRemoteDesktop::State::unavailable },
        RefusalCase { "NeverAnswered", std::nullopt, 0u, PortalRemoteDesktop::State::unanswered }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "PortalRemoteDesktopTest.moc"
