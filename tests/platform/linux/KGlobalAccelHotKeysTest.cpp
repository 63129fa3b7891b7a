// Cantomelle's shortcut as an action of a real kglobalaccel5 on a private session bus: the
// service fires it (invokeShortcut, as KWin does on the keys), refuses keys another component
// holds, and a changed shortcut replaces the action's keys. Keys the person gives the action in
// Plasma's settings become the program's shortcut, and a service that starts again gets the
// action again.
#include "PrivateSessionBus.h"

#include "input/shortcuts/HotKey.h"
#include "platform/linux/KGlobalAccelHotKeys.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Qt's key codes with the modifier bits added: Control 0x04000000 and Alt 0x08000000 make
// 0x0C000000, and the letter D is 0x44.
constexpr int kControlAltD = 0x0C000044;
constexpr int kControlAltE = 0x0C000045;

// Starts a call to the service's main object; the caller appends the arguments and sends it.
// Questions about a single component go to another path and build their own message.
QDBusMessage kglobalaccel(const QString& method)
{
    return QDBusMessage::createMethodCall(
        KGlobalAccelHotKeys::service, QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), method);
}

// The service identifies an action by four strings: the component, the action, and the readable
// name of each. They travel as one list argument, which is why callers append the whole list.
QStringList ourAction()
{
    return { KGlobalAccelHotKeys::componentName, KGlobalAccelHotKeys::actionName, QStringLiteral("Cantomelle"),
        QStringLiteral("Start or finish dictation") };
}

class KGlobalAccelHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("kglobalaccel5"));
        if (daemon.isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("kglobalaccel5 is not installed (libkf5globalaccel-bin)");
        // The bus has to run before the service can join it, and the service has to be there
        // before the program connects. ASSERT stops at the first step that fails, since the later
        // ones would only fail in its wake.
        ASSERT_TRUE(bus.start()) << "dbus-daemon";
        ASSERT_TRUE(startDaemon());
        connectProgram();
    }

    bool startDaemon()
    {
        QProcessEnvironment environment = bus.serviceEnvironment();
        // It needs no window system to keep shortcuts and fire them over D-Bus.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return bus.startService(QStandardPaths::findExecutable(QStringLiteral("kglobalaccel5")), {},
            KGlobalAccelHotKeys::service, environment);
    }

    // The service starts again without what it kept (its settings folder is new), and this
    // process's connections hear of it only once the test turns the event loop.
    bool startDaemonAnewUnheard()
    {
        QProcessEnvironment environment = bus.serviceEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), bus.folder() + QStringLiteral("/config-anew"));
        return bus.startServiceUnheard(QStandardPaths::findExecutable(QStringLiteral("kglobalaccel5")), {},
            KGlobalAccelHotKeys::service, environment);
    }

    // The service holds our action as a program's that runs.
    bool active()
    {
        // The question goes over the second connection, so the answer is what the service holds
        // and not what the program believes.
        const QDBusMessage reply = other.call(
            QDBusMessage::createMethodCall(KGlobalAccelHotKeys::service, KGlobalAccelHotKeys::componentPath,
                QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("isActive")));
        return !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
    }

    // Two clients join the bus: program belongs to the code under test, and other plays everyone
    // else, from a rival program to Plasma's settings and the test's own questions.
    void connectProgram()
    {
        // Qt D-Bus can send or read a list of integers only once the type is registered, so this
        // comes before the first call that carries keys.
        qDBusRegisterMetaType<QList<int>>();
        program = bus.connect(QStringLiteral("program"));
        other = bus.connect(QStringLiteral("other"));
        hotKeys = std::make_unique<KGlobalAccelHotKeys>(program);
        // Each press that gets through counts one up, so a test can tell a single press from a
        // repeated one.
        hotKey = std::make_unique<HotKey>([this] { ++toggles; }, *defaults, *hotKeys);
    }

    void TearDown() override
    {
        // The shortcut was built on the service object and goes first; both go before the bus they
        // talk over. After a skipped set-up both pointers are null and the resets do nothing.
        hotKey.reset();
        hotKeys.reset();
    }

    // Turns the event loop until no registration is under way. The service answers over D-Bus, so
    // without the loop the answer would never reach the program; tests call this before they look
    // at the status.
    bool settled()
    {
        return processEventsUntil([this] { return !hotKey->applying(); });
    }

    // What the service holds for our action.
    QList<int> keysInService()
    {
        QDBusMessage call = kglobalaccel(QStringLiteral("shortcut"));
        call << ourAction();
        const QDBusMessage reply = other.call(call);
        // The -1 marks a reply without arguments. It differs from the empty list or single 0 that
        // stand for an action without keys, so no test takes a missing answer for freed keys.
        return reply.arguments().isEmpty() ? QList<int> { -1 } : qdbus_cast<QList<int>>(reply.arguments().constFirst());
    }

    // Another program takes `keys` for an action of its own.
    void takeElsewhere(int keys)
    {
        const QStringList action { QStringLiteral("other"), QStringLiteral("grab"), QStringLiteral("Other"),
            QStringLiteral("Grab") };
        // The action is registered first, so that the service knows it by the time keys are set
        // for it.
        QDBusMessage doRegister = kglobalaccel(QStringLiteral("doRegister"));
        doRegister << action;
        // Without the event loop: the program hears nothing meanwhile.
        other.call(doRegister, QDBus::Block);
        QDBusMessage set = kglobalaccel(QStringLiteral("setShortcut"));
        set << action << QVariant::fromValue(QList<int> { keys }) << uint(6);
        other.call(set, QDBus::Block);
    }

    // The service fires our action, as KWin does when the keys are pressed.
    void fire()
    {
        // The call returns once the service has answered, but the press reaches the program as a
        // signal of its own. It is counted only when the event loop turns, so tests wait for
        // toggles after calling this.
        other.call(QDBusMessage::createMethodCall(KGlobalAccelHotKeys::service, KGlobalAccelHotKeys::componentPath,
                       QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"))
            << KGlobalAccelHotKeys::actionName);
    }

    // Declared first and so destroyed last, after the connections and objects that use it.
    PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so an unnamed connection holds the place until
    // connectProgram assigns the real one.
    QDBusConnection program { QString() };
    QDBusConnection other { QString() };
    TemporaryUserDefaults defaults;
    std::unique_ptr<KGlobalAccelHotKeys> hotKeys;
    std::unique_ptr<HotKey> hotKey;
    int toggles = 0;
};

