// The real program, on a backend and with one more trusted certificate named by its first two
// arguments; the rest are the program's own.
//
// Usage: cantomelle_loopback <backend URL> <certificate file> [arguments...]

#include "app/ProgramStart.h"
#include "net/BackendConfiguration.h"

#include <QFile>
#include <QSslCertificate>

#include <cstdio>
#include <vector>

using namespace cantomelle;

int main(int argc, char** argv)
{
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
