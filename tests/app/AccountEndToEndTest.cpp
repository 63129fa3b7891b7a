/*
 * Runs the whole program, from its composition root, against a loopback HTTPS backend and a
 * private keyring, without a scripted model in between. A test launches a root, signs in, acts
 * through the account model or the page, and quits; a further launch over the same keyring shows
 * what was kept. The backend's hit counts and recorded requests tell what really went out. Replies
 * arrive through the event loop, so nearly every step waits for a condition before it reads a
 * result. One test uses a separate child process, because it needs a program that dies in the
 * middle of a request.
 */
#include "FakeAppPlatform.h"
#include "FakeBrowser.h"
#include "SecretWorlds.h"

#include "account/AccountModel.h"
#include "accountui/AccountView.h"
#include "accountui/CleanupConsentView.h"
#include "accountui/GoogleSignInFlow.h"
#include "app/AccountSpeechBackupLink.h"
#include "app/CompositionRoot.h"
#include "app/UrlRoute.h"
#include "dictation/backup/OwnKeySpeechBackup.h"
#include "dictation/backup/SpeechBackupKeyStore.h"
#include "dictation/backup/SpeechBackupRouter.h"
#include "dictation/views/SpeechBackupSettings.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "setup/SetupModel.h"
#include "setup/views/SetupSheet.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackReplies.h"
#include "support/net/LoopbackTest.h"
#include "support/platform/FakeSecretStore.h"
#include "support/Warnings.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/client/SyncClient.h"
#include "sync/engine/SyncEngineFailure.h"
#include "sync/ui/SyncStorageSection.h"
#include "sync/ui/SyncView.h"
#include "ui/StudioColors.h"
#include "ui/StudioSettingsGroup.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;

namespace {

// Distinctive enough to be searched for: the first test looks for this address in the home folder
// and the log once the account has been deleted.
const std::string kEmail = "planted.person@example.test";
const std::string kConsentPath = "/rest/v1/rpc/cantomelle_set_cleanup_consent";
const std::string kDeletePath = "/functions/v1/delete-account";
const std::string kOtherEmail = "second.person@example.test";
// The launched program sends this key and the loopback sync server is built with it, so both have
// to use the same value.
const QString kKey = QStringLiteral("sb_publishable_loopback-Key_01");

// Whole programs over one private keyring, one defaults file and the loopback backend.
class AccountEndToEnd : public LoopbackTest {
protected:
    using Root = RootAfterWrites;

    void SetUp() override
    {
        LoopbackTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the backend.
        if (IsSkipped())
            return;
        if (!world.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private keyring: " + world.missing());
        // The default answers: consent is accepted with an empty reply and a deletion is
        // confirmed. A test that needs another answer routes the path again.
        backend.route("POST", kConsentPath, loopbackReply(204, ""));
        backend.route("POST", kDeletePath, loopbackReply(200, R"({"deleted":true})"));
    }

    // A launch: the root's own launch check restores the saved sign-in.
    Root launch(QVariantMap signIn = {})
    {
        AppPlatform platform = fake.platform();
        platform.signInSettings = std::move(signIn);
        platform.backend = BackendConfiguration::make(QString(), kKey,
            backend.url(QString()).toString(), QStringLiteral("org.cantomelle.Cantomelle"));
        platform.httpTrust = HttpTrust { { backend.certificate() } };
        // Each launch gets a store object of its own over the same private keyring. That is what
        // lets a second launch find the first one's sign-in, as a restarted program would.
        platform.makeSecretStore = [this] { return world.another(); };
        Root root(new CompositionRoot(std::move(platform), [] {}));
        AccountModel& account = root->account();
        // The root starts its restore by itself, so a caller may read the state only after this
        // wait. It is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value; after a timeout the caller still gets the root.
        EXPECT_TRUE(processEventsUntil([&] { return account.hasRestored() && !account.isBusy(); }));
        return root;
    }

    // Lets work that is already queued finish before the root goes, so that the next launch finds
    // what this one had still to write.
    static void quit(Root& root)
    {
        runUntilIdle();
        root.reset();
    }

    // The code is taken from the loopback auth server, in place of reading a mail. The wait covers
    // the email as well as the state, since callers go on to use an account whose address is
    // known. Its ASSERTs end this helper, not the calling test.
    void signInByLink(Root& root, const std::string& email = kEmail)
    {
        AccountModel& account = root->account();
        test::waitFor(account.sendSignInLink(QString::fromStdString(email)));
        ASSERT_TRUE(account.handleCallbackURL(
            QUrl(QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(email)))));
        ASSERT_TRUE(processEventsUntil([&] { return signedIn(root) && root->account().signedInEmail(); }));
    }

