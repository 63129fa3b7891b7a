/*
 * Tests the sharing panel and its confirmation sheet without the page around them. The panel gets
 * two functions from the fixture: one supplies a sharing service that works directly on the fake
 * transport, the other supplies the export to share, or throws when none is prepared. Tests hold,
 * fail or drop the transport's replies to stop the panel in a chosen phase, then read its rows,
 * buttons and message line. The manual clock decides when approvals and shares end.
 */
#include "../ShareFixtures.h"
#include "context/ContextSharingClient.h"
#include "context/ui/ContextShareConfirmation.h"
#include "context/ui/ContextSharingPanel.h"
#include "context/ui/ContextSharingRow.h"
#include "context/ui/ContextSheet.h"
#include "runtime/ReferenceDate.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "support/context/DirectContextSharing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Joins a row's buttons in order and marks disabled ones: a row may give "Stop sharing|Share 2
// again" or "Share 2(off)". One comparison thus covers texts, order and enabled state.
QString buttonTexts(const ContextSharingRow& row)
{
    QStringList texts;
    for (const QPushButton* button : row.buttons())
        texts << button->text() + (button->isEnabled() ? QString() : QStringLiteral("(off)"));
    return texts.join(u'|');
}

class ContextSharingPanelTest : public test::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // Tests that need other apps replace this list before makePanel(), which loads it.
        service.apps = { app };
    }

    // Returns the panel after its first load has run as far as it can. If the transport is holding
    // replies, the panel is still loading.
    std::unique_ptr<ContextSharingPanel> makePanel()
    {
        PersonalContextSharingModel::Source source = [this]() -> QCoro::Task<std::shared_ptr<ContextSharing>> {
            co_return std::make_shared<test::DirectContextSharing>(service);
        };
        // Reads `prepared` at the time of the call, so a test may set it after the panel exists.
        ContextSharingPanel::Prepare prepare = [this]() -> QCoro::Task<ContextExport> {
            if (!prepared)
                throw std::runtime_error("not readable");
            co_return *prepared;
        };
        auto panel = std::make_unique<ContextSharingPanel>(
            std::make_shared<PersonalContextSharingModel>(std::move(source)), std::move(prepare));
        panel->resize(640, 300);
        panel->show();
        test::runUntilIdle();
        return panel;
    }

    const ConnectedApp app { QUuid::createUuid(), QStringLiteral("Desk Helper") };
    test::FakeContextShareTransport service;
    std::optional<ContextExport> prepared;
    // Rows and sheets change their layouts, which the offscreen platform cannot size.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

// Goes through the first load, a refresh over existing rows, a failed refresh and an empty list,
// in that order on one panel.
TEST_F(ContextSharingPanelTest, TheListAreaFollowsThePhaseAndTheRows)
{
    // Holding the reply keeps the panel in its loading phase long enough to look at it.
    service.held.holding = true;
    auto panel = makePanel();
    EXPECT_TRUE(panel->loadingIndicator().isVisible());
    EXPECT_EQ(panel->loadingIndicator().accessibleName(), QStringLiteral("Loading connected apps"));
    EXPECT_FALSE(panel->refreshButton().isEnabled());
    // Cleared before the release, so that requests made after the held one are not held in turn.
    service.held.holding = false;
    service.held.release();
    test::runUntilIdle();
    EXPECT_TRUE(panel->rowsBox().isVisible());
    EXPECT_FALSE(panel->loadingIndicator().isVisible());

    service.held.holding = true;
    panel->refresh();
    test::runUntilIdle();
    EXPECT_TRUE(panel->rowsBox().isVisible()) << "listed rows stay while a refresh loads";
    EXPECT_FALSE(panel->refreshButton().isEnabled());
    // Queued while the refresh is held, so that refresh is the one that ends in the error.
    service.failures.push_back(std::make_exception_ptr(std::runtime_error("down")));
    service.held.holding = false;
    service.held.release();
    test::runUntilIdle();
    // A failed refresh takes away the rows that were still shown while it was loading.
    EXPECT_FALSE(panel->rowsBox().isVisible());
    EXPECT_TRUE(panel->messageLine().isVisible());
    EXPECT_EQ(panel->messageLine().text(), QStringLiteral("Sharing isn't available right now. Nothing changed. Try again later."));

    service.apps.clear();
    panel->refresh();
    test::runUntilIdle();
    EXPECT_TRUE(panel->emptyText().isVisible());
    EXPECT_EQ(panel->emptyText().objectName(), QStringLiteral("context.sharing.empty"));
}