// The service inside KWin, as in a Plasma Wayland session: a virtual KWin on the private bus.
class KWinGlobalAccelTest : public KGlobalAccelHotKeysTest {
protected:
    // Takes the place of the base set-up without calling it: KWin brings the service itself, and
    // kglobalaccel5 beside it would compete for the same bus name. connectProgram and the other
    // helpers work unchanged, since they know the service only by that name.
    void SetUp() override
    {
        const QString kwin = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
        if (kwin.isEmpty())
            CANTOMELLE_SKIP_WHEN_MISSING("kwin_wayland is not installed (kwin-wayland)");
        ASSERT_TRUE(bus.start()) << "dbus-daemon";
        // Installed with a file capability that makes it fail here; a copy has none, and KWin
        // checks that it is still called kwin_wayland.
        const QString copy = bus.folder() + QStringLiteral("/kwin_wayland");
        ASSERT_TRUE(QFile::copy(kwin, copy));
        ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        QProcessEnvironment environment = bus.serviceEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        ASSERT_TRUE(bus.startService(copy,
            { QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"), QStringLiteral("--socket"),
                QStringLiteral("cantomelle-kwin"), QStringLiteral("--width"), QStringLiteral("800"),
                QStringLiteral("--height"), QStringLiteral("600") },
            KGlobalAccelHotKeys::service, environment));
        connectProgram();
    }
};

TEST_F(KWinGlobalAccelTest, KWinsServiceTakesTheShortcutFiresItAndTakesAChange)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
    // Key code 0 is the letter A in the program's own numbering, not Qt's.
    hotKey->saveShortcut(Shortcut { 0, Shortcut::control | Shortcut::shift });
    ASSERT_TRUE(settled());
    // Control 0x04000000, Shift 0x02000000 and the letter A, 0x41, add up to 0x06000041.
    EXPECT_EQ(keysInService(), QList<int> { 0x06000041 }) << "Ctrl+Shift+A";
    // A second press shows that the changed action is still connected; the count goes from 1 to 2,
    // so the new keys neither lose the press nor double it.
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 2; }));
}

