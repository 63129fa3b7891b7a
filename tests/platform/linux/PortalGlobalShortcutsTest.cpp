// The hot key through a mock GlobalShortcuts portal on a private session bus: a portal that
// binds the shortcut and fires it, a changed shortcut bound in a new session while the old one
// closes, the desktop rebinding the keys, a portal that answers with nothing bound, and one
// whose request never answers.
#include "PrivateSessionBus.h"

#include "input/shortcuts/HotKey.h"
#include "platform/linux/KGlobalAccelHotKeys.h"
#include "platform/linux/PortalGlobalShortcuts.h"
#include "platform/linux/PortalShortcut.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ManualClock.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// The session objects' Close.
class MockPortalSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    // The list belongs to the MockShortcutPortal, which is also this object's parent; Close writes
    // straight into it, so tests can read the order of closings there.
    MockPortalSession(std::vector<QString>& closed, QString path) : m_closed(closed), m_path(std::move(path)) { }

public Q_SLOTS:
    void Close() { m_closed.push_back(m_path); }

private:
    std::vector<QString>& m_closed;
    QString m_path;
};

// A portal's GlobalShortcuts interface as xdg-desktop-portal 1.16 speaks it.
class MockShortcutPortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

public:
    explicit MockShortcutPortal(QDBusConnection bus) : m_bus(std::move(bus))
    {
        PortalShortcut::registerTypes();
        // The object is exported before the name is taken, so a client that finds the service can
        // already call its methods.
        m_bus.registerObject(PortalGlobalShortcuts::path, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(PortalGlobalShortcuts::service);
    }

    // The portal takes the request and binds nothing, as KDE Plasma 5.27's does.
    bool bindsNothing = false;
    // The method whose request takes the call and never answers, as a backend stuck in a dialog.
    QString silentOn;
    QString trigger = QStringLiteral("Ctrl+Alt+D");
    std::vector<QString> sessions;
    std::vector<QString> preferredTriggers;
    std::vector<QString> closed;

    // The session is not checked against those open or closed, which lets a test fire a session
    // that the program has already given up.
    void activate(const QString& session)
    {
        emitSignal(QStringLiteral("Activated"),
            { QVariant::fromValue(QDBusObjectPath(session)), PortalGlobalShortcuts::shortcutId,
                QVariant::fromValue(qulonglong(0)), QVariantMap() });
    }

    void rebind(const QString& session, const QString& keys)
    {
        const PortalShortcutList shortcuts { { PortalGlobalShortcuts::shortcutId,
            { { QStringLiteral("trigger_description"), keys } } } };
        emitSignal(QStringLiteral("ShortcutsChanged"),
            { QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts) });
    }

