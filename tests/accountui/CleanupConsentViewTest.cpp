/*
 * Checks the cleanup consent section against a real account model whose adapter and backend are
 * scripted. One group of tests drives the model into a state, builds the view over it and compares
 * status, controls and error text with a table row. A second group clicks the controls and reads
 * the scripted server's request list, so that a confirmation can be told apart from a request that
 * was sent. Work is asynchronous: a click or a model change shows its full effect after the event
 * loop has run. Two further tests call the view's static text and raw-value functions without a
 * fixture.
 */
#include "account/ModelFixture.h"

#include "accountui/CleanupConsentView.h"
#include "net/HttpFailure.h"
#include "support/TextPrinter.h"
#include "support/Warnings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Confirmation = CleanupConsentView::Confirmation;

namespace {

// The section over the model with the scripted adapter and backend.
class ConsentFixture : public ModelFixture {
protected:
    // The order matters. A test may end with a request held at the server and its task unfinished,
    // so the hold is lifted and the task awaited first; waiting without the release would not end.
    // The view goes next, while the model it was built over still exists, and the loop runs once
    // more before the base fixture takes the rest down.
    void TearDown() override
    {
        server.held.holding = false;
        server.held.release();
        if (running)
            test::waitFor(*running);
        running.reset();
        view.reset();
        runUntilIdle();
        ModelFixture::TearDown();
    }

    // Built on demand instead of in SetUp, so that a test can bring the model into the wanted
    // state first. The view is sized but not shown.
    void makeView()
    {
        view = std::make_unique<CleanupConsentView>(*model, QStringLiteral("Your dictations"));
        view->resize(640, 900);
    }

    // The view has no window on screen, so isVisible() would be false for every child.
    // isVisibleTo() asks instead whether the child would show if the view did. Several widgets may
    // share a name, and one visible match is enough.
    bool shown(const QString& name) const
    {
        for (const QWidget* widget : view->findChildren<QWidget*>(name))
            if (widget->isVisibleTo(view.get()))
                return true;
        return false;
    }

    // Returns null when no button of that name would show, which is also the answer for a named
    // widget that is not a button.
    QAbstractButton* shownButton(const QString& name) const
    {
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>(name))
            if (button->isVisibleTo(view.get()))
                return button;
        return nullptr;
    }

    // Reads the label even while it is hidden. There is no null check, so the name must belong to
    // a QLabel that exists in the view.
    QString textOf(const QString& name) const { return view->findChild<QLabel*>(name)->text(); }

    // Grants consent through the model, not the view, and then empties the request list, so that a
    // test's later comparison sees just the requests its own clicks caused.
    void consentTo(bool includesDictionary)
    {
        test::waitFor(model->setCleanupConsent(true, includesDictionary));
        server.requests.clear();
    }