// Covers four kinds of row: a share with an end date, a connection without one, an app with no
// connection, and a connection whose app is not listed.
TEST_F(ContextSharingPanelTest, RowsShowTheirStatusAndTheActionsThatApply)
{
    const ConnectedApp dated { QUuid::createUuid(), QStringLiteral("A dated") };
    const ConnectedApp undated { QUuid::createUuid(), QStringLiteral("B undated") };
    const QUuid gone = QUuid::createUuid();
    const double expiry = clock.date() + 5 * 86'400;
    service.apps = { dated, undated, app };
    // The first connection alone has an expiry. The last one belongs to `gone`, which is missing
    // from the apps, so three apps and four connections' worth of cases make four rows.
    service.list.connections = { { QUuid::createUuid(), dated.id, 1, std::nullopt, expiry, std::nullopt, true },
        { QUuid::createUuid(), undated.id, 1, std::nullopt, std::nullopt, std::nullopt, true },
        { QUuid::createUuid(), gone, 1, std::nullopt, std::nullopt, std::nullopt, true } };
    auto panel = makePanel();
    panel->setSelectedCount(2);
    const std::vector<ContextSharingRow*> rows = panel->rows();
    ASSERT_EQ(rows.size(), 4u);
    // Without an end date a connection reads as not shared, yet it can still be stopped. The row
    // without a listed app offers only Stop, as there is no app to share with.
    const std::vector<std::pair<QString, QString>> expected {
        { QStringLiteral("Shared until ") + ReferenceDate::format(expiry, QStringLiteral("yMMMd")),
            QStringLiteral("Stop sharing|Share 2 again") },
        { QStringLiteral("Not shared"), QStringLiteral("Stop sharing|Share 2 again") },
        { QStringLiteral("Not shared"), QStringLiteral("Share 2") },
        { QStringLiteral("Not shared"), QStringLiteral("Stop sharing") },
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->statusText(), expected[i].first) << i;
        EXPECT_EQ(buttonTexts(*rows[i]), expected[i].second) << i;
    }
    // The row's name uses the id in upper case without braces.
    EXPECT_EQ(rows[3]->objectName(), QStringLiteral("context.sharing.app.") + gone.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(rows[2]->buttons().back()->toolTip(), QStringLiteral("Review what Desk Helper will be able to read"));

    // Locking disables the button but keeps its tooltip, unlike a count of 0 below, where the
    // tooltip says what to do first.
    panel->setLocked(true);
    EXPECT_EQ(buttonTexts(*panel->rows()[2]), QStringLiteral("Share 2(off)"));
    EXPECT_EQ(panel->rows()[2]->buttons().back()->toolTip(), QStringLiteral("Review what Desk Helper will be able to read"));
    panel->setLocked(false);
    panel->setSelectedCount(0);
    EXPECT_EQ(buttonTexts(*panel->rows()[2]), QStringLiteral("Share 0(off)"));
    EXPECT_EQ(panel->rows()[2]->buttons().back()->toolTip(), QStringLiteral("Tick the entries to share first"));
}

// The same row is laid out at 640 pixels wide, then at 200, where it no longer fits on one line.
TEST_F(ContextSharingPanelTest, ANarrowPanelStacksARowInsteadOfClipping)
{
    auto panel = makePanel();
    panel->setSelectedCount(1);
    test::runUntilIdle();
    ASSERT_EQ(panel->rows().size(), 1u);
    EXPECT_FALSE(panel->rows()[0]->stacked());
    panel->resize(200, 300);
    test::runUntilIdle();
    EXPECT_TRUE(panel->rows()[0]->stacked());
}

// `prepared` is never set, so the prepare function throws. The panel then opens no sheet and shows
// no message of its own.
TEST_F(ContextSharingPanelTest, AFailedPrepareOpensNothing)
{
    auto panel = makePanel();
    panel->setSelectedCount(1);
    panel->offerShare(app);
    test::runUntilIdle();
    EXPECT_EQ(panel->confirmation(), nullptr);
    EXPECT_FALSE(panel->messageLine().isVisible());
}

// The sheet must not stay open while the request is under way; the panel shows the progress
// instead.
TEST_F(ContextSharingPanelTest, ConfirmingClosesTheSheetBeforeTheShareEnds)
{
    auto panel = makePanel();
    panel->setSelectedCount(1);
    prepared = test::exportOf({ test::approvedEntry(clock.date()) }, clock.date());
    panel->offerShare(app);
    test::runUntilIdle();
    ASSERT_NE(panel->confirmation(), nullptr);
    // Set after the sheet is open, so only the share itself is held.
    service.held.holding = true;
    panel->confirmation()->sheet().confirmControl()->click();
    test::runUntilIdle();
    EXPECT_EQ(panel->confirmation(), nullptr);
    // The model names the app whose change is still running.
    EXPECT_EQ(panel->model().working(), app.id);
    ASSERT_EQ(panel->rows().size(), 1u);
    EXPECT_FALSE(panel->rows()[0]->buttons().front()->isEnabled()) << "every action waits for the change";
    EXPECT_FALSE(panel->refreshButton().isEnabled());
    service.held.holding = false;
    service.held.release();
    test::runUntilIdle();
    // "Shared until " is 13 characters long; the date after it is left out of the comparison.
    EXPECT_EQ(panel->rows()[0]->statusText().left(13), QStringLiteral("Shared until "));
}