    // A storage check of the sync model's client whose reply stops halfway until released.
    std::shared_ptr<SyncClient> heldStorageCheck(Root& root, std::optional<QCoro::Task<void>>& checking)
    {
        // The order is fixed: the old result is cleared, the server is told to stall, and then the
        // check starts. The task goes into the caller's optional because it must stay alive after
        // this function returns. The client is handed back so that the caller can still examine it
        // when the model has let go of it.
        SyncModel& sync = root->account().sync();
        EXPECT_TRUE(sync.hasClient());
        sync.resetStorageCheck();
        syncServer.setHostility({ .kind = SyncHostility::Kind::heldMidBody });
        checking.emplace(sync.checkStorage());
        EXPECT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        return sync.client();
    }

    bool signedIn(const Root& root) const { return root->account().state().kind() == AccountState::Kind::signedIn; }

    // The model's own start after a sign-in turns the library and preferences on and passes
    // them, and the engine refuses another operation meanwhile, as the Sync screen keeps its
    // buttons off: a refused turn-on is made again once the model has settled.
    static void enableHistory(SyncModel& sync, SyncClient& client)
    {
        // At most 20 tries: a busy answer on the twentieth fails the test. Any engine failure
        // other than busy fails at once, so a real refusal is not hidden by the repetition.
        for (int attempt = 1;; ++attempt) {
            try {
                test::waitFor(client.enableScope(SyncScope::history));
                return;
            } catch (const SyncEngineFailureError& error) {
                ASSERT_EQ(error.failure(), SyncEngineFailure::busy);
                ASSERT_LT(attempt, 20) << "the engine stayed busy";
            }
            ASSERT_TRUE(processEventsUntil([&] { return !sync.loading(); }));
            runUntilIdle();
        }
    }

    LibsecretWorld world;
    LoopbackAuth auth { backend };
    // The sync server belongs to the first address's account. A sign-in with the other address is
    // a different owner.
    SyncLoopbackServer syncServer { backend, LoopbackAuth::accountOf(kEmail), kKey };
    FakeAppPlatform fake;
};

// Three launches over one keyring: the first signs in, the second finds the sign-in restored and
// ends by deleting the account, and the third must find nothing.
TEST_F(AccountEndToEnd, SignsInByLinkRestoresConsentsRenewsDeletesAndSignsOut)
{
    Root first = launch();
    AccountModel& account = first->account();
    ASSERT_EQ(account.state(), AccountState::signedOut());
    test::waitFor(account.sendSignInLink(QString::fromStdString(kEmail)));
    ASSERT_EQ(account.state(), AccountState::awaitingEmail());

    // The link as a mail client opens it: handed on by the single instance to the route.
    UrlRoute route;
    route.setHandler([&account](const QUrl& url) { account.handleCallbackURL(url); });
    EXPECT_TRUE(route.open(
        QUrl(QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(kEmail)))));
    ASSERT_TRUE(processEventsUntil([&] { return signedIn(first); }));
    EXPECT_TRUE(account.showAccount());
    EXPECT_EQ(account.signedInEmail(), QString::fromStdString(kEmail));
    EXPECT_TRUE(first->cloudProvider().isSignedIn());
    const QUuid accountID = LoopbackAuth::accountOf(kEmail);
    quit(first);

    Root second = launch();
    AccountModel& restored = second->account();
    ASSERT_TRUE(signedIn(second)) << "a relaunch is still signed in";
    EXPECT_EQ(restored.state().accountID(), accountID);

    test::waitFor(restored.setCleanupConsent(true, false));
    EXPECT_EQ(restored.cleanupConsent(), CleanupConsentState::enabled(false));
    ASSERT_TRUE(second->cloudProvider().consent());
    EXPECT_EQ(backend.hits(kConsentPath), 1);