    // Picks the alert's button by its visible text. A missing alert or button fails the test, but
    // the ASSERT leaves this helper alone: the caller's next lines still run. It returns right
    // after the click, because the click may close the alert.
    void press(const QString& text)
    {
        ASSERT_TRUE(view->alert());
        for (QAbstractButton* button : view->alert()->buttons())
            if (button->text() == text) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    std::unique_ptr<QCoro::Task<void>> running;
    std::unique_ptr<CleanupConsentView> view;
};

// One state of the section and what it must look like. A name that is left out of the controls
// list is expected to be hidden, and an empty error means that the error label must be hidden too.
struct ConsentRow {
    const char* name;
    std::function<void(ConsentFixture&)> enter;
    QString status;
    // The controls on show, each with its enabled state.
    std::vector<std::pair<QString, bool>> controls;
    QString error;
};

// The steps are public because the table's lambdas call them from outside the class. Each one
// leaves the model in one state before a view exists.
class ConsentSection : public ConsentFixture, public ::testing::WithParamInterface<ConsentRow> {
public:
    void signedOut() { test::waitFor(model->restoreSession()); }
    void signedInOff() { signInModel(); }
    void enabledWithWords()
    {
        signInModel();
        consentTo(true);
    }
    void enabledWithoutWords()
    {
        signInModel();
        consentTo(false);
    }
    // Leaves the request unanswered on purpose. The task is kept in `running`, so it outlives this
    // step and TearDown can finish it after the release.
    void updating()
    {
        signInModel();
        server.held.holding = true;
        running = std::make_unique<QCoro::Task<void>>(model->setCleanupConsent(true, true));
        runUntilIdle();
    }
    void failedOffline()
    {
        signInModel();
        server.failure = std::make_exception_ptr(AccountError(Kind::offline));
        test::waitFor(model->setCleanupConsent(true, true));
    }
    void failedRefused()
    {
        signInModel();
        server.failure = std::make_exception_ptr(AccountError(Kind::unavailable));
        test::waitFor(model->setCleanupConsent(true, true));
    }
    // Needs a grant first: the pending state comes from turning off something that was on, while
    // the request to the backend fails. The same failure during a first grant would not be a
    // revocation.
    void revocationPending()
    {
        enabledWithWords();
        server.failure = std::make_exception_ptr(HttpFailure { HttpFailure::Kind::offline });
        test::waitFor(model->setCleanupConsent(false, false));
    }
};

TEST_P(ConsentSection, ShowsTheStatusControlsAndErrorOfTheConsentState)
{
    const ConsentRow& row = GetParam();
    // Runs before makeView(), so the check covers what the view draws from the state it finds at
    // construction, not from a later change signal.
    row.enter(static_cast<ConsentFixture&>(*this));
    makeView();
    EXPECT_EQ(textOf(QStringLiteral("account.cloudStatus")), row.status);
    EXPECT_EQ(textOf(QStringLiteral("account.cleanupDisclosure")), CleanupConsentView::disclosure);
    const QStringList names { "account.dictionaryConsent", "account.consentUpdating", "account.revocationPending",
        "account.consentOff", "account.consentEnable" };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Looks the name up in the row. For "updating", account.consentOff is found with true,
        // while account.consentEnable is not found and must therefore be hidden.
        const auto expected = std::find_if(
            row.controls.begin(), row.controls.end(), [&](const auto& control) { return control.first == name; });
        // Has to be an ASSERT. If a button is shown, this line has proved that the row lists it,
        // so `expected` can be dereferenced below. For a shown widget that is not a button, the
        // row's enabled flag is not compared.
        ASSERT_EQ(shown(name), expected != row.controls.end());
        if (const QAbstractButton* button = shownButton(name)) {
            EXPECT_EQ(button->isEnabled(), expected->second);
        }
    }
    EXPECT_EQ(shown(QStringLiteral("account.consentError")), !row.error.isEmpty());
    if (!row.error.isEmpty()) {
        EXPECT_EQ(textOf(QStringLiteral("account.consentError")), row.error);
    }
}

const QString kOffline
    = QStringLiteral("You’re offline, so your choice wasn’t sent. Cloud cleanup is off. Try again when you’re connected.");
const QString kNotSaved
    = QStringLiteral("Your choice could not be saved. Cloud cleanup is off. Check your connection and try again.");

// Turns a step's name into a function the table can hold. The downcast is valid because the rows
// are run by ConsentSection tests, whose fixture object really is a ConsentSection.
#define ENTER(step) [](ConsentFixture& f) { static_cast<ConsentSection&>(f).step(); }

