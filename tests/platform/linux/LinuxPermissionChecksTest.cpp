// The Linux permission checks against a sound server, a session bus with its accessibility
// launcher and an X server of the test's own; nothing of the user's session is touched.
#include "platform/linux/LinuxPermissionChecks.h"
#include "platform/linux/AtspiWorkspace.h"
#include "platform/linux/LinuxInputServices.h"
#include "platform/linux/LinuxSession.h"
#include "platform/linux/SwayWorkspace.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/Warnings.h"
#include "support/platform/FakeAudioHardware.h"

#include "PrivatePulseAudio.h"
#include "PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Started by its full path; the accessibility test is skipped where this file doesn't exist.
const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// Runs the event loop until the condition holds. D-Bus signals and asynchronous replies are
// delivered by that loop, so a plain check right after a call could come too early. A false result
// means the condition was not met.
bool eventually(const std::function<bool()>& done)
{
    return processEventsUntil(done);
}

// The path doesn't exist, so speech has to come out as restricted whatever is installed on the
// machine.
SphinxModel missingModel()
{
    return SphinxModel { QStringLiteral("/nonexistent/cantomelle-model") };
}

// A session bus that activates nothing, optionally with the accessibility launcher on it,
// started with accessibility off and its settings kept in memory.
class AccessibilitySessionBus {
public:
    // Returns false as soon as a step fails, which the tests take as a reason to skip. The order
    // is fixed: the launcher needs the bus to be running, and the connection made before it is
    // what later sees its name appear.
    bool start(bool withLauncher)
    {
        if (!m_bus.start())
            return false;
        bus = std::make_unique<QDBusConnection>(m_bus.connect(QStringLiteral("setup-test")));
        if (!bus->isConnected())
            return false;
        if (!withLauncher)
            return true;
        QProcessEnvironment environment = m_bus.serviceEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        m_launcher.setProcessEnvironment(environment);
        m_launcher.start(kLauncher, { QStringLiteral("--launch-immediately") });
        // A started process is not yet a usable service. Only the registered name shows that calls
        // to org.a11y.Bus will be answered by the launcher.
        return eventually([this] { return bus->interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")); });
    }

    // Another client of the bus switches accessibility, as a settings tool would.
    void setEnabledFromElsewhere(bool enabled)
    {
        // Opened under a second name so that the bus sees a separate client. Sent over the checks'
        // own connection, the change would not show that they hear of changes made by others.
        QDBusConnection other = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("setup-test-other"));
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
            QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        // Properties.Set takes an interface, a property name and a variant. Without the
        // QDBusVariant wrapper the value would be sent as a plain boolean, which doesn't match
        // that signature.
        call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
             << QVariant::fromValue(QDBusVariant(enabled));
        // Blocks for at most 2000 ms. The reply is not looked at: the caller waits for the effect
        // of the change instead.
        other.call(call, QDBus::Block, 2000);
        QDBusConnection::disconnectFromBus(QStringLiteral("setup-test-other"));
    }

    ~AccessibilitySessionBus()
    {
        // Members are destroyed in reverse order of declaration, so this connection, declared
        // first, would outlive the bus it talks to. Releasing it here puts it ahead of both the
        // launcher and the bus.
        bus.reset();
        // False when the session was started without the launcher. Otherwise the launcher gets
        // five seconds to end by itself before it is killed, and the second wait collects the
        // killed process.
        if (m_launcher.state() != QProcess::NotRunning) {
            m_launcher.terminate();
            if (!m_launcher.waitForFinished(5000)) {
                m_launcher.kill();
                m_launcher.waitForFinished(5000);
            }
        }
    }

    // Empty until start() has run; the tests dereference it only after start() returned true.
    std::unique_ptr<QDBusConnection> bus;

private:
    // Goes after the launcher: the launcher's own bus daemon ends a moment after it and may
    // still be writing in the folder.
    PrivateSessionBus m_bus;
    QProcess m_launcher;
};

class LinuxPermissionChecksTest : public ManualClockTest {
protected:
    // Without an argument the checks get a connection object that is attached to no bus, which is
    // enough for tests that don't concern accessibility.
    std::unique_ptr<LinuxPermissionChecks> makeChecks(QDBusConnection bus = QDBusConnection(QString()))
    {
        return std::make_unique<LinuxPermissionChecks>(
            *defaults, hardware, missingModel(), std::nullopt, std::move(bus));
    }
    TemporaryUserDefaults defaults;
    FakeAudioHardware hardware;
};

// What the checks say of the microphone in a process of its own, before and after a trial.
QStringList probeMicrophone(const QString& defaultsFile, bool trial)
{
    // The probe receives the path of the defaults file, which is how a result stored by one run
    // reaches the next. With --try it reports twice, before and after the trial; without it, once.
    QProcess probe;
    QStringList arguments { defaultsFile };
    if (trial)
        arguments << QStringLiteral("--try");
    probe.start(QStringLiteral(CANTOMELLE_MICROPHONE_PROBE), arguments);
    // After a minute the answer becomes a text that no test expects, so a hanging probe fails the
    // comparison instead of blocking the run.
    if (!probe.waitForFinished(60000))
        return { QStringLiteral("no answer") };
    // The output holds one status per line. Skipping empty parts removes the piece after the last
    // line break: "notDetermined\nauthorized\n" gives two entries, not three.
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(LinuxPermissionChecksTest, AMicrophoneIsUndeterminedUntilItsTrialOpensIt)
{
    auto server = PrivatePulseAudio::start();
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
    // The order matters: this run's trial stores the flag that the next two checks rely on. The
    // last probe makes no trial, so its authorized can come only from the stored flag.
    EXPECT_EQ(probeMicrophone(defaults.filePath(), true), QStringList({ "notDetermined", "authorized" }));
    EXPECT_EQ(defaults.reopened()->boolean(LinuxPermissionChecks::microphoneOpenedKey).value, true);
    EXPECT_EQ(probeMicrophone(defaults.filePath(), false), QStringList({ "authorized" })) << "kept for the next launch";
}

TEST_F(LinuxPermissionChecksTest, AServerWithOnlyAnOutputHasNoMicrophone)
{
    auto server = PrivatePulseAudio::start(false);
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
    // Set beforehand to show that a remembered success doesn't outweigh the lack of an input: both
    // answers stay restricted, even with the trial.
    defaults->setBoolean(LinuxPermissionChecks::microphoneOpenedKey, true);
    EXPECT_EQ(probeMicrophone(defaults.filePath(), true), QStringList({ "restricted", "restricted" }))
        << "an output's monitor is no microphone";
}

TEST_F(LinuxPermissionChecksTest, NoSoundServerMeansNoMicrophone)
{
    QTemporaryDir nowhere;
    // A null array means the variable was not set, which the end of the test tells apart from a
    // set value so that it can put back either state. The probe inherits this process's
    // environment, hence the change here.
    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("none"))));
    EXPECT_EQ(probeMicrophone(defaults.filePath(), false), QStringList({ "restricted" }));
    if (before.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", before);
}