    // The old token is copied before the clock moves, to compare with later. Five minutes before
    // the expiry the refresh already fetches a new one, so a session does not have to run out
    // first. The consent is checked again because the renewal replaces the session it was granted
    // under.
    const QString before = second->cloudProvider().session()->accessToken;
    clock.setDate(restored.state().expiresAt() - 300);
    EXPECT_TRUE(test::waitFor(restored.refreshAccount(false, false, false)));
    EXPECT_NE(second->cloudProvider().session()->accessToken, before);
    EXPECT_EQ(restored.cleanupConsent(), CleanupConsentState::enabled(false)) << "the grant outlives a renewal";

    // Deletion takes two steps. The request merely produces a confirmation, and that object has to
    // be passed back to the second call, which sends the one request counted below.
    test::waitFor(restored.requestAccountDeletion());
    ASSERT_TRUE(restored.deletionConfirmation());
    test::waitFor(restored.confirmAccountDeletion(*restored.deletionConfirmation()));
    EXPECT_EQ(restored.state(), AccountState::signedOut());
    EXPECT_TRUE(restored.accountDeleted());
    EXPECT_EQ(backend.hits(kDeletePath), 1);
    EXPECT_FALSE(second->cloudProvider().isSignedIn());
    quit(second);

    Root third = launch();
    EXPECT_EQ(third->account().state(), AccountState::signedOut()) << "nothing left to restore";
    quit(third);
    // Searched after the last root is gone, so that files written while quitting are covered too.
    // An empty list means that neither the files nor the log messages hold the address.
    EXPECT_EQ(placesHolding({ QByteArray::fromStdString(kEmail) }, home.path(), log.messages()), QStringList());
}

TEST_F(AccountEndToEnd, ASignOutLeavesNothingToRestore)
{
    Root first = launch();
    signInByLink(first);
    AccountModel& account = first->account();
    test::waitFor(account.signOut());
    EXPECT_EQ(account.state(), AccountState::signedOut());
    // The server was told once, so the session ends there as well as on this device. The second
    // launch uses the same keyring and shows that the local copy is gone.
    EXPECT_EQ(auth.signOuts(), 1);
    quit(first);
    Root second = launch();
    EXPECT_EQ(second->account().state(), AccountState::signedOut());
    quit(second);
}

// Follows one rule through three phases: a dictation gets an origin while an account is signed in
// and its history syncs, and gets none before the sign-in or after the sign-out. The setup facts
// must change at the same moments.
TEST_F(AccountEndToEnd, ANewDictationCarriesTheAccountsOriginWhileHistorySyncsAndTheSetupFactsFollow)
{
    Root root = launch();
    EXPECT_TRUE(root->setupFactSources().account.syncConfigured);
    const QUuid before = QUuid::createUuid();
    root->store().beginCapture(before);
    EXPECT_EQ(root->store().takeCaptureOrigin(before), std::nullopt) << "signed out";

    signInByLink(root);
    AccountModel& account = root->account();
    const std::shared_ptr<SyncClient> client = account.sync().client();
    ASSERT_TRUE(client);
    EXPECT_FALSE(root->setupFactSources().account.syncOn) << "no scope is on";
    ASSERT_NO_FATAL_FAILURE(enableHistory(account.sync(), *client));
    const SyncDeviceState state = test::waitFor(client->readState());
    // The scope was turned on through the client, past the model, so the model is given the new
    // state by hand. The setup facts and the capture origin below are read after that.
    account.sync().publishState(state, *client);
    EXPECT_TRUE(root->setupFactSources().account.syncOn);
    const QUuid dictation = QUuid::createUuid();
    root->store().beginCapture(dictation);
    // The origin names the account and the consent in force when the capture began, which ties the
    // dictation to that grant and not to whatever is in force later.
    EXPECT_EQ(root->store().takeCaptureOrigin(dictation),
        (CaptureSyncOrigin { LoopbackAuth::accountOf(kEmail), state.consentID, CaptureSyncOrigin::Source::newDictation }));

    test::waitFor(account.signOut());
    const QUuid after = QUuid::createUuid();
    root->store().beginCapture(after);
    EXPECT_EQ(root->store().takeCaptureOrigin(after), std::nullopt);
    EXPECT_FALSE(root->setupFactSources().account.syncOn);
    quit(root);
}

// How the signed-in session is left while its client's request is on its way.
enum class Leaving { signOut, otherAccount };

class AccountLeavingSync : public AccountEndToEnd, public ::testing::WithParamInterface<Leaving> { };