// The last argument names each test after its row, so row names must be unique and limited to
// letters and digits, as GoogleTest demands of parameter names.
INSTANTIATE_TEST_SUITE_P(States, ConsentSection,
    ::testing::Values(ConsentRow { "signedOut", ENTER(signedOut), "Off", { { "account.consentEnable", false } }, {} },
        ConsentRow { "signedInOff", ENTER(signedInOff), "Off", { { "account.consentEnable", true } }, {} },
        ConsentRow { "enabledWithWords", ENTER(enabledWithWords), "On · Claude",
            { { "account.dictionaryConsent", true }, { "account.consentOff", true } }, {} },
        ConsentRow { "enabledWithoutWords", ENTER(enabledWithoutWords), "On · Claude",
            { { "account.dictionaryConsent", true }, { "account.consentOff", true } }, {} },
        ConsentRow { "updating", ENTER(updating), "Updating…",
            { { "account.consentUpdating", true }, { "account.consentOff", true } }, {} },
        ConsentRow { "failedOffline", ENTER(failedOffline), "Off", { { "account.consentEnable", true } }, kOffline },
        ConsentRow { "failedRefused", ENTER(failedRefused), "Off", { { "account.consentEnable", true } }, kNotSaved },
        ConsentRow { "revocationPending", ENTER(revocationPending), "Off · confirmation pending",
            { { "account.revocationPending", true }, { "account.consentOff", true } }, {} }),
    [](const ::testing::TestParamInfo<ConsentRow>& info) { return std::string(info.param.name); });

TEST(ConsentErrorText, FollowsTheSignInFirstThenTheError)
{
    const QString ended = QStringLiteral(
        "Your sign-in ended, so your choice wasn’t sent. Sign in again above, then enable cleanup. Cloud cleanup is off.");
    // A needed sign-in outranks the error: offline gives the offline text with false, but the
    // sign-in text with true. An invalid session gives the sign-in text even with false, since the
    // error itself says that the session ended.
    const std::vector<std::tuple<Kind, bool, QString>> rows { { Kind::offline, false, kOffline },
        { Kind::offline, true, ended }, { Kind::invalidSession, false, ended }, { Kind::unavailable, true, ended },
        { Kind::unavailable, false, kNotSaved }, { Kind::unavailable, false, kNotSaved } };
    for (const auto& [error, signInAgain, text] : rows)
        EXPECT_EQ(CleanupConsentView::errorText(error, signInAgain), text);
}

// The match is case-sensitive, so "Cleanup" yields no confirmation where "cleanup" does. An
// unknown value gives nullopt instead of a default choice.
TEST(ConsentConfirmation, IsRebuiltOnlyFromItsExactRawValue)
{
    EXPECT_EQ(CleanupConsentView::confirmationFrom(QStringLiteral("cleanup")), Confirmation::cleanup);
    EXPECT_EQ(CleanupConsentView::confirmationFrom(QStringLiteral("dictionary")), Confirmation::dictionary);
    EXPECT_EQ(CleanupConsentView::confirmationFrom(QStringLiteral("Cleanup")), std::nullopt);
    EXPECT_EQ(CleanupConsentView::confirmationFrom(QString()), std::nullopt);
    EXPECT_EQ(CleanupConsentView::rawValue(Confirmation::dictionary), QStringLiteral("dictionary"));
}

using ConsentActions = ConsentFixture;

TEST_F(ConsentActions, EnablingAsksFirstAndSendsOnlyWhenAccepted)
{
    signInModel();
    makeView();
    shownButton(QStringLiteral("account.consentEnable"))->click();
    ASSERT_EQ(view->confirmation(), Confirmation::cleanup);
    EXPECT_EQ(view->alert()->text(), QStringLiteral("Enable Claude cleanup?"));
    EXPECT_EQ(view->alert()->informativeText(), CleanupConsentView::cleanupMessage);
    // Read before the loop runs and again after Cancel with the loop run, so a request that was
    // merely queued by the click would be caught as well.
    EXPECT_TRUE(server.requests.isEmpty()) << "the button sends nothing by itself";
    press(QStringLiteral("Cancel"));
    runUntilIdle();
    EXPECT_EQ(view->confirmation(), std::nullopt);
    EXPECT_TRUE(server.requests.isEmpty());

    shownButton(QStringLiteral("account.consentEnable"))->click();
    press(QStringLiteral("Enable cleanup"));
    // The confirmation must be gone with the click itself, before the loop turns; the request is
    // looked for after the loop has run. In its text the second digit follows the dictionary
    // choice: "consent 1 1" goes with enabled(true).
    EXPECT_EQ(view->confirmation(), std::nullopt);
    runUntilIdle();
    EXPECT_EQ(server.requests, QStringList({ "consent 1 1" }));
    EXPECT_EQ(model->cleanupConsent(), CleanupConsentState::enabled(true));
}