TEST_F(KWinGlobalAccelTest, KeysChangedInPlasmasSettingsBecomeTheShortcut)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    QDBusMessage foreign = kglobalaccel(QStringLiteral("setForeignShortcut"));
    foreign << ourAction() << QVariant::fromValue(QList<int> { kControlAltE });
    other.call(foreign);
    // No call of the program asked for this change, so there is nothing to settle; the test waits
    // for the shortcut itself to change. Key code 14 is the letter E, and option stands for Alt.
    EXPECT_TRUE(processEventsUntil([this] {
        return hotKey->shortcut() == Shortcut { 14, Shortcut::control | Shortcut::option };
    }));
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
}

TEST_F(KGlobalAccelHotKeysTest, RegistersControlAltDAndAPressTogglesDictation)
{
    hotKey->applyShortcut();
    // Checked before the event loop turns, so the answer cannot have come in yet.
    EXPECT_TRUE(hotKey->applying()) << "the service answers later";
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    EXPECT_EQ(hotKey->road(), HotKeyRoad::desktopService);
    EXPECT_EQ(keysInService(), QList<int> { kControlAltD });
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
}

TEST_F(KGlobalAccelHotKeysTest, AChangedShortcutReplacesTheActionsKeysAndStillToggles)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    hotKey->saveShortcut(Shortcut { 0, Shortcut::control | Shortcut::shift });
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    EXPECT_EQ(hotKey->shortcut(), (Shortcut { 0, Shortcut::control | Shortcut::shift }));
    EXPECT_EQ(keysInService(), QList<int> { 0x06000041 }) << "Ctrl+Shift+A";
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
}

TEST_F(KGlobalAccelHotKeysTest, KeysAnotherComponentHoldsAreAConflictAndThePreviousKeysStay)
{
    // The other program takes Ctrl+Alt+E before the shortcut is registered. The default Ctrl+Alt+D
    // is still free, so the first registration succeeds and only the change below runs into the
    // conflict.
    takeElsewhere(kControlAltE);
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    hotKey->saveShortcut(Shortcut { 14, Shortcut::control | Shortcut::option });
    ASSERT_TRUE(settled());
    // A conflict means that the new keys were refused while older ones still work. With no older
    // keys to fall back on, as at launch in the next test, the status is unavailable instead.
    EXPECT_EQ(hotKey->status(), HotKey::Status::conflict);
    EXPECT_EQ(hotKey->shortcut(), Shortcut::defaultShortcut());
    EXPECT_EQ(keysInService(), QList<int> { kControlAltD }) << "the previous keys were put back";
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
}

TEST_F(KGlobalAccelHotKeysTest, KeysTakenAtLaunchLeaveTheShortcutUnavailable)
{
    takeElsewhere(kControlAltD);
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    EXPECT_EQ(hotKey->status(), HotKey::Status::unavailable);
    const QList<int> keys = keysInService();
    // The service may tell of an action without keys as an empty list or as a single 0, so both
    // are accepted.
    EXPECT_TRUE(keys.isEmpty() || keys == QList<int> { 0 }) << "our action holds no keys";
}

TEST_F(KGlobalAccelHotKeysTest, WhenTheProgramEndsItsActionGoesInactiveAndKeepsItsKeys)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(active());
    // Only the shortcut object goes away; the service object and its connection stay, so the
    // action turns inactive because it was let go and not because the client left the bus.
    hotKey.reset();
    EXPECT_TRUE(processEventsUntil([&] { return !active(); }));
    EXPECT_EQ(keysInService(), QList<int> { kControlAltD }) << "still listed for the person";
}