// Either way of leaving must cut off the old client while its reply is stuck halfway. The old
// client is kept here by a shared pointer, so its lease can be checked after the model has dropped
// it.
TEST_P(AccountLeavingSync, CancelsTheOldClientsRequestAtTheServer)
{
    Root root = launch();
    signInByLink(root);
    AccountModel& account = root->account();
    EXPECT_EQ(account.sync().accountID(), LoopbackAuth::accountOf(kEmail));
    std::optional<QCoro::Task<void>> checking;
    const std::shared_ptr<SyncClient> old = heldStorageCheck(root, checking);
    ASSERT_TRUE(old);
    if (GetParam() == Leaving::signOut) {
        test::waitFor(account.signOut());
        EXPECT_FALSE(account.sync().hasClient());
    } else {
        // Signs in over the running session, without a sign-out in between, so it is the change of
        // account itself that has to retire the first client.
        signInByLink(root, kOtherEmail);
        EXPECT_EQ(account.sync().accountID(), LoopbackAuth::accountOf(kOtherEmail));
        EXPECT_NE(account.sync().client(), old) << "each verified session has its own client";
    }
    // Checked before the server is released: the revocation must not depend on the old reply
    // coming in.
    EXPECT_TRUE(old->lease()->isRevoked());
    backend.release();
    EXPECT_TRUE(processEventsUntil([&] { return backend.clientLeft(); })) << "the server saw the request go";
    EXPECT_TRUE(processEventsUntil([&] { return checking->isReady(); }));
    // The abandoned check must leave no result behind, or the next account would see an answer
    // that belongs to the previous one.
    EXPECT_EQ(account.sync().storageState(), SyncStorageState::unchecked());
    // Back to normal replies before quitting, so that requests made while the program ends are not
    // held as well.
    syncServer.setHostility({});
    quit(root);
}

INSTANTIATE_TEST_SUITE_P(AccountEndToEnd, AccountLeavingSync, ::testing::Values(Leaving::signOut, Leaving::otherAccount),
    [](const auto& info) { return info.param == Leaving::signOut ? "signOut" : "otherAccount"; });

// A program killed once its deletion's marker says "pending" must not reuse the connection,
// nor send the request again.
TEST_F(AccountEndToEnd, AKillWhileTheDeletionIsPendingComesBackInRecoveryWithoutASecondRequest)
{
    Root first = launch();
    signInByLink(first);
    quit(first);

    // Replaces the default answer with one that holds back even the response head. The child has
    // then sent its request but cannot learn the outcome, which is the moment at which it is
    // killed.
    backend.route("POST", kDeletePath, loopbackReply(200, R"({"deleted":true})", LoopbackReply::Mode::heldBeforeHead));
    const QString certificate = fake.file(QStringLiteral("loopback.pem"));
    QFile pem(certificate);
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write(backend.certificate().toPem());
    pem.close();
    // A killed child leaves its temporary files; they go with the test's folder.
    const QString childTemporary = fake.file(QStringLiteral("child-tmp"));
    ASSERT_TRUE(QDir().mkpath(childTemporary));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), childTemporary);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child needs the backend's address, the certificate to trust and this test's clock. The
    // date is passed with three decimals because the tokens were issued on the manual clock, and
    // on another date they could count as expired.
    child.start(QStringLiteral(CANTOMELLE_DELETION_CHILD),
        { backend.url(QString()).toString(), certificate, QString::number(clock.date(), 'f', 3) });
    ASSERT_TRUE(child.waitForStarted());
    // Waits for either event, so a child that gives up early ends the wait at once and its exit
    // code is reported, instead of a minute passing without a reason.
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding() || child.state() == QProcess::NotRunning; }, 60'000));
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended with " << child.exitCode();
    // A kill gives the child no chance to tidy up, so the next launch finds just what had been
    // saved before the request went out.
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    backend.release();

    Root second = launch();
    AccountModel& account = second->account();
    // Not signed in and not signed out: the program cannot know whether the server deleted the
    // account, so it says so and keeps the cloud connection shut.
    EXPECT_EQ(account.state(), AccountState::failed(Kind::deletionUnconfirmed));
    EXPECT_FALSE(second->cloudProvider().isSignedIn());
    // The recovery disconnects this device without asking the server again. The flag stays set, so
    // the page can tell this ending from a confirmed deletion, and the hit count is still the
    // child's single request.
    test::waitFor(account.finishDeletionRecovery());
    EXPECT_EQ(account.state(), AccountState::signedOut());
    EXPECT_TRUE(account.deletionStillUnconfirmed());
    EXPECT_EQ(account.status().title, QStringLiteral("Device disconnected"));
    EXPECT_EQ(backend.hits(kDeletePath), 1) << "no second deletion request";
    quit(second);

    // The recovery has to last: one more launch must come up plainly signed out and not in
    // recovery again.
    Root third = launch();
    EXPECT_EQ(third->account().state(), AccountState::signedOut());
    quit(third);
}