TEST_F(LinuxPermissionChecksTest, ADictationsMicrophoneCountsAndSpeechFollowsTheModel)
{
    auto checks = makeChecks();
    checks->microphoneOpened();
    EXPECT_EQ(defaults->boolean(LinuxPermissionChecks::microphoneOpenedKey).value, true);
    EXPECT_EQ(checks->speech(), AuthorizationStatus::restricted);
    LinuxPermissionChecks installed(
        *defaults, hardware, SphinxModel::installed(), std::nullopt, QDBusConnection(QString()));
    // The expected value follows the machine: authorized where the model is installed, restricted
    // where it isn't. The test therefore holds on both.
    EXPECT_EQ(installed.speech(),
        SphinxModel::installed().isInstalled() ? AuthorizationStatus::authorized : AuthorizationStatus::restricted);
}

TEST_F(LinuxPermissionChecksTest, AccessibilityTurnsOnAndTheCacheFollowsTheSession)
{
    if (!QFile::exists(kLauncher))
        CANTOMELLE_SKIP_WHEN_MISSING("at-spi2-core is not installed");
    AccessibilitySessionBus session;
    if (!session.start(true))
        CANTOMELLE_SKIP_WHEN_MISSING("no private session bus with the accessibility launcher can be started here");
    auto checks = makeChecks(*session.bus);
    EXPECT_TRUE(checks->accessibilityRunning());
    EXPECT_FALSE(checks->accessibilityEnabled());

    // The optional separates "not answered yet" from an answer of false. The callback writes to
    // this local, so the test waits for the answer before it goes on.
    std::optional<bool> answer;
    checks->turnOnAccessibility([&answer](bool enabled) { answer = enabled; });
    ASSERT_TRUE(eventually([&answer] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(checks->accessibilityEnabled());

    // Nothing asks the checks to refresh after this. The cached true can turn false only when the
    // change reaches them through the event loop.
    session.setEnabledFromElsewhere(false);
    EXPECT_TRUE(eventually([&checks] { return !checks->accessibilityEnabled(); })) << "the signal keeps the cache";
}

TEST_F(LinuxPermissionChecksTest, ASessionWithoutAnAccessibilityBusCannotTurnItOn)
{
    AccessibilitySessionBus session;
    if (!session.start(false))
        CANTOMELLE_SKIP_WHEN_MISSING("no private session bus can be started here");
    auto checks = makeChecks(*session.bus);
    EXPECT_TRUE(eventually([&checks] { return !checks->accessibilityRunning(); })) << "answered on the event loop";
    EXPECT_FALSE(checks->accessibilityEnabled());
    std::optional<bool> answer;
    checks->turnOnAccessibility([&answer](bool enabled) { answer = enabled; });
    // A failed attempt must still call back, with false, or whoever asked would wait without end.
    ASSERT_TRUE(eventually([&answer] { return answer.has_value(); }));
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(checks->accessibilityRunning());
}

TEST(LinuxInputServicesTest, AnXServerWithoutXtestGetsTheTypingSentence)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        CANTOMELLE_SKIP_WHEN_MISSING("Xvfb is not installed");
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -displayfd 1 the server picks a free display number and writes it to standard output,
    // so it can't clash with a running display. The same line signals readiness, and "99\n"
    // becomes ":99" below. XTEST is switched off to produce the case under test, and errors go to
    // the test's own error channel, which leaves standard output to the number.
    server.start(xvfb,
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-extension"), QStringLiteral("XTEST"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!server.waitForReadyRead(10000))
        CANTOMELLE_SKIP_WHEN_MISSING("Xvfb did not start here");
    const QByteArray display = ":" + server.readLine().trimmed();
    const QByteArray before = qgetenv("DISPLAY");
    // The session below is filled in by hand and only says that a display exists; this variable
    // says which one, so it has to be set before make() runs.
    qputenv("DISPLAY", display);
    // No application clipboard in this test program.
    const ExpectWarning noClipboard(QStringLiteral("invalid nullptr parameter"));

    LinuxSession session;
    session.hasX11Display = true;
    {
        // Gone before the server: the accessibility thread may still be reading the display.
        const LinuxInputServices services = LinuxInputServices::make(session, nullptr, {});
        // A missing XTEST costs only the typing: the services as a whole stay available, and the
        // sentence offers the history as the way out.
        EXPECT_EQ(services.unavailableReason, std::nullopt);
        EXPECT_EQ(services.typingUnavailable,
            QStringLiteral("The X server has no XTEST extension: Cantomelle can't type into other apps. Copy results "
                           "from the history instead."));
    }

    qputenv("DISPLAY", before);
    server.terminate();
    server.waitForFinished(5000);
}

TEST(LinuxInputServicesTest, WaylandTypesThroughAccessibilityAndTakesTheFrontFromIt)
{
    LinuxSession session;
    session.wayland = true;
    // Set on purpose together with wayland, as under Xwayland: Wayland has to win, so no X11
    // services may be made although a display is there.
    session.hasX11Display = true;
    const ExpectWarning noClipboard(QStringLiteral("invalid nullptr parameter"));
    const LinuxInputServices services = LinuxInputServices::make(session, nullptr, {});
    EXPECT_TRUE(services.unavailableReason.has_value());
    EXPECT_FALSE(services.x11) << "Xwayland's display is no way into native applications";
    EXPECT_FALSE(services.pastes());
    EXPECT_TRUE(services.typingUnavailable->contains(QLatin1String("accessibility")));
    // The cast tells which workspace class was chosen, as the field's own type doesn't.
    EXPECT_TRUE(dynamic_cast<AtspiWorkspace*>(services.workspace.get()));
    EXPECT_EQ(services.hotKeys->road(), HotKeyRoad::portal) << "no X11 grab beside the portal";
}

TEST(LinuxInputServicesTest, OnSwayTheFrontComesFromItsSocketBesideTheAccessibilityBus)
{
    LinuxSession session;
    session.wayland = true;
    session.desktop = LinuxSession::Desktop::sway;
    // The folder stays empty and no socket is ever created, so the choice must rest on the path
    // being set, not on a connection that succeeded.
    const QTemporaryDir folder;
    session.swaySocket = folder.filePath(QStringLiteral("sway-ipc.sock"));
    EXPECT_TRUE(dynamic_cast<SwayWorkspace*>(LinuxInputServices::make(session, nullptr, {}).workspace.get()));
    // The desktop remains sway here. Only the path goes, and the choice falls back to the
    // accessibility bus.
    session.swaySocket.clear();
    EXPECT_TRUE(dynamic_cast<AtspiWorkspace*>(LinuxInputServices::make(session, nullptr, {}).workspace.get()))
        << "without its socket the bus alone tells";
}

// The road depends on both session type and desktop: KDE on Wayland uses the desktop's service,
// while KDE on X11 uses the key grab. The Wayland test above, with no desktop named, gets the
// portal.
TEST(LinuxInputServicesTest, EachSessionHearsTheShortcutOneWay)
{
    const ExpectWarning noClipboard(QStringLiteral("invalid nullptr parameter"));
    LinuxSession plasma;
    plasma.wayland = true;
    plasma.desktop = LinuxSession::Desktop::kde;
    EXPECT_EQ(LinuxInputServices::make(plasma, nullptr, {}).hotKeys->road(), HotKeyRoad::desktopService);
    LinuxSession x11;
    x11.desktop = LinuxSession::Desktop::kde;
    EXPECT_EQ(LinuxInputServices::make(x11, nullptr, {}).hotKeys->road(), HotKeyRoad::keyGrab)
        << "KDE on X11 keeps the program's own grab";
}

} // namespace
