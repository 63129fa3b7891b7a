/*
 * Checks what the account page shows in each state of the model and what its controls do. The
 * table test lets a row drive the model into a state, builds the view and compares sections,
 * title, progress bar and controls. States that exist only during a call are reached by holding
 * the scripted adapter or backend and parking the unfinished task in the fixture. The action tests
 * click, type and switch visibility instead, then look at the calls that reached the adapter or
 * the server.
 */
#include "AccountViewFixture.h"

#include "net/HttpFailure.h"
#include "support/TextPrinter.h"
#include "ui/ElidedLabel.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;

namespace {

const QString kStatus = QStringLiteral("account.statusSection");
const QString kPhone = QStringLiteral("otherApp.section");
const QString kSync = QStringLiteral("account.syncSection");
const QString kRecovery = QStringLiteral("account.recoverySection");
const QString kDelete = QStringLiteral("account.deleteSection");
const QString kCleanup = QStringLiteral("account.cleanupSection");

// One control as shown: its identifier, and its text and enabled state when shown.
struct Control {
    QString name;
    bool shown;
    bool enabled = true;
    // Empty means that the text is not compared.
    QString text = {};
};

// Needed because the two types refer to each other: a row's function takes an AccountPage, and
// AccountPage is parameterised by the row.
class AccountPage;

struct PageRow {
    const char* name;
    // Brings the fixture's model into the state.
    std::function<void(AccountPage&)> enter;
    // Compared as a list, so the order from top to bottom counts too.
    QStringList sections;
    QString title;
    bool progress;
    std::vector<Control> controls;
};

// The helpers are public because the rows' lambdas call them from outside the class. Each runs
// before the view exists, so the page is built from a model that is already in its state.
class AccountPage : public AccountViewFixture, public ::testing::WithParamInterface<PageRow> {
public:
    // Helpers the rows use to enter their states.
    void signInAsTheAccount() { signInModel(); }
    void restoreSignedOut() { test::waitFor(model->restoreSession()); }
    void signInWithoutClient()
    {
        // Has to be set before the view is made, which asks for the sync client through its
        // services.
        syncClient = false;
        signInModel();
    }
    void awaitEmail()
    {
        restoreSignedOut();
        test::waitFor(model->sendSignInLink(QStringLiteral("person@example.test")));
    }
    // The request produces the confirmation that the second call needs. The backend is held only
    // after that, so the deletion itself is what stays unfinished.
    void startDeleting()
    {
        signInModel();
        test::waitFor(model->requestAccountDeletion());
        server.held.holding = true;
        // The task is kept in the fixture so that the suspended deletion outlives this helper and
        // can be finished in TearDown.
        runningTask = std::make_unique<QCoro::Task<void>>(model->confirmAccountDeletion(*model->deletionConfirmation()));
        runUntilIdle();
    }
    void leaveRecoveryPending()
    {
        signInModel();
        test::waitFor(model->requestAccountDeletion());
        // Going offline during the deletion leaves its outcome unknown, which is what brings up
        // the recovery section.
        server.failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
        test::waitFor(model->confirmAccountDeletion(*model->deletionConfirmation()));
    }
    void startSigningOut()
    {
        signInModel();
        // Holding starts after sign-in, which uses the same adapter and would otherwise be stuck
        // itself.
        auth->held.holding = true;
        runningTask = std::make_unique<QCoro::Task<void>>(model->signOut());
        runUntilIdle();
    }
    // The signed-out form of a running check; startCheckingSignedIn is the other.
    void startChecking()
    {
        restoreSignedOut();
        auth->held.holding = true;
        runningTask = std::make_unique<QCoro::Task<void>>(model->checkConnection(false));
        runUntilIdle();
    }
    // A connection check that the server could not answer.
    void checkUnreached()
    {
        signInModel();
        // Planted after sign-in, so only the check that follows runs into it.
        auth->failures[QStringLiteral("currentSession")] = std::make_exception_ptr(AccountError(Kind::unavailable));
        test::waitFor(model->checkConnection(false));
    }
    void startCheckingSignedIn()
    {
        signInModel();
        auth->held.holding = true;
        runningTask = std::make_unique<QCoro::Task<void>>(model->checkConnection(false));
        runUntilIdle();
    }
    // A default-constructed model has no adapter or backend handed to it, which stands for a build
    // without a configured account service.
    void makeUnconfigured() { model = std::make_unique<AccountModel>(); }

protected:
    // Holding is switched off before the release, so the parked task is not caught again at its
    // next call. The task must finish while the model still exists, hence before the base
    // TearDown.
    void TearDown() override
    {
        auth->held.holding = false;
        server.held.holding = false;
        auth->held.release();
        server.held.release();
        if (runningTask)
            test::waitFor(*runningTask);
        runningTask.reset();
        AccountViewFixture::TearDown();
    }