// What a person sees in Settings, Input, "Speech backup" on the account route once signed in.
TEST_F(AccountEndToEnd, TheSpeechBackupCardOffersThisSignInToAllow)
{
    Root root = launch();
    signInByLink(root);
    const HttpExchange exchange(HttpTrust { { backend.certificate() } });
    auto account = std::make_shared<AccountSpeechBackupLink>(&root->account(),
        AccountSpeechBackupTransport::make(
            QStringLiteral("sb_publishable_loopback-Key_01"), backend.url(QString()), exchange));
    // Stored before the router is built, so that the router finds the account route already
    // chosen.
    root->defaults().setString(SpeechBackupRouter::routeKey, QStringLiteral("account"));
    FakeSecretStore secrets;
    SpeechBackupKeyStore keys(secrets, QStringLiteral("org.cantomelle.speech-backup.test"));
    OwnKeySpeechBackup ownKey(keys, backend.url(QString()), exchange);
    SpeechBackupRouter router(
        account, root->defaults(), [&keys] { return keys.hasSavedKey(); }, nullptr);

    StudioSettingsGroup card(
        QStringLiteral("Speech backup"), QStringLiteral("Keep dictating when the speech engine fails."));
    // The card is the parent and so owns the section; nothing deletes it by hand.
    auto* section = new SpeechBackupSettings(root->defaults(), router, ownKey, account, &card);
    card.addRow(section);
    // The card is not put on screen, so visibility is asked relative to the section. A label with
    // the right text that is hidden does not count.
    const auto showing = [&](const QString& text) {
        for (const QLabel* label : section->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisibleTo(section))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(processEventsUntil(
        [&] { return showing(QStringLiteral("This sign-in")) && showing(QStringLiteral("Not allowed yet")); }));
    EXPECT_EQ(section->allowButton().text(), QStringLiteral("Allow"));
    EXPECT_TRUE(section->allowButton().isVisibleTo(section));

    // Pictures are taken only when the environment names a folder; an ordinary run skips this
    // block and loses no check by it.
    if (const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS"); !folder.isEmpty()) {
        card.setPalette(studioDarkPalette());
        card.resize(620, card.sizeHint().height());
        QPixmap shot(card.size());
        shot.fill(card.palette().window().color());
        card.render(&shot);
        shot.save(QDir(folder).filePath(QStringLiteral("settings-speech-backup-account-signed-in.png")));
    }
    quit(root);
}

} // namespace

namespace {

// The account page as a person uses it, over the whole root, the loopback backend and a browser
// that goes straight back to the program.
class AccountPageEndToEnd : public AccountEndToEnd {
protected:
    // Null when the page has no child of this name or when that child is of another class, so a
    // wrong type looks the same as a missing control.
    template <class T = QWidget>
    T* control(const QString& name) const
    {
        return page->findChild<T*>(name);
    }

    // Insists on an enabled button, because click() on a disabled one silently does nothing and
    // the test would fail much later, at a wait. The ASSERTs leave this helper alone.
    void click(const QString& name) const
    {
        auto* button = control<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }

