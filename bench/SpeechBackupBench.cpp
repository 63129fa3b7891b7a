// A 360 s recording through the own-key speech backup to a loopback HTTPS server: the wall
// time as a ratio to a bare network manager's multipart POST of the same bytes to the same
// server, each iteration sending both, and the peak extra resident memory of each as a
// multiple of the WAV's size; the targets are at most 1.2× and 2.5×. The server runs in a
// child process, so its copies of the uploads are not counted against the client.
#include "ProcessUsage.h"
#include "RunTask.h"
#include "Timing.h"
#include "dictation/backup/OwnKeySpeechBackup.h"
#include "support/WaveFixtures.h"
#include "support/net/LoopbackBackend.h"
#include "support/platform/FakeSecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

constexpr int kSeconds = 360;
constexpr int kIterations = 20;
const QString kKey = QStringLiteral("sk-bench_backup_key_0123456789abcdef");
const QString kService = QStringLiteral("org.cantomelle.speech-backup.bench");
const QString kLocale = QStringLiteral("en-US");

// Where the server in the child answers, and the certificate to trust.
struct Server {
    QUrl origin;
    QSslCertificate certificate;
};
Server g_server;

// The child: the server until the parent goes. Writes the port and the certificate, or
// nothing when the server could not start.
[[noreturn]] void serve(int argc, char** argv, int infoOut, int parentGone)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    LoopbackBackend backend(LoopbackBackend::Scheme::https);
    if (backend.missing().empty()) {
        LoopbackReply words;
        words.body = R"({"text":"The words of six minutes."})";
        backend.route("POST", OwnKeySpeechBackup::transcriptionPath.toStdString(), words);
        const QByteArray info = QByteArray::number(backend.url(QString()).port()) + '\n' + backend.certificate().toPem();
        (void)!write(infoOut, info.constData(), std::size_t(info.size()));
    } else {
        std::fprintf(stderr, "no loopback server: %s\n", backend.missing().c_str());
    }
    close(infoOut);
    char byte = 0;
    while (read(parentGone, &byte, 1) > 0) { }
    _exit(0);
}

// Forks the server before this process makes any thread.
bool startServer(int argc, char** argv)
{
    int info[2];
    int control[2];
    if (pipe(info) != 0 || pipe(control) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(info[0]);
        close(control[1]);
        serve(argc, argv, info[1], control[0]);
    }
    close(info[1]);
    close(control[0]); // the write end stays open until this process ends
    QByteArray text;
    char chunk[4096];
    for (ssize_t n; (n = read(info[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, n);
    close(info[0]);
    const qsizetype newline = text.indexOf('\n');
    if (newline <= 0)
        return false;
    g_server.origin = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(text.left(newline).toInt()));
    g_server.certificate = QSslCertificate(text.mid(newline + 1));
    return !g_server.certificate.isNull();
}

// Six minutes of a quiet saw tone in the backup's WAV form: 16 kHz mono 16-bit, 44-byte header.
const QByteArray& recording()
{
    static const QByteArray wav = [] {
        std::vector<qint16> samples(std::size_t(16'000) * kSeconds);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = qint16(int(i * 440 % 16'000) - 8'000);
        return pcm16Wave(samples, 16'000, 1);
    }();
    return wav;
}

// The peak extra resident bytes over a run of `work`, as a multiple of the WAV's size.
double peakExtraOverWav(const std::function<void()>& work)
{
    bench::resetPeakResident();
    const double before = bench::residentBytes();
    work();
    return (bench::peakResidentBytes() - before) / double(recording().size());
}

QCoro::Task<std::optional<QString>> wordsOf(OwnKeySpeechBackup& backup, QByteArray wav)
{
    try {
        QCoro::Task<QString> running = backup.transcribe(std::move(wav), kLocale, {}, CancelToken());
        co_return co_await running;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

bool bareMultipartPost()
{
    QNetworkRequest request(g_server.origin.resolved(QUrl(OwnKeySpeechBackup::transcriptionPath)));
    request.setRawHeader("Authorization", "Bearer " + kKey.toUtf8());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates({ g_server.certificate });
    request.setSslConfiguration(tls);
    auto parts = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    const auto field = [&parts](const QByteArray& name, const QByteArray& value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
        part.setBody(value);
        parts->append(part);
    };
    field("model", OwnKeySpeechBackup::model.toUtf8());
    field("response_format", "json");
    field("language", "en");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"dictation.wav\"");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "audio/wav");
    file.setBody(recording());
    parts->append(file);
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.post(request, parts.get()));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
}

// Each iteration sends both ways in turn, so a load that comes and goes on the machine falls
// on both alike; the benchmark's time is the own-key route's.
void BM_OwnKeyRouteAgainstBare(benchmark::State& state)
{
    FakeSecretStore secrets;
    SpeechBackupKeyStore keys(secrets, kService);
    if (!bench::run(keys.saveKey(kKey))) {
        state.SkipWithError("the key was not kept");
        return;
    }
    OwnKeySpeechBackup backup(keys, g_server.origin, HttpExchange(HttpTrust { { g_server.certificate } }));
    std::vector<double> bareTimes;
    std::vector<double> bareBytes;
    std::vector<double> ownKeyTimes;
    std::vector<double> ownKeyBytes;
    for (auto _ : state) {
        bool sent = false;
        bareTimes.push_back(bench::secondsOf([&] { bareBytes.push_back(peakExtraOverWav([&] { sent = bareMultipartPost(); })); }));
        std::optional<QString> words;
        ownKeyTimes.push_back(bench::secondsOf(
            [&] { ownKeyBytes.push_back(peakExtraOverWav([&] { words = bench::run(wordsOf(backup, recording())); })); }));
        state.SetIterationTime(ownKeyTimes.back());
        if (!sent || !words)
            state.SkipWithError(sent ? "the own-key route failed" : "the bare POST failed");
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ownKeyTimes.size(); ++i)
        ratios.push_back(ownKeyTimes[i] / bareTimes[i]);
    state.counters["wavMB"] = double(recording().size()) / 1e6;
    state.counters["bareMedianMs"] = bench::median(bareTimes) * 1000;
    state.counters["ownKeyMedianMs"] = bench::median(ownKeyTimes) * 1000;
    // The median of each iteration's own ratio, which a slow stretch of the run leaves alone.
    state.counters["timesBare"] = bench::median(ratios);
    state.counters["barePeakExtraTimesWav"] = *std::max_element(bareBytes.begin(), bareBytes.end());
    state.counters["ownKeyPeakExtraTimesWav"] = *std::max_element(ownKeyBytes.begin(), ownKeyBytes.end());
}
BENCHMARK(BM_OwnKeyRouteAgainstBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);

} // namespace

int main(int argc, char** argv)
{
    if (!startServer(argc, argv)) {
        std::fprintf(stderr, "the loopback server did not start\n");
        return 1;
    }
    // Large blocks are mapped and unmapped at once, so a run's resident peak is its own
    // and not memory an earlier run left in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    QCoreApplication app(argc, argv);
    (void)recording();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
