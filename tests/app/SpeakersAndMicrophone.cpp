/*
 * Runs a private PulseAudio server and its command-line clients as child processes, so tests can
 * speak into a program and hear what it plays. start() brings up the server, waits for its log,
 * sets the default devices and starts a recorder that keeps the microphone live; any failure on
 * the way yields null. Clients find the server through PULSE_SERVER, which carries the socket path
 * inside the temporary runtime folder. The listener records the speakers' monitor as raw samples,
 * and take() turns them into a count of sounds. The recorded data arrives through QProcess, so
 * waiting tests have to keep the event loop running.
 */
#include "SpeakersAndMicrophone.h"

#include "support/EventLoop.h"
#include "support/ProcessEnding.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QtEndian>

namespace cantomelle::test {

namespace {

// Has to agree with --rate in kRawFormat, because take() measures time by counting samples: kRate
// / 10 is 1600 samples, or 0.1 s.
constexpr int kRate = 16000;
constexpr int kThreshold = 1000;
const QStringList kRawFormat = { QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
    QStringLiteral("--rate=16000"), QStringLiteral("--channels=1") };

} // namespace

std::unique_ptr<SpeakersAndMicrophone> SpeakersAndMicrophone::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    // Every tool is looked for before anything is started, so a missing one gives null rather than
    // a failure halfway through a test.
    for (const char* tool : { "pactl", "paplay", "parec" })
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return nullptr;
    if (program.isEmpty())
        return nullptr;
    // The constructor is private, so std::make_unique cannot be used. From here on, an early
    // return destroys the object, and its destructor ends whatever was already started.
    std::unique_ptr<SpeakersAndMicrophone> audio(new SpeakersAndMicrophone);
    if (!audio->m_runtimeFolder.isValid())
        return nullptr;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PulseAudio puts its socket under XDG_RUNTIME_DIR, which is where serverAddress() points.
    // HOME moves too, so the server neither reads nor changes the user's own PulseAudio settings.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), audio->m_runtimeFolder.path());
    environment.insert(QStringLiteral("HOME"), audio->m_runtimeFolder.path());
    audio->m_server.setProcessEnvironment(environment);
    // The log goes to stderr; merging the channels lets waitUntilReady() find it with readAll().
    audio->m_server.setProcessChannelMode(QProcess::MergedChannels);
    // A server left behind by a crashed test ends itself once no client has used it for 20 s.
    // The socket module comes last, so a client can connect only once the devices exist.
    audio->m_server.start(program,
        { QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=20"), QStringLiteral("--system=false"),
            QStringLiteral("-n"), QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=info"),
            QStringLiteral("--load=module-null-sink sink_name=speakers"),
            QStringLiteral("--load=module-null-sink sink_name=mic"),
            QStringLiteral("--load=module-virtual-source source_name=vmic master=mic.monitor"),
            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1") });
    if (!audio->waitUntilReady())
        return nullptr;
    // These clients need the socket, so they come after waitUntilReady(). The defaults matter to
    // programs that name no device of their own.
    if (!audio->run(QStringLiteral("pactl"), { QStringLiteral("set-default-sink"), QStringLiteral("speakers") })
        || !audio->run(QStringLiteral("pactl"), { QStringLiteral("set-default-source"), QStringLiteral("vmic") })
        || !audio->keepMicrophoneRunning())
        return nullptr;
    return audio;
}

SpeakersAndMicrophone::~SpeakersAndMicrophone()
{
    // The clients are listed ahead of the server they are connected to. The runtime folder is
    // declared first and so is removed last, after the process objects are gone.
    endProcesses({ &m_playback, &m_microphoneRecorder, &m_server });
}

QString SpeakersAndMicrophone::serverAddress() const
{
    return QStringLiteral("unix:") + m_runtimeFolder.path() + QStringLiteral("/pulse/native");
}

bool SpeakersAndMicrophone::playIntoMicrophone(const QString& rawFile)
{
    // One QProcess serves all playbacks, so the previous one must have finished before the next
    // call.
    m_playback.setProcessEnvironment(clientEnvironment());
    m_playback.setProcessChannelMode(QProcess::ForwardedChannels);
    m_playback.start(QStringLiteral("paplay"),
        QStringList { QStringLiteral("--device=mic") } + kRawFormat + QStringList { rawFile });
    return m_playback.waitForStarted(10000);
}

bool SpeakersAndMicrophone::playbackFinished() const
{
    // A process that was never started also reads as not running with a normal exit and code 0, so
    // the answer means something only after playIntoMicrophone() returned true.
    return m_playback.state() == QProcess::NotRunning && m_playback.exitStatus() == QProcess::NormalExit
        && m_playback.exitCode() == 0;
}

bool SpeakersAndMicrophone::waitUntilReady()
{
    // The server starts in real time; its log says when the last module is in.
    const QDeadlineTimer deadline(20000);
    QByteArray log;
    // All waits share the one 20 s deadline. The wait also fails when the server exits, so a
    // server that cannot start is noticed early.
    while (m_server.waitForReadyRead(int(deadline.remainingTime()))) {
        // The log is collected because a single read may end in the middle of the line looked for.
        log += m_server.readAll();
        if (log.contains("Loaded \"module-native-protocol-unix\"")) {
            // Later log lines are read and dropped, so the server never blocks on a full pipe.
            QObject::connect(&m_server, &QProcess::readyRead, &m_server, [this] { m_server.readAll(); });
            return true;
        }
    }
    return false;
}

bool SpeakersAndMicrophone::keepMicrophoneRunning()
{
    m_microphoneRecorder.setProcessEnvironment(clientEnvironment());
    m_microphoneRecorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_microphoneRecorder.start(QStringLiteral("parec"),
        QStringList { QStringLiteral("--device=vmic"), QStringLiteral("--latency-msec=20") } + kRawFormat);
    // A started process is not enough: the first bytes show that the monitor now delivers audio.
    if (!m_microphoneRecorder.waitForStarted(10000) || !m_microphoneRecorder.waitForReadyRead(20000))
        return false;
    // What it records is dropped, so it never blocks on a full pipe.
    m_microphoneRecorder.readAll();
    QObject::connect(
        &m_microphoneRecorder, &QProcess::readyRead, &m_microphoneRecorder, [this] { m_microphoneRecorder.readAll(); });
    return true;
}

bool SpeakersAndMicrophone::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // False covers a tool that did not start, ran past 20 s, crashed or returned an error code.
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QProcessEnvironment SpeakersAndMicrophone::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
    return environment;
}

SpeakerListener::SpeakerListener(const SpeakersAndMicrophone& audio)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), audio.serverAddress());
    m_recorder.setProcessEnvironment(environment);
    m_recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_recorder.setProgram(QStringLiteral("parec"));
    m_recorder.setArguments(
        QStringList { QStringLiteral("--device=speakers.monitor"), QStringLiteral("--latency-msec=20") } + kRawFormat);
    QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, [this] { take(); });
}

