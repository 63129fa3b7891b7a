// Prints what the permission checks say of the microphone, after a trial with "--try": run by
// the tests in a process of its own, so each sees only the sound server it was given.
#include "platform/linux/LinuxPermissionChecks.h"
#include "platform/linux/PulseAudioHardware.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <cstdio>

using namespace cantomelle;

namespace {

const char* statusName(CaptureAuthorization status)
{
    switch (status) {
    case CaptureAuthorization::notDetermined:
        return "notDetermined";
    case CaptureAuthorization::restricted:
        return "restricted";
    case CaptureAuthorization::denied:
        return "denied";
    case CaptureAuthorization::authorized:
        return "authorized";
    }
    return "unknown";
}

// Until the sound server answered the first time, or for at most ten seconds.
void awaitFirstAnswer(QCoreApplication& app, const PulseLoop& loop)
{
    const QDeadlineTimer deadline(10000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (loop.hasAnswered() || deadline.hasExpired())
            app.quit();
    });
    poll.start(10);
    app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Time stands still: the trial answers with what the open found, however long a busy
    // machine takes to open the input.
    test::ManualClock clock;
    Clock::install(&clock);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    UserDefaults defaults(arguments.at(1));
    PulseAudioHardware hardware(
        PulseLoop::start(QStringLiteral("Cantomelle probe"), PulseLoop::Follow::inputs, "microphone", lcRecognition()));
    awaitFirstAnswer(app, *hardware.loop());
    LinuxPermissionChecks checks(defaults, hardware, SphinxModel { QStringLiteral("/nonexistent") }, std::nullopt,
        QDBusConnection(QString()));
    std::printf("%s\n", statusName(checks.microphone()));
    if (!arguments.contains(QStringLiteral("--try")))
        return 0;
    checks.tryMicrophone([&] {
        std::printf("%s\n", statusName(checks.microphone()));
        app.quit();
    });
    return app.exec();
}