public Q_SLOTS:
    // The session path follows from the caller's bus name and its own token. For caller ":1.5" and
    // token "abc" it ends in session/1_5/abc.
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QString sender = senderPart();
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                    .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
        auto* object = new MockPortalSession(closed, session);
        object->setParent(this);
        // Exported before the Response is scheduled, so the session can be closed as soon as the
        // program learns its path.
        m_bus.registerObject(session, object, QDBusConnection::ExportAllSlots);
        // Recorded even when silentOn names this method, since the time limit test needs to see
        // that the call came in.
        sessions.push_back(session);
        return respond(QStringLiteral("CreateSession"), options, { { QStringLiteral("session_handle"), session } });
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<cantomelle::PortalShortcut>& shortcuts,
        const QString&, const QVariantMap& options)
    {
        for (const PortalShortcut& shortcut : shortcuts)
            preferredTriggers.push_back(shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
        // With bindsNothing the list stays empty, yet the Response still carries code 0: the
        // program has to notice the empty list, as no error is reported.
        PortalShortcutList bound;
        if (!bindsNothing) {
            for (const PortalShortcut& shortcut : shortcuts)
                bound.push_back({ shortcut.id, { { QStringLiteral("trigger_description"), trigger } } });
        }
        return respond(
            QStringLiteral("BindShortcuts"), options, { { QStringLiteral("shortcuts"), QVariant::fromValue(bound) } });
    }

private:
    // message() is valid only while a D-Bus call is being handled, so this must run inside the
    // slot and not in the delayed Response. The unique name ":1.42" loses its colon and becomes
    // "1_42", since a dot may not stand in an object path.
    QString senderPart() const
    {
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        return sender;
    }

    // The request's path now, its Response once the reply has gone.
    QDBusObjectPath respond(const QString& method, const QVariantMap& options, const QVariantMap& results)
    {
        // The caller can work out this path from its own name and handle_token, and so listen for
        // the Response before it makes the call.
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(senderPart(), options.value(QStringLiteral("handle_token")).toString());
        if (method == silentOn)
            return QDBusObjectPath(request);
        // The zero timer runs after the slot has returned, when the arguments of the call are
        // gone, hence the copies. With this object as context the timer is dropped if the mock is
        // destroyed first.
        QTimer::singleShot(0, this, [this, request, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // Code 0 means success. It has to be a uint, because the Response signal has the
            // signature ua{sv}.
            response << uint(0) << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(request);
    }

    void emitSignal(const QString& name, const QList<QVariant>& arguments)
    {
        QDBusMessage signal
            = QDBusMessage::createSignal(PortalGlobalShortcuts::path, PortalGlobalShortcuts::interface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
};

// Puts the mock portal and the program's side on two connections of one private bus, so calls and
// signals take the real way through the daemon and carry different senders. HotKey drives
// PortalGlobalShortcuts, and the tests read the results from these two and from what the mock
// recorded.
class PortalGlobalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.start()) << "dbus-daemon";
        portal = std::make_unique<MockShortcutPortal>(bus.connect(QStringLiteral("portal")));
        hotKeys = std::make_unique<PortalGlobalShortcuts>(bus.connect(QStringLiteral("program")));
        hotKey = std::make_unique<HotKey>([this] { ++toggles; }, *defaults, *hotKeys);
    }

    void TearDown() override
    {
        // HotKey was given a reference to hotKeys, so it goes first; the portal goes last and is
        // still there for whatever the two send while ending.
        hotKey.reset();
        hotKeys.reset();
        portal.reset();
    }

    // True at once if nothing is being applied, so it says something only after applyShortcut or
    // saveShortcut has begun the work.
    bool settled()
    {
        return processEventsUntil([this] { return !hotKey->applying(); });
    }

    PrivateSessionBus bus;
    TemporaryUserDefaults defaults;
    std::unique_ptr<MockShortcutPortal> portal;
    std::unique_ptr<PortalGlobalShortcuts> hotKeys;
    std::unique_ptr<HotKey> hotKey;
    int toggles = 0;
};

TEST_F(PortalGlobalShortcutsTest, ABoundShortcutTogglesDictationWhenThePortalActivatesIt)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    EXPECT_EQ(hotKey->road(), HotKeyRoad::portal);
    ASSERT_EQ(portal->sessions.size(), 1u);
    // The wish goes out in the portal's trigger notation, while boundKeys repeats the description
    // the portal sent back.
    EXPECT_EQ(portal->preferredTriggers, std::vector<QString> { QStringLiteral("CTRL+ALT+d") });
    EXPECT_EQ(hotKeys->boundKeys(), QStringLiteral("Ctrl+Alt+D"));
    portal->activate(portal->sessions.front());
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
}

