// Open With "Transcribe with Cantomelle" on a 200 MB recording: from the exec of
// cantomelle-share to its exit once the running program acknowledged the hand-over (a stand-in
// on the instance socket, in this process), as a ratio to a plain `cp` of the same file to the
// same disk; each iteration runs both. The target is at most 1.5×.
#include "CoreBenchMain.h"
#include "Timing.h"
#include "shareinbox/InstanceChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

using namespace cantomelle;

namespace {

constexpr qint64 kRecordingBytes = qint64(200) << 20;
constexpr int kProcessLimitMs = 120'000;

// The running program as far as the hand-over goes: it acknowledges every message it reads.
class AcknowledgingInstance {
public:
    bool listen(const QString& folder)
    {
        QLocalServer::removeServer(InstanceChannel::socketPath(folder));
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            QLocalSocket* socket = m_server.nextPendingConnection();
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                *buffer += socket->readAll();
                if (!InstanceChannel::decode(*buffer))
                    return;
                socket->putChar(InstanceChannel::acknowledgement);
                socket->flush();
            });
        });
        return m_server.listen(InstanceChannel::socketPath(folder));
    }

private:
    QLocalServer m_server;
};

// Runs `program` to its end with the event loop turning (the stand-in answers meanwhile);
// false unless it ended by itself with status 0.
bool ranToSuccess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    QElapsedTimer bound;
    bound.start();
    while (process.state() != QProcess::NotRunning && bound.elapsed() < kProcessLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        process.waitForFinished(1);
    }
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

void BM_ShareHandoff(benchmark::State& state)
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const std::optional<QString> folder = InstanceChannel::folder();
    AcknowledgingInstance instance;
    if (!folder || !instance.listen(*folder)) {
        state.SkipWithError("the instance socket could not be made");
        return;
    }
    const QString recording = home.filePath(QStringLiteral("Meeting.wav"));
    {
        QFile file(recording);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the recording could not be written");
            return;
        }
        // A RIFF header so that the helper takes it for audio, then low noise: every block is
        // written, so neither copy can skip holes.
        file.write("RIFF\xff\xff\xff\x7fWAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x80\x3e\x00\x00\x00\x7d\x00\x00"
                   "\x02\x00\x10\x00data\xff\xff\xff\x7f",
                   44);
        QByteArray block(1 << 20, '\0');
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 7 % 5);
        while (file.size() < kRecordingBytes)
            file.write(block);
    }
    const QString copy = home.filePath(QStringLiteral("copy.wav"));
    const QString inbox = home.filePath(QStringLiteral("data"));

    std::vector<double> handoffs;
    std::vector<double> copies;
    for (auto _ : state) {
        handoffs.push_back(bench::secondsOf([&] {
            if (!ranToSuccess(QStringLiteral(CANTOMELLE_SHARE_PROGRAM), { recording }, environment))
                state.SkipWithError("the hand-over failed");
        }));
        copies.push_back(bench::secondsOf([&] {
            if (!ranToSuccess(QStringLiteral("cp"), { recording, copy }, environment))
                state.SkipWithError("cp failed");
        }));
        state.PauseTiming();
        QDir(inbox).removeRecursively();
        QFile::remove(copy);
        state.ResumeTiming();
    }
    state.counters["handoffMs"] = bench::median(handoffs) * 1000;
    state.counters["cpMs"] = bench::median(copies) * 1000;
    state.counters["timesCp"] = bench::median(handoffs) / bench::median(copies);
}
BENCHMARK(BM_ShareHandoff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