    std::unique_ptr<QCoro::Task<void>> runningTask;
};

TEST_P(AccountPage, ShowsTheSectionsAndControlsOfTheModelsState)
{
    const PageRow& row = GetParam();
    row.enter(static_cast<AccountPage&>(*this));
    makeView();
    EXPECT_EQ(sections(), row.sections);
    EXPECT_EQ(textOf(QStringLiteral("account.status")), row.title);
    // The page as it shows, when the run asks for screenshots.
    if (const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS"); !folder.isEmpty()) {
        // The view has not been shown, so pending layout requests are delivered by hand before the
        // picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->grab().save(QDir(folder).filePath(QStringLiteral("account-%1.png").arg(QLatin1String(row.name))));
    }
    // The progress bar is looked up by type alone, through the null name.
    EXPECT_EQ(find<QProgressBar>(QString())->isVisibleTo(view.get()), row.progress);
    for (const Control& control : row.controls) {
        SCOPED_TRACE(control.name.toStdString());
        // Stops the test on a mismatch, so the lookups below do not dereference a null widget.
        ASSERT_EQ(shown(control.name), control.shown);
        if (!control.shown)
            continue;
        EXPECT_EQ(find(control.name)->isEnabled(), control.enabled);
        if (!control.text.isEmpty()) {
            EXPECT_EQ(textOf(control.name), control.text);
        }
    }
}

const QString kSendLink = QStringLiteral("Send sign-in link");

// The sync section needs both a signed-in account and a sync client, and it disappears with the
// delete section while a connection check runs. A server that cannot be reached changes only the
// title, not the sections of a signed-in account. The send button is disabled when signed out
// because the address field starts empty. A row without controls still checks the sections, the
// title and the progress bar.
INSTANTIATE_TEST_SUITE_P(States, AccountPage,
    ::testing::Values(
        PageRow { "unconfigured", [](AccountPage& f) { f.makeUnconfigured(); },
            { kStatus, kPhone, kCleanup }, QStringLiteral("Account connection isn’t available yet"), false,
            { { "account.signInCard", false }, { "account.refresh", false }, { "account.signout", false } } },
        PageRow { "signedOut", [](AccountPage& f) { f.restoreSignedOut(); },
            { kStatus, kPhone, kCleanup }, QStringLiteral("Sign in to Cantomelle"), false,
            { { "account.signInWithGoogle", true, true }, { "account.cancelGoogle", false },
                { "account.orUseEmail", true, true, QStringLiteral("or use email") }, { "account.email", true, true },
                { "account.send", true, false, kSendLink }, { "account.refresh", false }, { "account.signout", false },
                { "account.signedInEmail", false } } },
        PageRow { "awaitingEmail", [](AccountPage& f) { f.awaitEmail(); },
            { kStatus, kPhone, kCleanup }, QStringLiteral("Check your email"), false,
            { { "account.send", true, false, QStringLiteral("Send another link") },
                { "account.signInWithGoogle", true, true } } },
        PageRow { "signedInWithSync", [](AccountPage& f) { f.signInAsTheAccount(); },
            { kStatus, kPhone, kSync, kCleanup, kDelete }, QStringLiteral("You’re signed in"), false,
            { { "account.signInCard", false }, { "account.refresh", true, true, QStringLiteral("Check connection") },
                { "account.signout", true, true, QStringLiteral("Sign out on this device") },
                { "account.syncOpen", true, true, QStringLiteral("Sync across devices") },
                { "account.delete", true, true, QStringLiteral("Delete account…") }, { "account.signedInEmail", true } } },
        PageRow { "signedInWithoutSync", [](AccountPage& f) { f.signInWithoutClient(); },
            { kStatus, kPhone, kCleanup, kDelete }, QStringLiteral("You’re signed in"), false, {} },
        PageRow { "deleting", [](AccountPage& f) { f.startDeleting(); },
            { kStatus, kDelete }, QStringLiteral("Deleting account…"), true,
            { { "account.signInCard", false }, { "account.signout", false }, { "account.delete", true, false } } },
        PageRow { "recoveryPending", [](AccountPage& f) { f.leaveRecoveryPending(); },
            { kStatus, kPhone, kRecovery }, QStringLiteral("Deletion not confirmed"), false,
            { { "account.deleteRecovery", true, true, QStringLiteral("Disconnect this device") },
                { "account.signInCard", false } } },
        PageRow { "signingOut", [](AccountPage& f) { f.startSigningOut(); },
            { kStatus, kPhone, kCleanup }, QStringLiteral("Signing out…"), true, { { "account.signout", true, false } } },
        PageRow { "signedInServerUnreached", [](AccountPage& f) { f.checkUnreached(); },
            { kStatus, kPhone, kSync, kCleanup, kDelete }, QStringLiteral("Can’t reach Cantomelle right now"), false,
            { { "account.signInCard", false }, { "account.refresh", true, true, QStringLiteral("Check connection") },
                { "account.signout", true, true }, { "account.signedInEmail", true } } },
        PageRow { "checkingSignedIn", [](AccountPage& f) { f.startCheckingSignedIn(); },
            { kStatus, kPhone, kCleanup }, QStringLiteral("Connecting…"), true,
            { { "account.signInCard", false }, { "account.signout", true, true } } },
        PageRow { "busy", [](AccountPage& f) { f.startChecking(); },
            { kStatus, kPhone, kCleanup }, QStringLiteral("Connecting…"), true,
            { { "account.signInWithGoogle", true, false }, { "account.email", true, false },
                { "account.send", true, false } } }),
    [](const ::testing::TestParamInfo<PageRow>& info) { return std::string(info.param.name); });

using AccountPageActions = AccountViewFixture;

TEST_F(AccountPageActions, TheSendButtonWaitsForAnAddressAndHandsItOverAsTyped)
{
    test::waitFor(model->restoreSession());
    // Drops the calls made by the restore, so the comparison below sees only what the click
    // caused.
    auth->calls.clear();
    makeView();
    auto* field = find<QLineEdit>(QStringLiteral("account.email"));
    auto* send = find<QAbstractButton>(QStringLiteral("account.send"));
    // Spaces and line breaks alone do not count as an address.
    field->setText(QStringLiteral(" \n "));
    EXPECT_FALSE(send->isEnabled());
    field->setText(QStringLiteral("  person@example.test "));
    ASSERT_TRUE(send->isEnabled());
    send->click();
    runUntilIdle();
    // The adapter gets the address without the spaces around it, while the field keeps them: the
    // trimming happens on the way and does not touch what was typed.
    EXPECT_EQ(auth->calls, QStringList({ "sendSignInLink person@example.test" }));
    EXPECT_EQ(field->text(), QStringLiteral("  person@example.test ")) << "the field is not cleared";
    EXPECT_EQ(textOf(QStringLiteral("account.send")), QStringLiteral("Send another link"));
}

TEST_F(AccountPageActions, ACancelledAlertRenewsThePromptAndSendsNothing)
{
    signInModel();
    makeView();
    view->show();
    find<QAbstractButton>(QStringLiteral("account.delete"))->click();
    runUntilIdle();
    ASSERT_TRUE(openAlert());
    EXPECT_EQ(openAlert()->text(), QStringLiteral("Permanently delete your Cantomelle account?"));
    EXPECT_EQ(openAlert()->informativeText(),
        QStringLiteral("Your Cantomelle account will be deleted. Your local library will remain. This cannot be undone."));
    // Copied now, because cancelling empties the model's confirmation.
    const AccountModel::DeletionConfirmation presented = *model->deletionConfirmation();
    press(openAlert(), QStringLiteral("Cancel"));
    runUntilIdle();
    EXPECT_FALSE(model->deletionConfirmation());
    EXPECT_FALSE(openAlert());
    // Opening and cancelling the alert must not reach the server at all.
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(model->deletionConfirmation() != presented);
}

TEST_F(AccountPageActions, AConfirmedAlertDeletesWithThePresentedConfirmation)
{
    signInModel();
    makeView();
    view->show();
    find<QAbstractButton>(QStringLiteral("account.delete"))->click();
    runUntilIdle();
    ASSERT_TRUE(openAlert());
    press(openAlert(), QStringLiteral("Delete account"));
    // Checked before the event loop runs again: the click itself clears the confirmation, and the
    // deletion follows with the one that was presented.
    EXPECT_FALSE(model->deletionConfirmation()) << "dismissed before the deletion starts";
    runUntilIdle();
    EXPECT_EQ(server.requests, QStringList({ "delete" }));
    EXPECT_TRUE(model->accountDeleted());
    EXPECT_EQ(textOf(QStringLiteral("account.status")), QStringLiteral("Account deleted"));
}

TEST_F(AccountPageActions, RestoresWhileOnScreenAndCancelsTheRestoreWhenHidden)
{
    // Keeps the restore unfinished, so the view can be hidden in the middle of it.
    auth->held.holding = true;
    makeView();
    // Building the view starts nothing; the restore begins when it is shown.
    EXPECT_FALSE(view->restoreTask());
    view->show();
    runUntilIdle();
    EXPECT_TRUE(view->restoreTask().isActive());
    EXPECT_EQ(auth->calls.count(QStringLiteral("currentSession")), 1);
    view->hide();
    // Hiding cancels the task at once, although the adapter's call is still held.
    EXPECT_TRUE(view->restoreTask().isCancelled());
    auth->held.holding = false;
    auth->held.release();
    runUntilIdle();
    // The held call is answered after the cancellation and the model still counts as restored, so
    // showing the view again makes no second call.
    EXPECT_TRUE(model->hasRestored());
    view->show();
    runUntilIdle();
    EXPECT_EQ(auth->calls.count(QStringLiteral("currentSession")), 1) << "restored once per process";
}

TEST_F(AccountPageActions, BecomingActiveChecksTheConnectionOncePerChangeOnlyWhileSignedIn)
{
    // Sends inactive, active, active. The second active is no change of state and must not add a
    // check, so the result is the number of adapter calls for one real activation.
    const auto checksAfterActivations = [this] {
        auth->calls.clear();
        view->applicationStateChanged(Qt::ApplicationInactive);
        view->applicationStateChanged(Qt::ApplicationActive);
        view->applicationStateChanged(Qt::ApplicationActive);
        runUntilIdle();
        return auth->calls.size();
    };
    test::waitFor(model->restoreSession());
    makeView();
    EXPECT_EQ(checksAfterActivations(), 0) << "signed out";
    // Awaiting the e-mail is tested separately because a sign-in is under way but there is no
    // session to check yet.
    test::waitFor(model->sendSignInLink(QStringLiteral("person@example.test")));
    EXPECT_EQ(checksAfterActivations(), 0) << "awaiting the e-mail";
    model = makeModel(*defaults);
    signInModel(200);
    makeView();
    EXPECT_EQ(checksAfterActivations(), 1) << "signed in: one silent renewal";
}

TEST_F(AccountPageActions, TheSyncRowOpensTheSyncScreenUntilTheBackButton)
{
    signInModel();
    makeView();
    find<QAbstractButton>(QStringLiteral("account.syncOpen"))->click();
    EXPECT_TRUE(view->showsSync());
    EXPECT_TRUE(shown(QStringLiteral("sync.view")));
    // The sync screen takes the place of the card, and the back button must bring the card back.
    EXPECT_FALSE(shown(QStringLiteral("account.card")));
    find<QAbstractButton>(QStringLiteral("account.syncBack"))->click();
    EXPECT_FALSE(view->showsSync());
    EXPECT_TRUE(shown(QStringLiteral("account.card")));
}

TEST_F(AccountPageActions, ALongAddressStaysOnOneLineCutInTheMiddle)
{
    const QString address = QStringLiteral("a.very.long.address.of.someone@an.exceedingly.long.example.domain.test");
    auth->session = verified();
    // Set before the restore, so the model takes the long address from the session it restores.
    auth->session->email = address;
    test::waitFor(model->restoreSession());
    makeView();
    // Less than half the fixture's usual 900 pixels, too narrow for the whole address on one line.
    view->resize(420, 900);
    view->show();
    runUntilIdle();
    const auto* email = find<ElidedLabel>(QStringLiteral("account.signedInEmail"));
    ASSERT_TRUE(email);
    // The label keeps the full address in text(); only shownText() carries the ellipsis.
    EXPECT_EQ(email->text(), address);
    EXPECT_TRUE(email->shownText().contains(QStringLiteral("…")));
}

} // namespace
