/*
 * Runs the whole Context page with its sharing panel, from ticking entries to sharing, retrying
 * and stopping. The fixture signs in, fills the in-memory service with two apps and writes two
 * approved entries to the library before a page is built. Requests travel from the panel through
 * the signed-in session to the service, which records them for the tests to compare. Since the
 * work is asynchronous, the tests wait for a visible state instead of counting steps.
 */
#include "../../account/FakeAuthenticating.h"
#include "../../account/FakeEditor.h"
#include "../ContextLibraryTest.h"
#include "../ContextRecords.h"
#include "FakeSaveLocationChooser.h"
#include "account/AccountSession.h"
#include "context/ContextHistorySnapshot.h"
#include "context/ContextSharingClient.h"
#include "context/PersonalContextFile.h"
#include "context/PersonalContextModel.h"
#include "context/ui/ContextShareConfirmation.h"
#include "context/ui/ContextSharingPanel.h"
#include "context/ui/ContextSharingRow.h"
#include "context/ui/ContextSheet.h"
#include "context/ui/PersonalContextView.h"
#include "support/Warnings.h"
#include "support/context/FakeContextShareTransport.h"
#include "ui/HairlineDivider.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

constexpr double kDay = 86'400;

// The Context page over the real store and model, with the real account session over its
// scripted adapter and the sharing service in memory.
class ContextSharingPageTest : public test::ContextLibraryTest {
protected:
    void SetUp() override
    {
        ContextLibraryTest::SetUp();
        // The session is valid for an hour of the manual clock and must be in place before the
        // sign-in below uses the adapter.
        auth->session = CloudEditingSession { QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("aaaa.bbbb.cccc"),
            clock.date() + 3600, QStringLiteral("person@example.test") };
        QCoro::Task<void> signing = session->signInWithGoogleToken(QStringLiteral("aaaa.bbbb.cccc"), QStringLiteral("raw-nonce"));
        test::waitFor(signing);
        // Listed against alphabetical order on purpose of the row check: the panel is expected to
        // put Desk Helper first.
        service.apps = { { QUuid::createUuid(), QStringLiteral("Notebook Assistant") },
            { QUuid::createUuid(), QStringLiteral("Desk Helper") } };
        // Each entry rests on a different record of the library, so both have a source that can be
        // found.
        for (const auto& [text, source] : { std::pair(QStringLiteral("Prefers short replies."), newer),
                 std::pair(QStringLiteral("Works on compilers."), older) }) {
            ContextEntry made = test::someEntry(text);
            made.sources = { ContextHistorySnapshot::reference(source) };
            // Covers revision 1, was reviewed yesterday and runs 60 more days, so both entries can
            // be shared.
            made.approval = ContextApproval { 1, clock.date() - kDay, clock.date() + 60 * kDay };
            entries.push_back(made);
        }
        // The file has to exist before page() builds the view, which loads it.
        writeRaw(QDir(libraryFolder()).filePath(QStringLiteral("personal-context.json")),
            PersonalContextFile::encode(PersonalContext { 1, entries }));
    }

    // Returns a page that is shown and loaded. Without `sharing` the function stays empty, and the
    // page then leaves the panel out.
    std::unique_ptr<PersonalContextView> page(bool sharing)
    {
        PersonalContextView::Sharing source;
        // The lambda reaches the session and service through the fixture, so a page must not
        // outlive it.
        if (sharing)
            source = [this] { return contextSharingPerform(session, service.transport()); };
        auto view = std::make_unique<PersonalContextView>(*history, chooser, PersonalContextView::EditorFactory {}, source);
        view->resize(760, 820);
        view->show();
        EXPECT_TRUE(test::processEventsUntil([&] { return !view->model().busy() && view->model().readable(); }));
        test::runUntilIdle();
        return view;
    }

