// The Linux permission checks against a sound server, a session bus with its accessibility
// launcher and an X server of the test's own; nothing of the user's session is touched.
#include "platform/linux/LinuxPermissionChecks.h"
#include "platform/linux/AtspiWorkspace.h"
#include "platform/linux/LinuxInputServices.h"
#include "platform/linux/LinuxSession.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/Warnings.h"

#include "PrivatePulseAudio.h"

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

const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

bool eventually(const std::function<bool()>& done)
{
    return processEventsUntil(done);
}

SphinxModel missingModel()
{
    return SphinxModel { QStringLiteral("/nonexistent/cantomelle-model") };
}

// A session bus that activates nothing, optionally with the accessibility launcher on it,
// started with accessibility off and its settings kept in memory.
class PrivateSessionBus {
public:
    bool start(bool withLauncher)
    {
        if (!m_folder.isValid() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return false;
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\"><busconfig>"
                                  "<type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(m_folder.path())
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        if (!m_daemon.waitForReadyRead(20000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, QStringLiteral("setup-test")));
        if (!bus->isConnected())
            return false;
        if (!withLauncher)
            return true;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        environment.remove(QStringLiteral("DISPLAY"));
        m_launcher.setProcessEnvironment(environment);
        m_launcher.start(kLauncher, { QStringLiteral("--launch-immediately") });
        return eventually([this] { return bus->interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")); });
    }

    // Another client of the bus switches accessibility, as a settings tool would.
    void setEnabledFromElsewhere(bool enabled)
    {
        QDBusConnection other = QDBusConnection::connectToBus(m_address, QStringLiteral("setup-test-other"));
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
             << QVariant::fromValue(QDBusVariant(enabled));
        other.call(call, QDBus::Block, 2000);
        QDBusConnection::disconnectFromBus(QStringLiteral("setup-test-other"));
    }

    ~PrivateSessionBus()
    {
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("setup-test"));
        for (QProcess* process : { &m_launcher, &m_daemon }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        // The launcher's own bus daemon ends a moment after the launcher and may still be
        // writing in the folder: it goes once the daemon has let it be.
        m_folder.setAutoRemove(false);
        eventually([path = m_folder.path()] { return QDir(path).removeRecursively(); });
    }

    std::unique_ptr<QDBusConnection> bus;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QProcess m_launcher;
    QString m_address;
};

class LinuxPermissionChecksTest : public ManualClockTest {
protected:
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
    QProcess probe;
    QStringList arguments { defaultsFile };
    if (trial)
        arguments << QStringLiteral("--try");
    probe.start(QStringLiteral(CANTOMELLE_MICROPHONE_PROBE), arguments);
    if (!probe.waitForFinished(60000))
        return { QStringLiteral("no answer") };
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(LinuxPermissionChecksTest, AMicrophoneIsUndeterminedUntilItsTrialOpensIt)
{
    auto server = PrivatePulseAudio::start();
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
    EXPECT_EQ(probeMicrophone(defaults.filePath(), true), QStringList({ "notDetermined", "authorized" }));
    EXPECT_EQ(defaults.reopened()->boolean(LinuxPermissionChecks::microphoneOpenedKey).value, true);
    EXPECT_EQ(probeMicrophone(defaults.filePath(), false), QStringList({ "authorized" })) << "kept for the next launch";
}

TEST_F(LinuxPermissionChecksTest, AServerWithOnlyAnOutputHasNoMicrophone)
{
    auto server = PrivatePulseAudio::start(false);
    if (!server)
        CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
    defaults->setBoolean(LinuxPermissionChecks::microphoneOpenedKey, true);
    EXPECT_EQ(probeMicrophone(defaults.filePath(), true), QStringList({ "restricted", "restricted" }))
        << "an output's monitor is no microphone";
}

TEST_F(LinuxPermissionChecksTest, NoSoundServerMeansNoMicrophone)
{
    QTemporaryDir nowhere;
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
    EXPECT_EQ(installed.speech(),
        SphinxModel::installed().isInstalled() ? AuthorizationStatus::authorized : AuthorizationStatus::restricted);
}

TEST_F(LinuxPermissionChecksTest, AccessibilityTurnsOnAndTheCacheFollowsTheSession)
{
    if (!QFile::exists(kLauncher))
        CANTOMELLE_SKIP_WHEN_MISSING("at-spi2-core is not installed");
    PrivateSessionBus session;
    if (!session.start(true))
        CANTOMELLE_SKIP_WHEN_MISSING("no private session bus with the accessibility launcher can be started here");
    auto checks = makeChecks(*session.bus);
    EXPECT_TRUE(checks->accessibilityRunning());
    EXPECT_FALSE(checks->accessibilityEnabled());

    std::optional<bool> answer;
    checks->turnOnAccessibility([&answer](bool enabled) { answer = enabled; });
    ASSERT_TRUE(eventually([&answer] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(checks->accessibilityEnabled());

    session.setEnabledFromElsewhere(false);
    EXPECT_TRUE(eventually([&checks] { return !checks->accessibilityEnabled(); })) << "the signal keeps the cache";
}

TEST_F(LinuxPermissionChecksTest, ASessionWithoutAnAccessibilityBusCannotTurnItOn)
{
    PrivateSessionBus session;
    if (!session.start(false))
        CANTOMELLE_SKIP_WHEN_MISSING("no private session bus can be started here");
    auto checks = makeChecks(*session.bus);
    EXPECT_TRUE(eventually([&checks] { return !checks->accessibilityRunning(); })) << "answered on the event loop";
    EXPECT_FALSE(checks->accessibilityEnabled());
    std::optional<bool> answer;
    checks->turnOnAccessibility([&answer](bool enabled) { answer = enabled; });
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
    server.start(xvfb, { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-extension"),
                           QStringLiteral("XTEST"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!server.waitForReadyRead(10000))
        CANTOMELLE_SKIP_WHEN_MISSING("Xvfb did not start here");
    const QByteArray display = ":" + server.readLine().trimmed();
    const QByteArray before = qgetenv("DISPLAY");
    qputenv("DISPLAY", display);
    // No application clipboard in this test program.
    const ExpectWarning noClipboard(QStringLiteral("invalid nullptr parameter"));

    LinuxSession session;
    session.hasX11Display = true;
    {
        // Gone before the server: the accessibility thread may still be reading the display.
        const LinuxInputServices services = LinuxInputServices::make(session, nullptr, {});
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
    session.hasX11Display = true;
    const ExpectWarning noClipboard(QStringLiteral("invalid nullptr parameter"));
    const LinuxInputServices services = LinuxInputServices::make(session, nullptr, {});
    EXPECT_TRUE(services.unavailableReason.has_value());
    EXPECT_FALSE(services.x11) << "Xwayland's display is no way into native applications";
    EXPECT_FALSE(services.pastes());
    EXPECT_TRUE(services.typingUnavailable->contains(QLatin1String("accessibility")));
    EXPECT_TRUE(dynamic_cast<AtspiWorkspace*>(services.workspace.get()));
}

} // namespace