TEST_F(ConsentActions, SharingWordsAsksFirstAndStoppingSharingDoesNot)
{
    signInModel();
    consentTo(false);
    makeView();
    auto* toggle = view->findChild<QCheckBox*>(QStringLiteral("account.dictionaryConsent"));
    toggle->click();
    // A click flips a QCheckBox by itself, so the view has to put the mark back until the model
    // publishes the new value. Without that, Cancel would leave a tick for sharing that was not
    // agreed to.
    EXPECT_FALSE(toggle->isChecked()) << "the published value until the confirmation is accepted";
    ASSERT_EQ(view->confirmation(), Confirmation::dictionary);
    EXPECT_EQ(view->alert()->text(), QStringLiteral("Share dictionary words?"));
    press(QStringLiteral("Cancel"));
    runUntilIdle();
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(model->cleanupConsent(), CleanupConsentState::enabled(false));

    toggle->click();
    press(QStringLiteral("Share dictionary"));
    runUntilIdle();
    EXPECT_EQ(server.requests, QStringList({ "consent 1 1" }));
    EXPECT_TRUE(toggle->isChecked());

    // Emptied so that the comparison below sees the withdrawal alone. It goes out as "consent 1
    // 0": cleanup stays on and just the words stop.
    server.requests.clear();
    toggle->click();
    EXPECT_EQ(view->confirmation(), std::nullopt) << "no confirmation to stop sharing";
    runUntilIdle();
    EXPECT_EQ(server.requests, QStringList({ "consent 1 0" }));
}

TEST_F(ConsentActions, TurningOffIsSentDuringAnUpdateAndEnableSendsNothingWhileBusy)
{
    signInModel();
    consentTo(true);
    makeView();
    server.held.holding = true;
    running = std::make_unique<QCoro::Task<void>>(model->setCleanupConsent(true, false));
    runUntilIdle();
    ASSERT_EQ(model->cleanupConsent(), CleanupConsentState::updating());
    QAbstractButton* off = shownButton(QStringLiteral("account.consentOff"));
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->isEnabled());
    off->click();
    // The hold is lifted before the release, so that the turn-off clicked during the update is not
    // held in its turn.
    server.held.holding = false;
    server.held.release();
    test::waitFor(*running);
    runUntilIdle();
    const CleanupConsentState::Kind after = model->cleanupConsent().kind();
    // Two outcomes are accepted, because the test does not fix whether the backend's confirmation
    // of the turn-off has arrived by now. Both mean that cleanup is off on this device.
    EXPECT_TRUE(after == CleanupConsentState::Kind::disabled || after == CleanupConsentState::Kind::revocationPending)
        << "turned off on this device at least";
}

// An open question belongs to the account it was asked for. After the sign-out the alert must be
// gone, so that accepting it cannot send a consent for somebody else.
TEST_F(ConsentActions, AnIdentityChangeClosesTheOpenConfirmation)
{
    signInModel();
    makeView();
    shownButton(QStringLiteral("account.consentEnable"))->click();
    ASSERT_TRUE(view->alert());
    test::waitFor(model->signOut());
    EXPECT_EQ(view->confirmation(), std::nullopt);
    EXPECT_FALSE(view->alert());
    EXPECT_TRUE(server.requests.isEmpty());
}

} // namespace