    // Does nothing unless the environment variable names a folder, so normal runs write no
    // pictures.
    static void keepScreenshot(QWidget& widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (!folder.isEmpty())
            widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // Null when the row does not offer that action at the moment, since a row's buttons depend on
    // its sharing state.
    static QPushButton* button(ContextSharingRow& row, const QString& id)
    {
        for (QPushButton* pushed : row.buttons()) {
            if (pushed->objectName() == id)
                return pushed;
        }
        return nullptr;
    }

    std::shared_ptr<test::FakeAuthenticating> auth = std::make_shared<test::FakeAuthenticating>();
    std::shared_ptr<AccountSession> session
        = std::make_shared<AccountSession>(auth, std::make_shared<test::FakeEditor>());
    test::FakeContextShareTransport service;
    test::FakeSaveLocationChooser chooser;
    std::vector<ContextEntry> entries;
    // Rows and sheets change their layouts, which the offscreen platform cannot size.
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

TEST_F(ContextSharingPageTest, WithoutASharingFunctionThePageHasNoConnectedApps)
{
    auto plain = page(false);
    EXPECT_EQ(plain->sharingPanel(), nullptr);
    // Only direct children are counted, which leaves out dividers inside the panel. The sharing
    // page must then have exactly one more.
    const auto plainDividers = plain->findChildren<HairlineDivider*>(Qt::FindDirectChildrenOnly).size();
    auto sharing = page(true);
    ASSERT_NE(sharing->sharingPanel(), nullptr);
    EXPECT_EQ(sharing->findChildren<HairlineDivider*>(Qt::FindDirectChildrenOnly).size(), plainDividers + 1);
    EXPECT_TRUE(service.sent.size() >= 2u) << "the panel loads when shown";
}

// Follows one app through all its states: not shared, unconfirmed, shared, and stopped.
TEST_F(ContextSharingPageTest, SharesTickedEntriesRetriesAnUnconfirmedShareAndStops)
{
    auto view = page(true);
    ContextSharingPanel& panel = *view->sharingPanel();
    ASSERT_TRUE(test::processEventsUntil([&] { return panel.rows().size() == 2; }));
    EXPECT_EQ(panel.rows()[0]->accessibleName(), QStringLiteral("Desk Helper"));
    // The object name of each tick box ends in the entry's id. Ticking both gives the count of 2
    // in the sheet.
    for (const ContextEntry& entry : entries)
        view->findChild<QToolButton*>(QStringLiteral("context.select.") + uuidString(entry.id))->click();
    test::runUntilIdle();
    keepScreenshot(*view, QStringLiteral("context-sharing-panel"));

    button(*panel.rows()[0], QStringLiteral("context.sharing.share"))->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return panel.confirmation() != nullptr; }));
    ContextShareConfirmation& sheet = *panel.confirmation();
    EXPECT_EQ(sheet.countText(), QStringLiteral("Desk Helper will be able to read these 2 entries:"));
    EXPECT_TRUE(sheet.shareable());
    test::runUntilIdle();
    keepScreenshot(sheet, QStringLiteral("context-sharing-confirmation"));

    // The service still records the submission, but its reply is lost, so the panel cannot know
    // whether the share took effect.
    service.dropNextReply = std::make_exception_ptr(std::runtime_error("reply lost"));
    sheet.sheet().confirmControl()->click();
    ASSERT_TRUE(test::processEventsUntil([&] {
        // The list is read anew on each pass and may be empty while it reloads, hence the check
        // before row 0 is used.
        return !panel.rows().empty() && panel.rows()[0]->statusText() == QStringLiteral("Not confirmed yet");
    }));
    test::runUntilIdle();
    EXPECT_EQ(panel.messageLine().text(),
        QStringLiteral("We couldn't confirm that change with Desk Helper. Try again. It sends the same request, never a second one."));
    keepScreenshot(*view, QStringLiteral("context-sharing-unconfirmed"));
    // A copy, so it stays as it was when the retry adds further requests to `sent`.
    const auto shared = std::get<ContextShareSubmission>(service.sent.back());
    EXPECT_EQ(shared.snapshot.entries.size(), 2u);

    button(*panel.rows()[0], QStringLiteral("context.sharing.retry"))->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return panel.rows()[0]->statusText().startsWith(QStringLiteral("Shared until ")); }));
    // Searched from the end, because other requests may have followed the retry. The newest
    // submission is the one the retry sent.
    const auto again = std::find_if(service.sent.rbegin(), service.sent.rend(),
        [](const ContextShareRequest& r) { return std::holds_alternative<ContextShareSubmission>(r); });
    // Equality of the whole submission shows that the retry repeats the first request and does not
    // make a new one.
    EXPECT_EQ(std::get<ContextShareSubmission>(*again), shared);
    test::runUntilIdle();
    keepScreenshot(*view, QStringLiteral("context-sharing-shared"));

    button(*panel.rows()[0], QStringLiteral("context.sharing.stop"))->click();
    ASSERT_NE(panel.stopDialog(), nullptr);
    for (QAbstractButton* answer : panel.stopDialog()->buttons()) {
        // The button is found by its role, so the test does not depend on its wording.
        if (panel.stopDialog()->buttonRole(answer) == QMessageBox::DestructiveRole)
            answer->click();
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return panel.rows()[0]->statusText() == QStringLiteral("Not shared"); }));
    EXPECT_EQ(panel.messageLine().text(), QStringLiteral("Stopped sharing with Desk Helper."));
    test::runUntilIdle();
    keepScreenshot(*view, QStringLiteral("context-sharing-stopped"));
    // The page goes while the session and service still exist, and the last run of the event loop
    // lets remaining work end before teardown.
    view.reset();
    test::runUntilIdle();
}

} // namespace