TEST_F(KGlobalAccelHotKeysTest, KeysThePersonGaveInPlasmasSettingsBecomeTheShortcutWithoutAnEcho)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    int applyings = 0;
    // Connected after the first registration has settled, so only what the change in Plasma sets
    // off is counted.
    QObject::connect(hotKey.get(), &HotKey::applyingChanged, [&] { ++applyings; });
    std::optional<Shortcut> shown;
    QObject::connect(hotKey.get(), &HotKey::shortcutChanged, [&](const Shortcut& shortcut) { shown = shortcut; });
    // As System Settings' shortcuts page changes another program's action.
    QDBusMessage foreign = kglobalaccel(QStringLiteral("setForeignShortcut"));
    foreign << ourAction() << QVariant::fromValue(QList<int> { kControlAltE });
    // The change comes from the second connection, so the program can learn of it only through the
    // service.
    other.call(foreign);
    const Shortcut controlAltE { 14, Shortcut::control | Shortcut::option };
    // ASSERT, because the lines below read the value and there is none if the signal never came.
    ASSERT_TRUE(processEventsUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(*shown, controlAltE);
    EXPECT_EQ(hotKey->shortcut(), controlAltE);
    EXPECT_EQ(Shortcut::fromJson(*defaults->data(HotKey::defaultsKey).value), controlAltE) << "stored";
    // Sending the keys back to the service would turn applying on, so a count of zero shows that
    // the program only took the change over.
    EXPECT_EQ(applyings, 0) << "nothing was registered back";
    EXPECT_EQ(hotKey->status(), HotKey::Status::ready);
    EXPECT_EQ(keysInService(), QList<int> { kControlAltE });
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; }));
}

TEST_F(KGlobalAccelHotKeysTest, AServiceThatStartsAgainGetsTheActionAgain)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    // A shortcut other than the default is set first, so the check after the restart can tell the
    // keys in use from a fresh Ctrl+Alt+D.
    hotKey->saveShortcut(Shortcut { 14, Shortcut::control | Shortcut::option });
    ASSERT_TRUE(settled());
    bus.stopServices();
    ASSERT_TRUE(startDaemon());
    // Both conditions are needed. The service keeps its settings over this restart and could know
    // the keys by itself; being active shows that the program has registered its action again.
    EXPECT_TRUE(processEventsUntil([this] { return active() && keysInService() == QList<int> { kControlAltE }; }))
        << "registered again with the keys it had";
    fire();
    EXPECT_TRUE(processEventsUntil([this] { return toggles == 1; })) << "the new service's presses count";
}

TEST_F(KGlobalAccelHotKeysTest, KeysAnotherProgramTookWhileTheServiceWasDownLeaveTheShortcutUnavailable)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(hotKey->registered());
    bus.stopServices();
    // The order matters. Neither this start nor the blocking calls of takeElsewhere turn the event
    // loop, so the other program holds Ctrl+Alt+D before ours learns that the service is back and
    // tries to register.
    ASSERT_TRUE(startDaemonAnewUnheard());
    takeElsewhere(kControlAltD);
    EXPECT_TRUE(processEventsUntil([this] { return hotKey->status() == HotKey::Status::unavailable; }))
        << "the shortcut no longer reads as working";
    // It was registered before the restart, so this shows that the earlier success is withdrawn
    // along with the status.
    EXPECT_FALSE(hotKey->registered());
}

TEST_F(KGlobalAccelHotKeysTest, APressSignalFromAnotherClientIsIgnored)
{
    hotKey->applyShortcut();
    ASSERT_TRUE(settled());
    // The forged signal has the path, interface, name and arguments of a real press; only the
    // sender differs, so that is what the program has to check.
    QDBusMessage forged = QDBusMessage::createSignal(KGlobalAccelHotKeys::componentPath,
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"));
    forged << KGlobalAccelHotKeys::componentName << KGlobalAccelHotKeys::actionName << qlonglong(0);
    other.send(forged);
    fire();
    // Waits for at least one press, not exactly one: if the forged signal counted as well, the
    // total could jump past 1 and the wait would miss it. The exact count is checked once the loop
    // is idle.
    ASSERT_TRUE(processEventsUntil([this] { return toggles >= 1; }));
    // Both were sent in this order on one connection; the service's press came after the forged one.
    runUntilIdle();
    EXPECT_EQ(toggles, 1);
}

} // namespace
