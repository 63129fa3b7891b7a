// The real program, on a backend and with one more trusted certificate named by its first two
// arguments; the rest are the program's own.
//
// Usage: cantomelle_loopback <backend URL> <certificate file> [arguments...]

#include "app/ProgramStart.h"
#include "net/BackendConfiguration.h"

#include <QFile>
#include <QSslCertificate>

#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <unistd.h>
#include <vector>

using namespace cantomelle;

namespace {

// A program the tests drive that dies by a signal says where, in the standard error they
// keep, then dies by it as it would have.
void tellWhereAndDie(int signal)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    const char* title = "fatal|the program ends by a signal; its stack:\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, title, __builtin_strlen(title));
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Only where nothing (a sanitizer) handles the signal already.
void tellWhereOnFatalSignals()
{
    for (const int signal : { SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGPIPE }) {
        struct sigaction current { };
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction telling { };
        telling.sa_handler = tellWhereAndDie;
        sigemptyset(&telling.sa_mask);
        telling.sa_flags = SA_RESETHAND;
        sigaction(signal, &telling, nullptr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    tellWhereOnFatalSignals();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <backend URL> <certificate file> [arguments...]\n", argv[0]);
        return 2;
    }
    const QString backend = QString::fromUtf8(argv[1]);
    QFile file(QFile::decodeName(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: the certificate cannot be read\n", argv[0]);
        return 2;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll());
    if (certificates.isEmpty()) {
        std::fprintf(stderr, "%s: no certificate in the file\n", argv[0]);
        return 2;
    }
    std::vector<char*> rest { argv[0] };
    rest.insert(rest.end(), argv + 3, argv + argc);
    rest.push_back(nullptr);
    int count = argc - 2;
    return runProgram(count, rest.data(), [&](AppPlatform& platform) {
        platform.backend = BackendConfiguration::make(QString(), QStringLiteral("sb_publishable_loopback-Key_01"),
            backend, QStringLiteral("org.cantomelle.Cantomelle"));
        platform.httpTrust = HttpTrust { certificates };
    });
}