TEST_F(ContextSharingPanelTest, StoppingGoesOnlyThroughTheDialog)
{
    // The share ends 100 seconds from now, so it is in force and the row's first button is Stop
    // sharing.
    service.list.connections = { { QUuid::createUuid(), app.id, 1, std::nullopt, clock.date() + 100, std::nullopt, true } };
    auto panel = makePanel();
    panel->rows()[0]->buttons().front()->click();
    ASSERT_NE(panel->stopDialog(), nullptr);
    EXPECT_EQ(panel->stopDialog()->text(), QStringLiteral("Stop sharing with Desk Helper?"));
    // Drops the requests made by the first load, so whatever is recorded from here on comes from
    // the dialog.
    service.sent.clear();
    // Uses the Cancel button if the dialog has one and rejects the dialog otherwise; either way
    // nothing may be sent.
    panel->stopDialog()->button(QMessageBox::Cancel) ? panel->stopDialog()->button(QMessageBox::Cancel)->click()
                                                     : panel->stopDialog()->reject();
    test::runUntilIdle();
    EXPECT_EQ(panel->stopDialog(), nullptr);
    EXPECT_TRUE(service.sent.empty());

    // The cancelled dialog is gone, so the second click opens a new one.
    panel->rows()[0]->buttons().front()->click();
    for (QAbstractButton* button : panel->stopDialog()->buttons()) {
        if (panel->stopDialog()->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    test::runUntilIdle();
    ASSERT_FALSE(service.sent.empty());
    // The revocation is the first request; others may follow it.
    EXPECT_TRUE(std::holds_alternative<ContextShareRevocation>(service.sent.front()));
    EXPECT_EQ(panel->messageLine().text(), QStringLiteral("Stopped sharing with Desk Helper."));
}

// While it is unknown whether the share took effect, the user can end it or send it again, but
// cannot start a different one.
TEST_F(ContextSharingPanelTest, AnUnconfirmedShareOffersStopAndTryAgain)
{
    auto panel = makePanel();
    panel->setSelectedCount(1);
    // Set after the panel has loaded, so the reply that gets lost belongs to the share and not to
    // the list.
    service.dropNextReply = std::make_exception_ptr(std::runtime_error("reply lost"));
    prepared = test::exportOf({ test::approvedEntry(clock.date()) }, clock.date());
    panel->offerShare(app);
    test::runUntilIdle();
    panel->confirmation()->sheet().confirmControl()->click();
    test::runUntilIdle();
    ASSERT_EQ(panel->rows().size(), 1u);
    EXPECT_EQ(panel->rows()[0]->statusText(), QStringLiteral("Not confirmed yet"));
    EXPECT_EQ(buttonTexts(*panel->rows()[0]), QStringLiteral("Stop sharing|Try again"));
    // back() is Try again, the second of the two buttons.
    panel->rows()[0]->buttons().back()->click();
    test::runUntilIdle();
    EXPECT_EQ(panel->rows()[0]->statusText().left(13), QStringLiteral("Shared until "));
}

class ContextShareConfirmationTest : public test::ManualClockTest {
protected:
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

// Checks the singular and plural texts, and two ways an entry stops being shareable: its approval
// runs out, or its revision moves on.
TEST_F(ContextShareConfirmationTest, CountsEntriesAndTurnsToTheReviewWarningWhenAnApprovalEnds)
{
    const double now = clock.date();
    // The approval lasts one hour, which also sets the date in the sheet's expiry text.
    ContextShareOffer one { QUuid::createUuid(), { QUuid::createUuid(), QStringLiteral("Desk Helper") },
        test::exportOf({ test::approvedEntry(now, 3600) }, now) };
    ContextShareConfirmation single(one, [] {});
    EXPECT_EQ(single.countText(), QStringLiteral("Desk Helper will be able to read these 1 entry:"));
    EXPECT_EQ(single.sheet().title(), QStringLiteral("Share with Desk Helper?"));
    EXPECT_TRUE(single.shareable());
    EXPECT_EQ(single.expiryText(), QStringLiteral("Until ") + ReferenceDate::format(now + 3600, QStringLiteral("yMMMMd"))
            + QStringLiteral(", or until you stop sharing."));
    single.show();
    // Moves exactly to the expiry time, so the moment of expiry already counts as ended. The sheet
    // is open and has to change by itself.
    clock.advance(Seconds(3600));
    test::runUntilIdle();
    EXPECT_FALSE(single.shareable());
    EXPECT_EQ(single.expiryText(), QStringLiteral("One of these entries needs a fresh review before it can be shared."));

    ContextEntry older = test::approvedEntry(now);
    // The approval was made for the revision before this change and no longer matches the entry.
    older.revision = 2;
    ContextShareOffer two { QUuid::createUuid(), one.app, test::exportOf({ test::approvedEntry(now), older }, now) };
    ContextShareConfirmation plural(two, [] {});
    EXPECT_EQ(plural.countText(), QStringLiteral("Desk Helper will be able to read these 2 entries:"));
    // One entry without a matching approval is enough to block the share, although the other is
    // still approved.
    EXPECT_FALSE(plural.shareable());
}

} // namespace