SpeakerListener::~SpeakerListener()
{
    // Ends the recorder while the members that take() writes to still exist; m_recorder is
    // declared first and would otherwise outlive them.
    if (m_recorder.state() == QProcess::NotRunning)
        return;
    m_recorder.terminate();
    if (!m_recorder.waitForFinished(10000)) {
        m_recorder.kill();
        m_recorder.waitForFinished(10000);
    }
}

bool SpeakerListener::start()
{
    m_recorder.start();
    // The monitor delivers samples even in silence, so 1600 of them prove that the recorder runs
    // without any sound being played.
    return m_recorder.waitForStarted(10000) && processEventsUntil([&] { return m_samples >= kRate / 10; }, 20000);
}

int SpeakerListener::soundsHeard()
{
    // Reads what has arrived but was not yet signalled, so the count is up to date at the moment
    // of the call.
    take();
    return m_sounds;
}

bool SpeakerListener::isQuiet()
{
    take();
    return !m_inSound;
}

void SpeakerListener::take()
{
    m_partial += m_recorder.readAllStandardOutput();
    // A read may split a 16-bit sample: of 5 bytes, 4 are decoded and the last one waits in
    // m_partial for its other half.
    const qsizetype whole = m_partial.size() / 2 * 2;
    for (qsizetype i = 0; i < whole; i += 2) {
        // Widening to int comes before abs(), as 32768, the magnitude of the lowest sample, does
        // not fit in 16 bits.
        const int sample = std::abs(int(qFromLittleEndian<qint16>(m_partial.constData() + i)));
        ++m_samples;
        if (sample > kThreshold) {
            if (!m_inSound)
                ++m_sounds;
            m_inSound = true;
            // A wave passes through zero many times within one sound, so each loud sample restarts
            // the count. 1599 quiet samples followed by a loud one are still the same sound; 1600
            // end it, and the next loud one counts as new.
            m_quietSamples = 0;
        } else if (m_inSound && ++m_quietSamples >= kRate / 10) {
            m_inSound = false;
        }
    }
    m_partial.remove(0, whole);
}

} // namespace cantomelle::test