TEST_F(PortalGlobalShortcutsTest, AChangedShortcutIsBoundInANewSessionAndTheOldOneCloses)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    portal->trigger = QStringLiteral("Ctrl+Shift+A");
    hotKey->saveShortcut(Shortcut { 0, Shortcut::control | Shortcut::shift });
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    ASSERT_EQ(portal->sessions.size(), 2u);
    EXPECT_EQ(portal->preferredTriggers.back(), QStringLiteral("CTRL+SHIFT+a"));
    // Close travels as a call of its own and may arrive after the new session is ready, so the
    // test waits for it.
    EXPECT_TRUE(processEventsUntil([this] { return portal->closed.size() == 1; }));
    EXPECT_EQ(portal->closed.front(), portal->sessions.front());
    EXPECT_EQ(hotKeys->boundKeys(), QStringLiteral("Ctrl+Shift+A"));

    // The old session fires first. Signals of one sender arrive in order, so once the second has
    // counted, the first has been delivered too, and a total of 2 would show that it was heard.
    portal->activate(portal->sessions.front());
    portal->activate(portal->sessions.back());
    ASSERT_TRUE(processEventsUntil([this] { return toggles >= 1; }));
    runUntilIdle();
    EXPECT_EQ(toggles, 1) << "the closed session's activation is not heard";
}

TEST_F(PortalGlobalShortcutsTest, KeysTheDesktopRebindsAreWhatItNowReports)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    portal->rebind(portal->sessions.front(), QStringLiteral("Super+D"));
    EXPECT_TRUE(processEventsUntil([this] { return hotKeys->boundKeys() == QStringLiteral("Super+D"); }));
    portal->activate(portal->sessions.front());
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
}

TEST_F(PortalGlobalShortcutsTest, APortalThatBindsNothingLeavesTheShortcutUnavailableAndSaysSo)
{
    portal->bindsNothing = true;
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::unavailable);
    EXPECT_EQ(hotKey->unavailableReason(),
        QStringLiteral("The desktop’s shortcut portal answered but bound no keys, so Cantomelle can’t have a shortcut "
                       "of its own here."));
    EXPECT_TRUE(processEventsUntil([this] { return portal->closed.size() == 1; })) << "its session is closed";
}

TEST_F(PortalGlobalShortcutsTest, SignalsFromAnotherClientAreIgnored)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    // A second connection gets its own unique bus name; the forged signal matches the real one in
    // path, interface, name and arguments, so its sender is all that tells them apart.
    QDBusConnection other = bus.connect(QStringLiteral("other"));
    QDBusMessage forged = QDBusMessage::createSignal(
        PortalGlobalShortcuts::path, PortalGlobalShortcuts::interface, QStringLiteral("Activated"));
    forged.setArguments({ QVariant::fromValue(QDBusObjectPath(portal->sessions.front())),
        PortalGlobalShortcuts::shortcutId, QVariant::fromValue(qulonglong(0)), QVariantMap() });
    other.send(forged);
    // A blocking round trip on the same connection: when the answer is back, the bus has already
    // dealt with the forged signal, so it precedes the real one sent next and can't arrive
    // unnoticed after the count.
    other.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    portal->activate(portal->sessions.front());
    ASSERT_TRUE(processEventsUntil([this] { return toggles >= 1; }));
    runUntilIdle();
    EXPECT_EQ(toggles, 1);
}

struct SilentCase {
    const char* name;
    QString method;
    // Seconds after which the program has stopped waiting.
    double limit;
    // How many sessions the program closes on giving up: 0 if CreateSession was silent, as no
    // session handle ever reached it, and 1 if BindShortcuts was.
    std::size_t closedSessions;
};

class PortalThatNeverAnswersTest : public PortalGlobalShortcutsTest, public testing::WithParamInterface<SilentCase> {
protected:
    void SetUp() override
    {
        clock.reset();
        // The manual clock goes in before the base class builds the program's objects, so their
        // time limits run on it; TearDown undoes this in reverse.
        previous = Clock::install(&clock);
        PortalGlobalShortcutsTest::SetUp();
    }

    void TearDown() override
    {
        PortalGlobalShortcutsTest::TearDown();
        Clock::install(previous);
    }

    ManualClock& clock = ManualClock::shared();
    Clock* previous = nullptr;
};

