// A program that signs back in from the private keyring and confirms its account's deletion,
// then waits for the delete request's answer until the test kills it.
//
// Usage: app_account_deletion_child <backend URL> <certificate file> <date>

#include "FakeAppPlatform.h"

#include "account/AccountModel.h"
#include "app/CompositionRoot.h"
#include "platform/linux/LibsecretStore.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QFile>
#include <QSslCertificate>

#include <cstdlib>

using namespace cantomelle;

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QApplication app(argc, argv);
    // The tokens were minted on the test's clock.
    test::ManualClock& clock = test::ManualClock::shared();
    clock.setDate(std::strtod(argv[3], nullptr));
    Clock::install(&clock);

    QFile certificate(QFile::decodeName(argv[2]));
    if (!certificate.open(QIODevice::ReadOnly))
        return 3;
    test::FakeAppPlatform fake;
    AppPlatform platform = fake.platform();
    platform.backend = BackendConfiguration::make(QString(), QStringLiteral("sb_publishable_loopback-Key_01"),
        QString::fromUtf8(argv[1]), QStringLiteral("org.cantomelle.Cantomelle"));
    platform.httpTrust = HttpTrust { QSslCertificate::fromData(certificate.readAll()) };
    platform.makeSecretStore = [] { return std::make_unique<LibsecretStore>(); };
    CompositionRoot root(std::move(platform), [] {});
    AccountModel& account = root.account();
    if (!test::processEventsUntil([&] { return account.hasRestored() && !account.isBusy(); })
        || account.state().kind() != AccountState::Kind::signedIn)
        return 4;
    QCoro::Task<void> requesting = account.requestAccountDeletion();
    test::waitFor(requesting);
    if (!account.deletionConfirmation())
        return 5;
    QCoro::Task<void> deleting = account.confirmAccountDeletion(*account.deletionConfirmation());
    test::processEventsUntil([] { return false; }, 60'000);
    return 6;
}