    static void answer(QMessageBox* box, const QString& text)
    {
        // Leaves with the click, since the answer may close the box whose buttons are being
        // walked.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text)
                return button->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    QString status() const { return control<QLabel>(QStringLiteral("account.status"))->text(); }

    // The page redraws once per event-loop turn after the model changes: wait for the model, then
    // let that turn run before reading the page.
    static bool shownWhen(const std::function<bool()>& done)
    {
        // A timeout gives false, so callers wrap this in an ASSERT before they read controls that
        // may not have been redrawn.
        if (!processEventsUntil(done))
            return false;
        runUntilIdle();
        return true;
    }

    // A picture of `widget` as it shows now, when the run asks for screenshots.
    static void shoot(QWidget& widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // Pending layout work is handled first; otherwise the picture could show controls at their
        // old places and sizes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPixmap shot(widget.size());
        shot.fill(Qt::black);
        widget.render(&shot);
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    // Built over the root's account model, so a test has to reset it before it quits the root.
    std::unique_ptr<AccountView> page;
};

TEST_F(AccountPageEndToEnd, OpensSyncAndReadsTheAccountsStorageItsFailureAndTheSignedOutSection)
{
    const QUuid owner = LoopbackAuth::accountOf(kEmail);
    // Fills the server before the program starts: three words that stay, and a fourth that is
    // stored and then deleted. The storage check should therefore report 3 synced items and 1
    // deleted item.
    syncServer.edit([&owner](SyncServerModel& model) {
        for (const QString& word : { QStringLiteral("Cantomelle"), QStringLiteral("Quillon"), QStringLiteral("Ostrander") })
            model.mutate(SyncMutation { QUuid::createUuid(), owner, QUuid::createUuid(), SyncValue::Kind::vocabulary, 0,
                SyncMutation::Put { SyncValue(SyncValue::Vocabulary { word.toLower(), word }) } });
        const QUuid gone = QUuid::createUuid();
        const SyncValue value(SyncValue::Vocabulary { QStringLiteral("old"), QStringLiteral("Old") });
        model.mutate(SyncMutation { QUuid::createUuid(), owner, gone, SyncValue::Kind::vocabulary, 0, SyncMutation::Put { value } });
        // The deletion must quote the record's present revision, which the server assigned on
        // storing it, so it is read back here. New records are sent with revision 0.
        const qint64 revision = model.records().at(gone).revision;
        model.mutate(
            SyncMutation { QUuid::createUuid(), owner, gone, SyncValue::Kind::vocabulary, revision, SyncMutation::Delete {}, value });
    });
    Root root = launch();
    AccountModel& account = root->account();
    page = std::make_unique<AccountView>(account, root->accountViewServices());
    page->setPalette(studioDarkPalette());
    page->resize(900, 900);
    page->show();
    signInByLink(root);
    // The page was built while signed out, so the section's appearance shows that the page follows
    // the sign-in without being rebuilt.
    ASSERT_TRUE(shownWhen([&] { return control(QStringLiteral("account.syncSection"))->isVisible(); }));
    click(QStringLiteral("account.syncOpen"));
    ASSERT_TRUE(page->showsSync());
    ASSERT_TRUE(control<SyncView>(QStringLiteral("sync.view")));
    EXPECT_TRUE(shownWhen([&] { return control<QPushButton>(QStringLiteral("sync.scope.library"))->isEnabled(); }));
    shoot(*page, QStringLiteral("sync-page-account"));
    ASSERT_TRUE(control<SyncStorageSection>(QStringLiteral("sync.storage")));
    // Copes with both forms of a state area: the named widget is itself a label, or it holds a
    // label named "text". A missing area gives an empty string, so the comparison fails with a
    // readable message instead of a crash.
    const auto stateText = [this](const QString& area) {
        QWidget* shown = control(area);
        if (!shown)
            return QString();
        if (auto* label = qobject_cast<QLabel*>(shown))
            return label->text();
        return shown->findChild<QLabel*>(QStringLiteral("text"))->text();
    };
    EXPECT_EQ(stateText(QStringLiteral("sync.storage.unchecked")), QStringLiteral("Storage hasn’t been checked."));

    click(QStringLiteral("sync.storage.check"));
    ASSERT_TRUE(shownWhen([&] { return account.sync().storageState().kind == SyncStorageState::Kind::ready; }));
    // Looked up after the check is done, because these rows belong to the finished state. The
    // ASSERT on both guards the reads below.
    auto* active = control(QStringLiteral("sync.storage.active"));
    auto* deleted = control(QStringLiteral("sync.storage.deleted"));
    ASSERT_TRUE(active && deleted);
    EXPECT_TRUE(active->accessibleName().startsWith(QStringLiteral("Synced content, ")));
    // The wording follows the number: "3 items" but "1 item". The size in the middle is left
    // unchecked, since it depends on how the server counts bytes.
    EXPECT_TRUE(active->accessibleName().endsWith(QStringLiteral(", 3 items"))) << active->accessibleName().toStdString();
    EXPECT_TRUE(deleted->accessibleName().endsWith(QStringLiteral(", 1 item"))) << deleted->accessibleName().toStdString();
    EXPECT_TRUE(control<QLabel>(QStringLiteral("sync.storage.checkedAt"))->text().startsWith(QStringLiteral("Checked ")));
    shoot(*page, QStringLiteral("sync-storage-checked"));

    // The server goes away: the connection closes before the reply is whole.
    syncServer.setHostility({ .kind = SyncHostility::Kind::reset });
    // The same button after a success: the failure has to replace the earlier figures with an
    // error text.
    click(QStringLiteral("sync.storage.check"));
    ASSERT_TRUE(shownWhen([&] { return account.sync().storageState().kind == SyncStorageState::Kind::failed; }));
    EXPECT_EQ(stateText(QStringLiteral("sync.storage.error")),
        QStringLiteral("Storage couldn’t be checked. Try again when you’re connected."));
    shoot(*page, QStringLiteral("sync-storage-unreachable"));

    test::waitFor(account.signOut());
    ASSERT_TRUE(shownWhen([&] { return !account.sync().hasClient(); }));
    // The same area as at the start but with other words: without a client the advice is to sign
    // in, and the check button is disabled.
    EXPECT_EQ(stateText(QStringLiteral("sync.storage.unchecked")), QStringLiteral("Sign in to check your account storage."));
    EXPECT_FALSE(control<QAbstractButton>(QStringLiteral("sync.storage.check"))->isEnabled());
    shoot(*page, QStringLiteral("sync-storage-signed-out"));
    syncServer.setHostility({});
    page.reset();
    quit(root);
}

// One long walk through the page in a user's order, so each part starts from the state the
// previous one left: the Google sign-in, a sign-out, a link sign-in, the consent and finally the
// deletion.
TEST_F(AccountPageEndToEnd, SignsInWithGoogleAndByLinkTurnsCleanupOnAndDeletesTheAccount)
{
    {
        // A root on the bare fake platform, with no backend set. It lives in its own block, so it
        // is gone before the configured root is launched.
        Root unconfigured(new CompositionRoot(fake.platform(), [] {}));
        AccountView view(unconfigured->account(), unconfigured->accountViewServices());
        view.setPalette(studioDarkPalette());
        view.resize(900, 1100);
        view.show();
        EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("account.status"))->text(),
            QStringLiteral("Account connection isn’t available yet"));
        EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("account.detail"))->text(),
            QStringLiteral("This build hasn’t been configured for account sign-in. You can keep using local dictation."));
        shoot(view, QStringLiteral("account-unconfigured"));
        view.hide();
        runUntilIdle();
    }
    // The setting that turns Google sign-in on for this launch. No client identifier is given, so
    // the hosted page of the backend is opened.
    Root root = launch({ { QStringLiteral("CantomelleSignInWithGoogle"), true } });
    AccountModel& account = root->account();
    UrlRoute route;
    // The hook reports whether a waiting web sign-in took the address. A mail link comes in when
    // no such wait exists and so reaches the handler, which is how one route serves both ways of
    // signing in.
    route.addHook([&root](const QUrl& url) { return root->offerWebSignIn(url); });
    route.setHandler([&account](const QUrl& url) { account.handleCallbackURL(url); });
    // Closes the circle: the browser passes the callback to the same route a desktop would use. It
    // gets the backend's certificate, since it has to reach the loopback server.
    FakeBrowser browser(backend.certificate(), [&route](const QUrl& url) { route.open(url); });
    page = std::make_unique<AccountView>(account, root->accountViewServices());
    page->setPalette(studioDarkPalette());
    page->resize(900, 1500);
    page->show();
    shoot(*page, QStringLiteral("account-signed-out"));
    {
        // The guided setup's account step opens the same page in its sheet.
        SetupSheet sheet(
            QStringLiteral("Account"),
            [&](QWidget* parent) { return new AccountView(account, root->accountViewServices(), parent); }, nullptr);
        sheet.setPalette(studioDarkPalette());
        sheet.show();
        EXPECT_NE(sheet.findChild<AccountView*>(), nullptr);
        shoot(sheet, QStringLiteral("setup-account-sheet"));
    }

    click(QStringLiteral("account.signInWithGoogle"));
    // Waits for both, because the model's sign-in and the closing of the flow are separate
    // changes, and the page should be read when both have happened.
    ASSERT_TRUE(shownWhen([&] { return signedIn(root) && !page->google().sheetOpen(); }));
    ASSERT_EQ(browser.opened().size(), 1);
    EXPECT_EQ(browser.opened().front().path(), QStringLiteral("/auth/v1/authorize"));
    EXPECT_EQ(status(), QStringLiteral("You’re signed in"));
    EXPECT_EQ(account.signedInEmail(), QString::fromStdString(LoopbackAuth::googleEmail()));
    // One address with the program's own scheme and one from elsewhere, both after the sign-in has
    // ended. Neither may disturb the signed-in session.
    route.open(QUrl(QStringLiteral("cantomelle://auth/callback?code=again")));
    route.open(QUrl(QStringLiteral("https://elsewhere.example.test/auth/callback?code=again")));
    runUntilIdle();
    EXPECT_EQ(status(), QStringLiteral("You’re signed in")) << "callbacks with no sign-in waiting change nothing";

    click(QStringLiteral("account.signout"));
    ASSERT_TRUE(processEventsUntil([&] { return account.state() == AccountState::signedOut(); }));
    control<QLineEdit>(QStringLiteral("account.email"))->setText(QString::fromStdString(kEmail));
    click(QStringLiteral("account.send"));
    ASSERT_TRUE(shownWhen([&] { return account.state() == AccountState::awaitingEmail(); }));
    EXPECT_EQ(control<QAbstractButton>(QStringLiteral("account.send"))->text(), QStringLiteral("Send another link"));
    shoot(*page, QStringLiteral("account-awaiting-email"));
    route.open(QUrl(QStringLiteral("cantomelle://auth/callback?code=") + QString::fromStdString(auth.linkCode(kEmail))));
    ASSERT_TRUE(shownWhen([&] { return signedIn(root); }));
    EXPECT_EQ(control<QWidget>(QStringLiteral("account.signedInEmail"))->accessibleName(), QString::fromStdString(kEmail));

    click(QStringLiteral("account.consentEnable"));
    // The confirmation is there as soon as the click returns, so no wait is needed, unlike the
    // deletion alert further down.
    auto* confirm = page->findChild<CleanupConsentView*>()->alert();
    ASSERT_TRUE(confirm);
    shoot(*confirm, QStringLiteral("account-consent-confirmation"));
    answer(confirm, QStringLiteral("Enable cleanup"));
    ASSERT_TRUE(shownWhen([&] { return account.cleanupConsent() == CleanupConsentState::enabled(true); }));
    // Looks into the request bodies as well as counting them: the single consent must carry both
    // flags as true, matching what the confirmation asked for.
    int consents = 0;
    for (const LoopbackRequest& request : backend.requests())
        if (request.path == kConsentPath) {
            ++consents;
            EXPECT_NE(request.body.find(R"("p_cloud":true)"), std::string::npos);
            EXPECT_NE(request.body.find(R"("p_dictionary":true)"), std::string::npos);
        }
    EXPECT_EQ(consents, 1);
    EXPECT_EQ(control<QLabel>(QStringLiteral("account.cloudStatus"))->text(), QStringLiteral("On · Claude"));
    shoot(*page, QStringLiteral("account-signed-in-cleanup-on"));

    click(QStringLiteral("account.delete"));
    // Has to be waited for: the click starts an asynchronous request to the model, and the alert
    // appears when that has produced a confirmation.
    ASSERT_TRUE(processEventsUntil([&] { return page->deletionAlert() != nullptr; }));
    shoot(*page->deletionAlert(), QStringLiteral("account-deletion-alert"));
    answer(page->deletionAlert(), QStringLiteral("Delete account"));
    // Waits for the end of the work too, so that the picture and the status do not catch the page
    // while the model is still busy.
    ASSERT_TRUE(shownWhen([&] { return account.accountDeleted() && !account.isBusy(); }));
    EXPECT_EQ(status(), QStringLiteral("Account deleted"));
    shoot(*page, QStringLiteral("account-deleted"));
    EXPECT_EQ(backend.hits(kDeletePath), 1);
    page.reset();
    quit(root);
}

} // namespace