// The request is taken and its Response never comes: the program stops waiting, says so, and
// the Settings row offers the desktop command instead.
TEST_P(PortalThatNeverAnswersTest, AfterItsTimeLimitTheShortcutIsUnavailableWithASentence)
{
    portal->silentOn = GetParam().method;
    hotKey->applyShortcut();
    // The silent request was taken, and it alone waits.
    const auto taken = [&] {
        return GetParam().method == QStringLiteral("CreateSession") ? portal->sessions.size() == 1
                                                                    : portal->preferredTriggers.size() == 1;
    };
    // Advancing the clock has effect only on a wait already begun. In the BindShortcuts case the
    // count of 1 also shows that the wait for CreateSession has ended.
    ASSERT_TRUE(processEventsUntil([&] { return taken() && clock.sleeperCount() == 1; })) << "the request waits";
    // One second short of the limit: 14 of 15 s for CreateSession, 119 of 120 s for BindShortcuts.
    // The second advance then lands exactly on it.
    clock.advance(Seconds(GetParam().limit - 1));
    runUntilIdle();
    EXPECT_TRUE(hotKey->applying()) << "still within the limit";
    clock.advance(Seconds(1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::unavailable);
    EXPECT_EQ(hotKey->unavailableReason(),
        QStringLiteral("The desktop’s shortcut portal didn’t answer, so Cantomelle can’t have a shortcut of its own "
                       "here."));
    EXPECT_TRUE(processEventsUntil([&] { return portal->closed.size() == GetParam().closedSessions; }));
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, PortalThatNeverAnswersTest,
    testing::Values(SilentCase { "createSession", QStringLiteral("CreateSession"), 15, 0 },
        SilentCase { "bindShortcuts", QStringLiteral("BindShortcuts"), 120, 1 }),
    [](const testing::TestParamInfo<SilentCase>& info) { return info.param.name; });

// The make function builds the hot keys under test on the connection it is given, so one test body
// serves both services; the sentence is the exact reason expected from HotKey.
struct AloneCase {
    const char* name;
    std::function<std::unique_ptr<GlobalHotKeys>(QDBusConnection)> make;
    QString sentence;
};

class DesktopShortcutServiceAloneTest : public testing::TestWithParam<AloneCase> { };

// The desktop's service is not on the bus: the shortcut is unavailable and says why.
TEST_P(DesktopShortcutServiceAloneTest, WithoutTheServiceTheShortcutIsUnavailableWithASentence)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    const std::unique_ptr<GlobalHotKeys> hotKeys = GetParam().make(bus.connect(QStringLiteral("alone")));
    TemporaryUserDefaults defaults;
    HotKey hotKey([] {}, *defaults, *hotKeys);
    hotKey.applyShortcut();
    ASSERT_TRUE(processEventsUntil([&] { return !hotKey.applying(); }));
    EXPECT_EQ(hotKey.status(), HotKey::Status::unavailable);
    EXPECT_EQ(hotKey.unavailableReason(), GetParam().sentence);
}

INSTANTIATE_TEST_SUITE_P(Services, DesktopShortcutServiceAloneTest,
    testing::Values(AloneCase { "portal",
                        [](QDBusConnection bus) { return std::make_unique<PortalGlobalShortcuts>(std::move(bus)); },
                        QStringLiteral("This desktop has no shortcut portal, so Cantomelle can’t have a shortcut of "
                                       "its own here.") },
        AloneCase { "kglobalaccel",
            [](QDBusConnection bus) { return std::make_unique<KGlobalAccelHotKeys>(std::move(bus)); },
            QStringLiteral("KDE’s global shortcuts service doesn’t answer, so Cantomelle can’t have a shortcut of its "
                           "own here.") }),
    [](const testing::TestParamInfo<AloneCase>& info) { return info.param.name; });

} // namespace

#include "PortalGlobalShortcutsTest.moc"
