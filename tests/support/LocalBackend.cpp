// A testing aid: the tests' loopback backend on 127.0.0.1, for trying sign-in and sync of
// programs built against a local backend on one computer. It is built only with the tests and
// is no part of the program.

#include "runtime/PrivateFolder.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackBackend.h"
#include "sync/SyncLoopbackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

constexpr int kDefaultPort = 54321;
const char* const kDefaultEmail = "me@example.test";
const char* const kDefaultKey = "sb_publishable_local-backend";

void usage(const char* program)
{
    // The values follow the order of the placeholders in the text: program, port, key, address.
    // That differs from the order of the options in the first line, so a new placeholder must be
    // matched here by position.
    std::fprintf(stderr,
        "usage: %s STATE_FOLDER [--port PORT] [--email ADDRESS] [--key PUBLISHABLE_KEY]\n"
        "\n"
        "A testing aid, not a backend: it serves on http://127.0.0.1:PORT (default %d) the e-mail\n"
        "sign-in (it prints each sign-in link instead of mailing it), the account's user and\n"
        "renewal endpoints and the six sync procedures, for programs built with\n"
        "CANTOMELLE_SYNC_LOCAL_ENDPOINT=http://127.0.0.1:PORT and\n"
        "CANTOMELLE_AUTH_PUBLISHABLE_KEY=PUBLISHABLE_KEY (default %s).\n"
        "Sync answers the account of ADDRESS (default %s) only. Sessions and synced records are\n"
        "kept in STATE_FOLDER (made private when missing) and taken back when it starts again.\n"
        "Nothing is checked as a real backend checks it: never let anything but a test reach it.\n",
        program, kDefaultPort, kDefaultKey, kDefaultEmail);
}

// The handler may only set a flag of this type; printing or tearing down servers is not allowed
// inside a signal handler, so main does the ending.
volatile std::sig_atomic_t g_stop = 0;

void stop(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QString folder;
    int port = kDefaultPort;
    QString email = QString::fromLatin1(kDefaultEmail);
    QString key = QString::fromLatin1(kDefaultKey);
    // An option counts only when a value follows it. A trailing "--port" therefore falls through
    // to the last branch, as its dash keeps it from being the folder, and ends in the usage text
    // with status 2.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool valued = i + 1 < arguments.size();
        if (argument == QLatin1String("--port") && valued) {
            bool ok = false;
            // The increment steps over the value, so the loop does not take it for the folder.
            // Text such as "80a" clears ok, and 0 or 65536 fails the range.
            port = arguments[++i].toInt(&ok);
            if (!ok || port < 1 || port > 65535) {
                usage(argv[0]);
                return 2;
            }
        } else if (argument == QLatin1String("--email") && valued) {
            email = arguments[++i];
        } else if (argument == QLatin1String("--key") && valued) {
            key = arguments[++i];
        } else if (folder.isEmpty() && !argument.startsWith(QLatin1Char('-'))) {
            // Only the first bare argument lands here; a second one finds the folder set and is
            // refused. The absolute form makes the state path printed below complete.
            folder = QDir(argument).absolutePath();
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    if (folder.isEmpty()) {
        usage(argv[0]);
        return 2;
    }
    // Comes before the servers, as both state files are placed in this folder. Failures from here
    // on end with 1, bad arguments with 2.
    if (!PrivateFolder::ensure(folder)) {
        std::fprintf(stderr, "%s: %s is not a folder of this user's that only this user can enter\n", argv[0],
            qPrintable(folder));
        return 1;
    }

    // Declared before auth and sync, which are built on it, so it is destroyed after them.
    LoopbackBackend backend(LoopbackBackend::Scheme::http, port);
    if (!backend.missing().empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], backend.missing().c_str());
        return 1;
    }
    LoopbackAuth auth(backend);
    auth.keepIn(folder + QStringLiteral("/sessions.jsonl"));
    // Flushed at once because output to a pipe or file is buffered, and whoever waits for the link
    // would not see it.
    auth.onLink([](const std::string& address, const std::string& code) {
        std::printf("sign-in link for %s: cantomelle://auth/callback?code=%s\n", address.c_str(), code.c_str());
        std::fflush(stdout);
    });
    SyncLoopbackServer sync(backend, LoopbackAuth::accountOf(email.toStdString()), key);
    sync.keepIn(folder + QStringLiteral("/sync.jsonl"));

    // With these handlers Ctrl+C lets main return, so the servers' destructors run; the default
    // action would end the process without them.
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    std::printf("local test backend on %s (sync for %s, key %s, state in %s); Ctrl+C stops it\n",
        qPrintable(backend.url(QString()).toString()), qPrintable(email), qPrintable(key), qPrintable(folder));
    std::fflush(stdout);
    while (!g_stop)
        ::pause();
    return 0;
}
