/*
 * Tests the sync page, the sheet that settles a conflict and the host that holds the page, on a
 * real model whose bindings are faked where a test needs them. SyncViewTest owns the page and
 * finds its parts by object name; the suites derived from it either publish a ready-made device
 * state or run passes through the fake, then compare the texts, the enabled buttons and the fake's
 * log of calls. Calls can be held in the fake, which keeps the model busy while the page is
 * examined. What is held must be released before the task waiting on it is awaited, and pages and
 * sheets go before the model's fixture is torn down.
 */
#include "runtime/JsonCoding.h"
#include "support/Warnings.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"
#include "sync/ui/SyncConflictSheet.h"
#include "sync/ui/SyncScopeRow.h"
#include "sync/ui/SyncStatusBlock.h"
#include "sync/ui/SyncView.h"
#include "sync/ui/SyncViewHost.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// The n-th of a run of identifiers that sort as they are numbered.
QUuid numbered(int n, int run = 0)
{
    // Both numbers are padded hexadecimal, the run in the first group and n in the last:
    // numbered(10, 5) is 00000005-0000-4000-8000-00000000000a. Different runs never share an
    // identifier, so a test can keep records and requests apart.
    return QUuid(QStringLiteral("%1-0000-4000-8000-%2")
                     .arg(run, 8, 16, QLatin1Char('0'))
                     .arg(n, 12, 16, QLatin1Char('0')));
}

// The mutation's own id is new on each call, while the record is the caller's. The tests file the
// result under the record's id, both as pending and as a conflict.
SyncMutation putOf(const QUuid& recordID)
{
    SyncMutation mutation;
    mutation.id = QUuid::createUuid();
    mutation.accountID = SyncModelFixture::account;
    mutation.recordID = recordID;
    mutation.action = SyncMutation::Put { SyncValue(SyncValue::Vocabulary { QStringLiteral("a"), QStringLiteral("b") }) };
    return mutation;
}

// Nothing but the scopes differs from a newly made state, so a test adds just the records,
// conflicts or requests it is about.
SyncDeviceState stateWith(std::set<SyncScope> scopes)
{
    SyncDeviceState state = SyncDeviceState::init(SyncModelFixture::account);
    state.enabledScopes = std::move(scopes);
    return state;
}

// The using lines make these inherited members public for the page cases, whose lambdas are not
// members and reach the fixture from outside.
class SyncViewTest : public SyncModelFixture {
public:
    using SyncModelFixture::clientWith;
    using SyncModelFixture::model;

protected:
    void TearDown() override
    {
        // The hold is lifted first, since the task kept in `held` may be stuck inside this very
        // call and the wait below would not end. The pages go next, while the model they refer to
        // is still there.
        fake.release(QStringLiteral("stageLibrary"));
        if (held)
            test::waitFor(*held);
        host.reset();
        view.reset();
        SyncModelFixture::TearDown();
    }

    SyncView& open(int width = 640)
    {
        view = std::make_unique<SyncView>(*model, false);
        view->resize(width, 900);
        view->show();
        // Showing the page reloads the model's privacy state, an operation of its own.
        EXPECT_TRUE(processEventsUntil([&] { return !view->reloadingPrivacy(); }));
        return *view;
    }

public:
    // A client that shows `state` without any pass.
    void showState(const SyncDeviceState& state)
    {
        // A client that the test already set is kept. The state is published for whichever client
        // the model has at that moment.
        if (!model->client())
            model->useClient(client());
        model->publishState(state, *model->client());
    }

protected:
    SyncStatusBlock& status() const { return *view->findChild<SyncStatusBlock*>(); }

    SyncScopeRow& row(SyncScope scope) const
    {
        for (SyncScopeRow* found : view->findChildren<SyncScopeRow*>())
            if (found->scope() == scope)
                return *found;
        throw std::logic_error("no row");
    }

    // A missing button is thrown as an exception carrying its identifier. gtest reports that as a
    // failure of the one test, where following a null pointer would end the whole run.
    QPushButton& button(const QString& identifier) const
    {
        auto* found = view->findChild<QPushButton*>(identifier);
        if (!found)
            throw std::logic_error(identifier.toStdString());
        return *found;
    }

    // A widget that doesn't exist counts as not shown. Visibility is asked relative to the page,
    // so a part scrolled out of view still counts as shown.
    bool shows(const QString& identifier) const
    {
        auto* found = view->findChild<QWidget*>(identifier);
        return found && found->isVisibleTo(view.get());
    }

    // Rows are told by the prefix of their names, and hidden ones are left out, so the result
    // holds what the user can press and not what the page merely keeps.
    std::vector<QString> reviewRows() const
    {
        std::vector<QString> identifiers;
        for (QPushButton* found : view->findChildren<QPushButton*>())
            if (found->objectName().startsWith(QStringLiteral("sync.review.")) && found->isVisibleTo(view.get()))
                identifiers.push_back(found->objectName());
        return identifiers;
    }

    static void keepScreenshot(QWidget& widget, const QString& name)
    {
        // Pictures are taken only when this variable names a folder, which must exist already as
        // saving doesn't create it. In an ordinary run the method does nothing.
        const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // As the next turn of the event loop lays it out: the scroll area follows the page's new
        // height, then the page lays itself out at it.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };

public:
    FakeSyncBindings fake;
    std::unique_ptr<SyncView> view;
    std::unique_ptr<SyncViewHost> host;
    // A pass that a test leaves running on purpose. It lives here and not in the test, so that
    // TearDown() can wait for it once the fake lets go.
    std::optional<QCoro::Task<void>> held;
};

// One state of the model and all that the page must show for it. The lines have to match in full
// and in order, so an unexpected extra line fails the case as well.
struct PageCase {
    const char* name;
    // Takes the base class, because the suite's own class is built on PageCase and can only come
    // after it. The cases cast down to SyncViewPageTest, which holds as long as no other suite
    // runs them.
    std::function<void(SyncViewTest&)> arrange;
    QStringList lines;
    // Each row's status and whether its button can be pressed, library, history, preferences.
    std::array<const char*, 3> statuses;
    std::array<bool, 3> usable;
    bool syncNow;
    int reviewRows = 0;
    bool moreFootnote = false;
    // "" when the writing section is not shown.
    QString writingTitle = {};
    bool writingUsable = false;
};

const QString kSignIn = QStringLiteral("Sign in to a configured Cantomelle account to use sync.");
const QString kPauseWarning = QStringLiteral(
    "This device will skip the paused sync for this session. Retry before closing the app to save the pause.");
const QString kNeedsChoice = QStringLiteral("Your writing style needs a choice");
constexpr const char* kOn = "On for this device";
constexpr const char* kOff = "Off on this device";
constexpr const char* kUnconfirmed = "Pause not confirmed";

class SyncViewPageTest : public SyncViewTest, public testing::WithParamInterface<PageCase> {
public:
    // Publishes `count` conflicts, of which the first `writing` multiples of 7 are also given a
    // record of the writing kind.
    void conflicts(int count, int writing)
    {
        SyncDeviceState state = stateWith({ SyncScope::library });
        for (int n = 0; n < count; ++n)
            state.replica.conflicts.emplace(numbered(n), putOf(numbered(n)));
        // The writing records sort among the others.
        for (int n = 0; n < writing; ++n) {
            SyncRecord record;
            // With 10 writing records the identifiers are 0, 7, 14 and so on up to 63. Each must
            // be below `count` to match a conflict, as they are for 70.
            record.id = numbered(n * 7);
            record.kind = SyncValue::Kind::writingPreferences;
            record.revision = 1;
            record.state = SyncRecord::Active { SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email }) };
            state.replica.records.emplace(record.id, record);
        }
        showState(state);
    }

    // Library and preferences are both on here, and the changes are spread over no scope: the page
    // is expected to show one total.
    void pending(int count)
    {
        SyncDeviceState state = stateWith({ SyncScope::library, SyncScope::preferences });
        for (int n = 0; n < count; ++n)
            state.replica.pending.emplace(numbered(n), putOf(numbered(n)));
        showState(state);
    }
};

TEST_P(SyncViewPageTest, ShowsWhatTheModelPublishes)
{
    const PageCase& row = GetParam();
    // The page is opened before the state is arranged, so each case tests that an open page
    // follows the model, not just that it starts out right.
    open();
    row.arrange(*this);
    QStringList lines = status().shownLines();
    // The last pass's time is the clock's; its line is told by its start.
    for (QString& line : lines)
        if (line.startsWith(QStringLiteral("Last pass: ")))
            line = QStringLiteral("Last pass: ");
    EXPECT_EQ(lines, row.lines);
    for (std::size_t index = 0; index < 3; ++index) {
        // The parameter named `row` hides the method, hence `this->`. The array fixes the order in
        // which the case lists its statuses and buttons.
        const SyncScopeRow& shown = this->row(std::array { SyncScope::library, SyncScope::history, SyncScope::preferences }[index]);
        EXPECT_EQ(shown.statusText(), QString::fromUtf8(row.statuses[index])) << index;
        const QString identifier = QStringLiteral("sync.scope.") + rawValue(shown.scope());
        EXPECT_EQ(button(identifier).isEnabled(), row.usable[index]) << index;
    }
    EXPECT_EQ(button(QStringLiteral("sync.now")).isEnabled(), row.syncNow);
    EXPECT_EQ(int(reviewRows().size()), row.reviewRows);
    EXPECT_EQ(shows(QStringLiteral("sync.changed")), row.reviewRows > 0);
    // This label must exist in each state, since it is used without a check; only its visibility
    // varies.
    auto* more = view->findChild<QLabel*>(QStringLiteral("more"));
    EXPECT_EQ(more->isVisibleTo(view.get()), row.moreFootnote);
    EXPECT_EQ(shows(QStringLiteral("sync.writing")), !row.writingTitle.isEmpty());
    if (!row.writingTitle.isEmpty()) {
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("sync.writing"))->findChild<QLabel*>(QStringLiteral("title"))->text(),
            row.writingTitle);
        EXPECT_EQ(button(QStringLiteral("sync.writing.open")).isEnabled(), row.writingUsable);
    }
    // The whole page, past the window's height.
    keepScreenshot(*view->findChild<QScrollArea*>()->widget(), QStringLiteral("sync-page-") + QString::fromLatin1(row.name));
}

// Review rows stop at 64: 64 conflicts give 64 rows and no footnote, 65 give 64 rows and the
// footnote. Of 70 conflicts with 10 about writing, those 10 go to the writing section and 60 rows
// remain; the footnote is still expected, although 60 is below the limit.
INSTANTIATE_TEST_SUITE_P(States, SyncViewPageTest,
    testing::Values(
        PageCase { "signedOut", [](SyncViewTest&) { }, { kSignIn }, { kOff, kOff, kOff }, { false, false, false }, false },
        PageCase { "loading",
            [](SyncViewTest& test) {
                auto& self = static_cast<SyncViewPageTest&>(test);
                self.model->useClient(self.clientWith({ SyncScope::library }));
                self.model->attachBindings(self.fake.bindings());
                // This first pass runs to its end and gives the page a last pass to tell of. The
                // second is caught inside stageLibrary, so the model stays busy until TearDown().
                // Meanwhile the library, which is on, can still be paused, but the other scopes
                // can't be turned on.
                test::waitFor(self.model->syncScopeNow(SyncScope::library));
                self.fake.hold(QStringLiteral("stageLibrary"));
                self.held = self.model->syncScopeNow(SyncScope::library);
                ASSERT_TRUE(processEventsUntil([&] { return self.fake.waiting(QStringLiteral("stageLibrary")) == 1; }));
            },
            { QStringLiteral("Updating sync…"), QStringLiteral("Last pass: ") }, { kOn, kOff, kOff }, { true, false, false },
            false },
        PageCase { "unconfirmedPause",
            [](SyncViewTest& test) {
                auto& self = static_cast<SyncViewPageTest&>(test);
                self.showState(stateWith({ SyncScope::library, SyncScope::history }));
                // History stays enabled in the published state, yet its row reads as an
                // unconfirmed pause. Library is still free to sync, so "Sync now" stays usable.
                self.model->addUnconfirmedPause(SyncScope::history);
            },
            { kPauseWarning }, { kOn, kUnconfirmed, kOff }, { true, true, true }, true },
        PageCase { "allPausedUnconfirmed",
            [](SyncViewTest& test) {
                auto& self = static_cast<SyncViewPageTest&>(test);
                self.showState(stateWith({ SyncScope::history }));
                // The paused scope is the only enabled one, which leaves nothing to pass over:
                // "Sync now" is disabled, while the row's own button stays usable for a retry.
                self.model->addUnconfirmedPause(SyncScope::history);
            },
            { kPauseWarning }, { kOff, kUnconfirmed, kOff }, { true, true, true }, false },
        PageCase { "pending0", [](SyncViewTest& test) { static_cast<SyncViewPageTest&>(test).pending(0); }, {},
            { kOn, kOff, kOn }, { true, true, true }, true },
        PageCase { "pending1", [](SyncViewTest& test) { static_cast<SyncViewPageTest&>(test).pending(1); },
            { QStringLiteral("1 change waiting to sync") }, { kOn, kOff, kOn }, { true, true, true }, true },
        PageCase { "pending2", [](SyncViewTest& test) { static_cast<SyncViewPageTest&>(test).pending(2); },
            { QStringLiteral("2 changes waiting to sync") }, { kOn, kOff, kOn }, { true, true, true }, true },
        PageCase { "conflicts64", [](SyncViewTest& test) { static_cast<SyncViewPageTest&>(test).conflicts(64, 0); }, {},
            { kOn, kOff, kOff }, { true, true, true }, true, 64, false },
        PageCase { "conflicts65", [](SyncViewTest& test) { static_cast<SyncViewPageTest&>(test).conflicts(65, 0); }, {},
            { kOn, kOff, kOff }, { true, true, true }, true, 64, true },
        PageCase { "conflicts70Writing10", [](SyncViewTest& test) { static_cast<SyncViewPageTest&>(test).conflicts(70, 10); },
            {}, { kOn, kOff, kOff }, { true, true, true }, true, 60, true, kNeedsChoice, true },
        PageCase { "writingRequestPending",
            [](SyncViewTest& test) {
                auto& self = static_cast<SyncViewPageTest&>(test);
                SyncDeviceState state = stateWith({ SyncScope::library });
                for (int n = 0; n < 2; ++n) {
                    SyncRecord record;
                    // Run 1 keeps these records apart from the conflicts of the other cases. There
                    // are no conflicts here at all, so the section appears because of the two
                    // active writing records.
                    record.id = numbered(n, 1);
                    record.kind = SyncValue::Kind::writingPreferences;
                    record.revision = 1;
                    record.state = SyncRecord::Active { SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::light }) };
                    state.replica.records.emplace(record.id, record);
                }
                // The request has no receipt, so it is still open. It concerns a third record, yet
                // it is enough to disable the section's button: the choice is shown but can't be
                // opened.
                SyncPrivacyDeletion deletion;
                deletion.id = QUuid::createUuid();
                deletion.recordID = numbered(9, 2);
                deletion.kind = SyncValue::Kind::writingPreferences;
                state.privacyDeletions.emplace(deletion.recordID, deletion);
                self.showState(state);
            },
            {}, { kOn, kOff, kOff }, { true, true, true }, true, 0, false, kNeedsChoice, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Builds what the bindings would hand over for a conflict. It takes the identity of the model's
// current client, so it must be called after that client is set; signed out, the identity is a
// null one.
SyncConflictReview reviewFor(const SyncModel& model, SyncRecord::State state, std::optional<SyncValue> local,
    bool keptOnDevice = false)
{
    SyncConflictReview review;
    review.clientID = model.client() ? model.client()->identity() : QUuid();
    review.accountID = SyncModelFixture::account;
    review.record.id = numbered(1, 5);
    // The kind stays vocabulary even when a test passes snippets; the previews those tests read
    // follow the values.
    review.record.kind = SyncValue::Kind::vocabulary;
    review.record.revision = 2;
    review.record.state = std::move(state);
    review.local.value = std::move(local);
    review.local.keptOnDevice = keptOnDevice;
    return review;
}

// The first word is fixed, so previews differ in their second line alone: word("Canto") reads
// "canto\n→ Canto".
SyncValue word(const QString& written)
{
    return SyncValue(SyncValue::Vocabulary { QStringLiteral("canto"), written });
}

class SyncConflictSheetTest : public SyncViewTest {
protected:
    // Signs in with the library on and lets one pass run to its end, so the model is idle. The log
    // is cleared last, so the counts in a test are of its own calls.
    void ready()
    {
        model->useClient(clientWith({ SyncScope::library }));
        model->attachBindings(fake.bindings());
        test::waitFor(model->syncScopeNow(SyncScope::library));
        fake.clearCalls();
    }

    // Shows the sheet over a parent window that owns it. open() returns at once, unlike exec(), so
    // the test can go on pressing buttons.
    SyncConflictSheet& present(SyncConflictReview review)
    {
        // Assigning a new parent deletes the former one, along with a sheet that is still its
        // child.
        parent = std::make_unique<QWidget>();
        parent->resize(700, 700);
        parent->show();
        auto* made = new SyncConflictSheet(*model, std::move(review), parent.get());
        made->resize(made->sizeHint());
        made->open();
        sheet = made;
        return *made;
    }

    // Gives the labels in the order of the object tree, which the expected lists follow. The label
    // for a failed choice is left out as long as it is hidden.
    QStringList texts() const
    {
        QStringList shown;
        for (QLabel* label : sheet->findChildren<QLabel*>())
            if (label->isVisibleTo(sheet) && !label->text().isEmpty())
                shown << label->text();
        return shown;
    }

    QPushButton& sheetButton(const QString& identifier) const { return *sheet->findChild<QPushButton*>(identifier); }

    void TearDown() override
    {
        // The sheet goes before its parent and before the model. If it is gone already, the
        // guarded pointer is null and the delete does nothing.
        delete sheet.data();
        parent.reset();
        SyncViewTest::TearDown();
    }

    std::unique_ptr<QWidget> parent;
    // Becomes null by itself when the sheet is deleted, by its parent or after closing, so a test
    // can ask whether the sheet still exists.
    QPointer<SyncConflictSheet> sheet;
};

struct SheetCase {
    const char* name;
    // A function and not a finished review, because the review needs the identity of a client that
    // exists only once the test is running, after the table is built.
    std::function<SyncConflictReview(const SyncModel&)> review;
    QStringList texts;
    bool keep;
    const char* useCloudLabel;
    bool useCloud;
};

const QString kTitle = QStringLiteral("Choose a copy");
const QString kExplanation
    = QStringLiteral("Your choice applies to the exact copies shown here. If either changes, open a new review.");

class SyncConflictSheetRowsTest : public SyncConflictSheetTest, public testing::WithParamInterface<SheetCase> { };

TEST_P(SyncConflictSheetRowsTest, ShowsTheCopiesAndTheChoicesTheReviewAllows)
{
    const SheetCase& row = GetParam();
    ready();
    present(row.review(*model));
    // Title and explanation come first in each sheet, so the cases list only what follows them.
    QStringList expected { kTitle, kExplanation };
    expected << row.texts;
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(sheetButton(QStringLiteral("sync.keepLocal")).isEnabled(), row.keep);
    EXPECT_EQ(sheetButton(QStringLiteral("sync.useCloud")).text(), QString::fromUtf8(row.useCloudLabel));
    EXPECT_EQ(sheetButton(QStringLiteral("sync.useCloud")).isEnabled(), row.useCloud);
    EXPECT_EQ(sheet->minimumSize(), QSize(420, 420));
    keepScreenshot(*sheet, QStringLiteral("sync-conflict-") + QString::fromLatin1(row.name));
}

// Keeping the local copy needs both an active synced record and a copy on this device. The synced
// side can be used when it is active or deleted, with a label that names the deletion in the
// second case; for a purged record neither choice is open. A copy marked as kept on the device
// changes nothing in what the sheet shows.
INSTANTIATE_TEST_SUITE_P(Reviews, SyncConflictSheetRowsTest,
    testing::Values(
        SheetCase { "active",
            [](const SyncModel& model) {
                return reviewFor(model, SyncRecord::Active { word(QStringLiteral("Cantomelle")) }, word(QStringLiteral("Canto Melle")));
            },
            { QStringLiteral("On this device"), QStringLiteral("canto\n→ Canto Melle"), QStringLiteral("Synced copy"),
                QStringLiteral("canto\n→ Cantomelle") },
            true, "Use synced copy", true },
        SheetCase { "noLocalCopy",
            [](const SyncModel& model) {
                return reviewFor(model, SyncRecord::Active { word(QStringLiteral("Cantomelle")) }, std::nullopt);
            },
            { QStringLiteral("On this device"), QStringLiteral("No copy on this device."), QStringLiteral("Synced copy"),
                QStringLiteral("canto\n→ Cantomelle") },
            false, "Use synced copy", true },
        SheetCase { "deleted",
            [](const SyncModel& model) {
                return reviewFor(model, SyncRecord::Deleted { word(QStringLiteral("Cantomelle")), 5 }, word(QStringLiteral("Canto")));
            },
            { QStringLiteral("On this device"), QStringLiteral("canto\n→ Canto"), QStringLiteral("Deleted from sync"),
                QStringLiteral("Previously synced copy"), QStringLiteral("canto\n→ Cantomelle"),
                QStringLiteral("Using this deletion removes the matching copy on this device.") },
            false, "Use synced deletion", true },
        SheetCase { "keptOnDevice",
            [](const SyncModel& model) {
                return reviewFor(model, SyncRecord::Deleted { word(QStringLiteral("Cantomelle")), 5 },
                    word(QStringLiteral("Canto")), true);
            },
            { QStringLiteral("On this device"), QStringLiteral("canto\n→ Canto"), QStringLiteral("Deleted from sync"),
                QStringLiteral("Previously synced copy"), QStringLiteral("canto\n→ Cantomelle"),
                QStringLiteral("Using this deletion removes the matching copy on this device.") },
            false, "Use synced deletion", true },
        SheetCase { "purged",
            [](const SyncModel& model) { return reviewFor(model, SyncRecord::Purged {}, word(QStringLiteral("Canto"))); },
            { QStringLiteral("On this device"), QStringLiteral("canto\n→ Canto"),
                QStringLiteral("This synced item was permanently removed.") },
            false, "Use synced deletion", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncConflictSheetTest, AChoiceIsSentOnceAndASuccessClosesTheSheet)
{
    ready();
    present(reviewFor(*model, SyncRecord::Active { word(QStringLiteral("A")) }, word(QStringLiteral("B"))));
    // The spy is set up before the click, so the closing can't be missed.
    QSignalSpy closed(sheet.data(), &QDialog::finished);
    sheetButton(QStringLiteral("sync.keepLocal")).click();
    EXPECT_FALSE(sheetButton(QStringLiteral("sync.keepLocal")).isEnabled());
    EXPECT_FALSE(sheetButton(QStringLiteral("sync.useCloud")).isEnabled());
    // Qt ignores click() on a disabled button. The first click must therefore have disabled both
    // choices before returning, and the single call counted below proves that nothing was sent
    // twice.
    sheetButton(QStringLiteral("sync.keepLocal")).click();
    ASSERT_TRUE(processEventsUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(closed.first().first().toInt(), int(QDialog::Accepted));
    EXPECT_EQ(fake.count(QStringLiteral("useLocal")), 1);
    EXPECT_EQ(fake.count(QStringLiteral("useCloud")), 0);
}

TEST_F(SyncConflictSheetTest, AFailedChoiceLeavesOnlyCancel)
{
    ready();
    // The failure is planted before the sheet is used, and reaches it as an exception from the
    // binding.
    fake.failWith(QStringLiteral("useCloud"), std::make_exception_ptr(std::runtime_error("refused")));
    present(reviewFor(*model, SyncRecord::Active { word(QStringLiteral("A")) }, word(QStringLiteral("B"))));
    sheetButton(QStringLiteral("sync.useCloud")).click();
    // The label is part of the sheet from the start and merely hidden, so it can be looked up
    // before anything has failed.
    auto* failure = sheet->findChild<QLabel*>(QStringLiteral("sync.choiceFailed"));
    // Waiting for the model to be idle matters: only then do the disabled buttons below come from
    // the failure and not from a running operation.
    ASSERT_TRUE(processEventsUntil([&] { return failure->isVisibleTo(sheet) && !model->loading(); }));
    EXPECT_EQ(failure->text(),
        QStringLiteral("The choice could not finish. Close this review, sync again, then review the current copies."));
    EXPECT_FALSE(sheetButton(QStringLiteral("sync.keepLocal")).isEnabled());
    EXPECT_FALSE(sheetButton(QStringLiteral("sync.useCloud")).isEnabled());
    keepScreenshot(*sheet, QStringLiteral("sync-conflict-failed"));
}

TEST_F(SyncConflictSheetTest, ANewPresentationClosesTheSheetWithoutAFailure)
{
    ready();
    // Holding the call catches the choice halfway, with the request made and no answer yet.
    fake.hold(QStringLiteral("useCloud"));
    present(reviewFor(*model, SyncRecord::Active { word(QStringLiteral("A")) }, word(QStringLiteral("B"))));
    QSignalSpy closed(sheet.data(), &QDialog::finished);
    sheetButton(QStringLiteral("sync.useCloud")).click();
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("useCloud")) == 1; }));
    // Signing out must close the sheet within this call, as the count is read with no turn of the
    // event loop in between.
    model->useClient(nullptr);
    EXPECT_EQ(closed.count(), 1);
    // The late answer now arrives for a sheet that is already closed, and must not show up there
    // as a failure.
    fake.release(QStringLiteral("useCloud"));
    ASSERT_TRUE(processEventsUntil([&] { return !model->loading(); }));
    // The closed sheet may have been deleted while events ran, in which case there is nothing left
    // to show a failure on.
    if (sheet) {
        EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("sync.choiceFailed"))->isVisibleTo(sheet));
    }
}

TEST_F(SyncConflictSheetTest, AHugeCopyIsLaidOutFromItsStartOnly)
{
    ready();
    const QString huge(1'048'000, QLatin1Char('x'));
    present(reviewFor(*model, SyncRecord::Active { SyncValue(SyncValue::Snippet { QStringLiteral("sig"), huge }) },
        SyncValue(SyncValue::Snippet { QStringLiteral("sig"), QStringLiteral("short") })));
    QStringList previews;
    for (QLabel* label : sheet->findChildren<QLabel*>(QStringLiteral("preview")))
        previews << label->text();
    // The copy on this device comes first and the synced one second, in this test and in the next.
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[0], QStringLiteral("sig\n\nshort"));
    // The cut text has shownCharacters characters, and the ellipsis adds one.
    EXPECT_EQ(previews[1].size(), SyncConflictSheet::shownCharacters + 1);
    EXPECT_TRUE(previews[1].startsWith(QStringLiteral("sig\n\nxxx")));
    EXPECT_TRUE(previews[1].endsWith(QStringLiteral("…")));
    // A surrogate pair at the cut is kept whole or left out whole.
    const QString emoji = QString(SyncConflictSheet::shownCharacters - 1, QLatin1Char('a')) + QStringLiteral("😀 tail");
    // The emoji takes two UTF-16 units. With shownCharacters - 1 letters before it, the cut would
    // fall between the two, so both are dropped and the text is one letter shorter than the limit
    // allows.
    EXPECT_EQ(SyncConflictSheet::shownPrefix(emoji), QString(SyncConflictSheet::shownCharacters - 1, QLatin1Char('a')) + QStringLiteral("…"));
}

// Two copies alike far past the cut read alike no longer: both start a little before where they part.
TEST_F(SyncConflictSheetTest, LongCopiesAlikePastTheCutShowWhereTheyFirstDiffer)
{
    ready();
    // 11 characters repeated 3,000 times make 33,000. With "sig\n\n" in front, the two texts part
    // at position 33,005, which has to lie past the cut for this test to mean anything.
    const QString common = QStringLiteral("same words ").repeated(3'000);
    present(reviewFor(*model,
        SyncRecord::Active {
            SyncValue(SyncValue::Snippet { QStringLiteral("sig"), common + QStringLiteral("cloud") }) },
        SyncValue(SyncValue::Snippet { QStringLiteral("sig"), common + QStringLiteral("mine") })));
    QStringList previews;
    for (QLabel* label : sheet->findChildren<QLabel*>(QStringLiteral("preview")))
        previews << label->text();
    ASSERT_EQ(previews.size(), 2);
    // The ellipsis now stands at the front, for the text left out there; the endings are short
    // enough to be shown whole.
    const QString before = QStringLiteral("…") + common.right(SyncConflictSheet::shownBeforeDifference);
    EXPECT_EQ(previews[0], before + QStringLiteral("mine"));
    EXPECT_EQ(previews[1], before + QStringLiteral("cloud"));
    keepScreenshot(*sheet, QStringLiteral("sync-conflict-long-copies"));
}

TEST(SyncConflictSheetCopies, AreCutAloneUnlessTheCutsReadAlikeForCopiesThatDiffer)
{
    const qsizetype cut = SyncConflictSheet::shownCharacters;
    const qsizetype lead = SyncConflictSheet::shownBeforeDifference;
    // In the "oneLonger" case the first copy ends at cut + 500, where the second goes on with "z".
    // That end counts as the first difference, so the first copy shows only the letters that lead
    // up to it.
    const QString longText(cut + 500, QLatin1Char('a'));
    // The pair sits at cut + 99 and cut + 100, and the copies part at cut + 100 + lead. Going back
    // by `lead` lands on cut + 100, the second half of the pair, so the start moves back by one
    // more.
    const QString emojiAt
        = QString(cut + 99, QLatin1Char('a')) + QStringLiteral("😀") + QString(lead - 1, QLatin1Char('a'));
    // Two cuts that already differ, or that stand for equal copies, are left as shownPrefix()
    // gives them. The window around the difference is for copies that differ while their cuts read
    // the same.
    struct Row {
        const char* name;
        QString first;
        QString second;
        QString shownFirst;
        QString shownSecond;
    } rows[] = {
        { "short", QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("one"), QStringLiteral("two") },
        { "alike", longText, longText, SyncConflictSheet::shownPrefix(longText),
            SyncConflictSheet::shownPrefix(longText) },
        { "differingBeforeTheCut", QStringLiteral("b") + longText, QStringLiteral("c") + longText,
            SyncConflictSheet::shownPrefix(QStringLiteral("b") + longText),
            SyncConflictSheet::shownPrefix(QStringLiteral("c") + longText) },
        { "oneLonger", longText, longText + QStringLiteral("z"), QStringLiteral("…") + QString(lead, QLatin1Char('a')),
            QStringLiteral("…") + QString(lead, QLatin1Char('a')) + QStringLiteral("z") },
        // The window would start inside the pair: it takes the whole pair.
        { "pairAtTheStart", emojiAt + QStringLiteral("b"), emojiAt + QStringLiteral("c"),
            QStringLiteral("…😀") + QString(lead - 1, QLatin1Char('a')) + QStringLiteral("b"),
            QStringLiteral("…😀") + QString(lead - 1, QLatin1Char('a')) + QStringLiteral("c") },
    };
    for (const Row& row : rows) {
        const auto [first, second] = SyncConflictSheet::shownCopies(row.first, row.second);
        EXPECT_EQ(first, row.shownFirst) << row.name;
        EXPECT_EQ(second, row.shownSecond) << row.name;
    }
}

// Neither choice is sent by Return or Enter, with no button focused or with Cancel focused;
// Escape cancels.
TEST_F(SyncConflictSheetTest, ReturnAndEnterSendNoChoiceAndEscapeCancels)
{
    ready();
    // QDialog turns Return and Enter into a click on its default button, and a focused button may
    // take that role. So both keys are tried, with and without focus on Cancel, for an active and
    // for a deleted record: eight rounds in all.
    for (const bool active : { true, false }) {
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            for (const bool onCancel : { false, true }) {
                SyncRecord::State synced = SyncRecord::Active { word(QStringLiteral("A")) };
                if (!active)
                    synced = SyncRecord::Deleted { word(QStringLiteral("A")), 5 };
                present(reviewFor(*model, std::move(synced), word(QStringLiteral("B"))));
                QSignalSpy closed(sheet.data(), &QDialog::finished);
                QWidget* target = sheet;
                if (onCancel) {
                    // The Cancel button is found by its text. The assertion after the loop makes
                    // sure it was found, or the key would go to the sheet and repeat the other
                    // case.
                    for (QPushButton* button : sheet->findChildren<QPushButton*>())
                        if (button->text() == QStringLiteral("Cancel"))
                            target = button;
                    ASSERT_NE(target, sheet.data());
                    target->setFocus();
                } else if (QWidget* focused = sheet->focusWidget()) {
                    // The sheet may give a button the focus when it opens; clearing it lets the
                    // key reach the sheet with no button focused.
                    focused->clearFocus();
                }
                const std::string where = std::string(active ? "active" : "deleted") + (onCancel ? " on Cancel" : "")
                    + " key " + std::to_string(key);
                QTest::keyClick(target, key);
                QCoreApplication::processEvents();
                EXPECT_EQ(fake.count(QStringLiteral("useLocal")), 0) << where;
                EXPECT_EQ(fake.count(QStringLiteral("useCloud")), 0) << where;
                EXPECT_EQ(closed.count(), 0) << where;
                // A choice that had been sent would have disabled this button, even if its call
                // had not yet reached the fake.
                EXPECT_TRUE(sheetButton(QStringLiteral("sync.useCloud")).isEnabled()) << where;
                // The sheet must still be open at this point. Escape closes it as rejected, which
                // tells the caller that nothing was chosen.
                QTest::keyClick(sheet, Qt::Key_Escape);
                ASSERT_EQ(closed.count(), 1) << where;
                EXPECT_EQ(closed.first().first().toInt(), int(QDialog::Rejected)) << where;
                // The next round builds its own sheet. The fake's log isn't cleared between
                // rounds, so a single choice sent would fail the later rounds as well.
                delete sheet.data();
            }
        }
    }
}

class SyncViewActionsTest : public SyncViewTest {
protected:
    // The scopes are a parameter here because the page tests depend on which are on. Only the
    // library gets a first pass, whichever others are named.
    void ready(std::set<SyncScope> scopes = { SyncScope::library })
    {
        model->useClient(clientWith(scopes));
        model->attachBindings(fake.bindings());
        test::waitFor(model->syncScopeNow(SyncScope::library));
        fake.clearCalls();
    }
};

TEST_F(SyncViewActionsTest, TurnOnAndPauseGoThroughTheModel)
{
    ready();
    open();
    // The reference is used through both changes, so the row must keep its button and change its
    // text, not replace it.
    QPushButton& history = button(QStringLiteral("sync.scope.history"));
    EXPECT_EQ(history.text(), QStringLiteral("Turn on"));
    EXPECT_EQ(history.accessibleName(), QStringLiteral("Turn on history sync"));
    // The preferences scope is called emoji in what the user hears.
    EXPECT_EQ(button(QStringLiteral("sync.scope.preferences")).accessibleName(), QStringLiteral("Turn on emoji sync"));
    history.click();
    // Both conditions are needed: the scope may count as on while the operation still runs, and
    // the next click has to meet an idle model.
    ASSERT_TRUE(processEventsUntil([&] { return model->enabledScopes().contains(SyncScope::history) && !model->loading(); }));
    EXPECT_EQ(history.text(), QStringLiteral("Pause"));
    EXPECT_EQ(history.accessibleName(), QStringLiteral("Pause history sync"));
    EXPECT_TRUE(shows(QStringLiteral("sync.history.choose")));
    EXPECT_TRUE(shows(QStringLiteral("sync.archive.choose")));
    history.click();
    ASSERT_TRUE(processEventsUntil([&] { return !model->enabledScopes().contains(SyncScope::history) && !model->loading(); }));
    EXPECT_EQ(history.text(), QStringLiteral("Turn on"));
    EXPECT_FALSE(view->message().has_value());
}

TEST_F(SyncViewActionsTest, ATurnOnTheModelRefusesSaysSo)
{
    ready();
    open();
    button(QStringLiteral("sync.scope.history")).click();
    // Before the tap's task runs, another operation starts.
    fake.hold(QStringLiteral("stageLibrary"));
    // The click has only queued its work so far, so this pass gets in first and the turn-on finds
    // the model busy. The task is kept in `held` for TearDown() to release and await.
    held = model->syncScopeNow(SyncScope::library);
    const QString refused = QStringLiteral("Sync was not turned on. Wait for the current check to finish, then try again.");
    ASSERT_TRUE(processEventsUntil([&] { return view->message() == refused; }));
    EXPECT_EQ(status().shownLines().value(1), refused) << "after the loading line, before the failure";
}

TEST_F(SyncViewActionsTest, SyncNowPassesEachEnabledScopeInTurn)
{
    ready({ SyncScope::library, SyncScope::preferences });
    open();
    button(QStringLiteral("sync.now")).click();
    // Applying the preferences belongs to the second scope, so once it has been called and the
    // model is idle, both passes are over.
    ASSERT_TRUE(processEventsUntil([&] { return fake.count(QStringLiteral("applyPreferences")) == 1 && !model->loading(); }));
    // The log holds other calls too. Only the staging calls are kept, one for each scope passed;
    // history is looked for as well, to prove that a scope that is off isn't touched.
    std::vector<QString> order;
    for (const QString& call : fake.calls())
        if (call == QStringLiteral("stageLibrary") || call == QStringLiteral("stagePreferences") || call == QStringLiteral("stageHistory"))
            order.push_back(call);
    EXPECT_EQ(order, (std::vector<QString> { QStringLiteral("stageLibrary"), QStringLiteral("stagePreferences") }));
    EXPECT_TRUE(status().shownLines().back().startsWith(QStringLiteral("Last pass: ")));
    keepScreenshot(*view, QStringLiteral("sync-page-idle"));
}

TEST_F(SyncViewActionsTest, AChangedItemOpensItsReviewEachTimeAnew)
{
    const QUuid id = numbered(3, 4);
    // Set before ready(), because it is the pass made there that reports the conflict and gives
    // the page its row.
    fake.answers().recover.conflicts = { id };
    ready();
    open();
    // Built after ready(), since it takes the identity of the client set there. Its record gets
    // the identifier of the row that will be pressed.
    SyncConflictReview review = reviewFor(*model, SyncRecord::Active { word(QStringLiteral("A")) }, word(QStringLiteral("B")));
    review.record.id = id;
    fake.answers().conflictReview = review;
    QPushButton& row = button(QStringLiteral("sync.review.") + uuidString(id));
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Review a changed item"));
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Review a changed item"));
    row.click();
    EXPECT_TRUE(view->reviewing());
    // The row is disabled while its review is being fetched, so a second press can't ask for
    // another.
    EXPECT_FALSE(row.isEnabled());
    ASSERT_TRUE(processEventsUntil([&] { return view->conflictSheet() != nullptr; }));
    EXPECT_FALSE(view->reviewing());
    // A guarded pointer, as the first sheet may be deleted once it is rejected.
    QPointer<SyncConflictSheet> first = view->conflictSheet();
    first->reject();
    row.click();
    // Waits for a sheet that is there and isn't the first. The count of 2 then shows that the
    // review was fetched anew and not reused.
    ASSERT_TRUE(processEventsUntil([&] { return view->conflictSheet() && view->conflictSheet() != first.data(); }));
    EXPECT_EQ(fake.count(QStringLiteral("review")), 2);
}

TEST_F(SyncViewActionsTest, AReviewThatFailsSaysSoAndFreesTheEntries)
{
    const QUuid id = numbered(3, 4);
    fake.answers().recover.conflicts = { id };
    ready();
    open();
    // No review was planted in the fake, so fetching it fails.
    button(QStringLiteral("sync.review.") + uuidString(id)).click();
    const QString failed
        = QStringLiteral("This item could not be reviewed. Sync again, then retry. No replacement was requested.");
    ASSERT_TRUE(processEventsUntil([&] { return view->message() == failed; }));
    EXPECT_FALSE(view->reviewing());
    EXPECT_TRUE(button(QStringLiteral("sync.review.") + uuidString(id)).isEnabled());
    EXPECT_EQ(view->conflictSheet(), nullptr);
    // With no operation running there is no loading line, and the failure comes first.
    EXPECT_EQ(status().shownLines().value(0), failed);
    keepScreenshot(*view, QStringLiteral("sync-page-failure"));
}

TEST_F(SyncViewActionsTest, TheHistoryAndWritingEntriesAskForTheirSheets)
{
    // History has to be on, because its two entries are offered only then.
    ready({ SyncScope::library, SyncScope::history });
    open();
    QSignalSpy history(view.get(), &SyncView::historySelectionRequested);
    QSignalSpy writing(view.get(), &SyncView::writingChoiceRequested);
    button(QStringLiteral("sync.history.choose")).click();
    button(QStringLiteral("sync.archive.choose")).click();
    button(QStringLiteral("sync.writing.open")).click();
    ASSERT_EQ(history.count(), 2);
    // Both history entries send the same signal; its argument is false for the plain choice and
    // true for the archive.
    EXPECT_FALSE(history.at(0).first().toBool());
    EXPECT_TRUE(history.at(1).first().toBool());
    EXPECT_EQ(writing.count(), 1);
}

TEST_F(SyncViewActionsTest, TheHostBuildsAFreshPageForEachPresentation)
{
    ready();
    host = std::make_unique<SyncViewHost>(*model, SyncView::PrivacyEntryFactory {});
    host->show();
    QPointer<SyncView> first = host->view();
    // The new client counts as a new presentation, and the host must have swapped its page by the
    // time this call returns.
    model->useClient(client());
    EXPECT_NE(host->view(), first.data());
    EXPECT_TRUE(first->isHidden());
    // The old page is hidden at once but deleted later. Such deferred deletions wait for an event
    // loop to take them up, so they are carried out here by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // An empty factory leaves the privacy entry out; a given one is placed on the page.
    EXPECT_EQ(host->view()->findChild<QWidget*>(QStringLiteral("sync.privacy.open")), nullptr);
    // The page calls the factory while it is being built and passes itself or a part of itself as
    // the parent, which is why the entry can be found below the page afterwards.
    SyncView withEntry(*model, false, [](SyncModel&, QWidget* parent) {
        auto* entry = new QPushButton(QStringLiteral("Synced items & Recently Deleted"), parent);
        entry->setObjectName(QStringLiteral("sync.privacy.open"));
        return entry;
    });
    EXPECT_NE(withEntry.findChild<QWidget*>(QStringLiteral("sync.privacy.open")), nullptr);
}

// Leaving the page while its storage check runs resets the check; the page, already being
// taken down, hears nothing of that reset, whether it goes as the Account page's child or as
// a window of its own.
TEST_F(SyncViewTest, APageLeftWhileItsStorageCheckRunsGoesWithoutHearingTheReset)
{
    SyncDeviceState state = stateWith({ SyncScope::library });
    for (int n = 0; n < 3; ++n)
        state.replica.conflicts.emplace(numbered(n), putOf(numbered(n)));
    for (const bool child : { true, false }) {
        SCOPED_TRACE(child ? "a child of the page" : "a window");
        QWidget page;
        // In the first round the page belongs to a plain window and is deleted by hand before that
        // window goes out of scope; in the second the fixture owns it.
        SyncView* shown = child ? new SyncView(*model, false, {}, &page) : &open();
        if (child) {
            page.resize(640, 900);
            page.show();
            ASSERT_TRUE(processEventsUntil([&] { return !shown->reloadingPrivacy(); }));
        }
        // The conflicts give the page review rows, and the assertion below makes sure they are
        // there: a reset heard halfway through the destruction would then meet a page with
        // contents.
        showState(state);
        ASSERT_NE(shown->findChild<QPushButton*>(QStringLiteral("sync.review.") + uuidString(numbered(0))), nullptr);
        QCoro::Task<void> checking = heldCheck();
        ASSERT_EQ(model->storageState().kind, SyncStorageState::Kind::checking);
        if (child)
            delete shown;
        else
            view.reset();
        // The reset has already happened when the destructor returns, without a turn of the event
        // loop.
        EXPECT_EQ(model->storageState(), SyncStorageState::unchecked());
        // The answer is let through and awaited in each round, so no task of one round reaches
        // into the next. Lifting the hold afterwards gives the next round a server that answers.
        server.releaseAnswer(lastToken);
        finish(checking);
        server.holdAnswers(lastToken, false);
    }
}

// A deletion of `record` the server completed, stored in the client's sync state.
void plantCompletedDeletion(SyncClient& client, const QUuid& request, const QUuid& record)
{
    // Writes straight to the client's store, under the fence of its current lease. The model isn't
    // told, so the deletion can reach it only by a reload of the privacy state.
    test::waitFor(client.store()->update(client.lease()->fence(), {}, [&](SyncDeviceState& state) {
        state.replica.records.insert_or_assign(
            record, SyncRecord { record, SyncValue::Kind::vocabulary, 1, SyncRecord::Active { word(QStringLiteral("w")) } });
        SyncPrivacyDeletion deletion { request, record, SyncValue::Kind::vocabulary, 1, std::nullopt };
        // The receipt is what makes the deletion complete: the record stands at revision 1 and is
        // reported as purged at revision 2.
        deletion.receipt = SyncPrivacyReceipt {
            SyncModelFixture::account, record, SyncPrivacyReceipt::Status::purged, 2, std::nullopt };
        state.privacyDeletions.insert_or_assign(record, deletion);
    }));
}

TEST_F(SyncViewActionsTest, ShowingThePageAndEachNewPresentationReloadThePrivacyState)
{
    ready();
    // Planted after the client exists and before the page is shown, so that showing the page is
    // what picks it up. The list compared below is exact: the request is applied once.
    plantCompletedDeletion(*model->client(), numbered(1, 7), numbered(1, 8));
    open();
    EXPECT_EQ(fake.appliedPrivacy(), std::vector<QUuid> { numbered(1, 7) });
    EXPECT_TRUE(model->privacyApplied().contains(numbered(1, 7)));

    // A new presentation closes the open sheet, clears the page's own state and reloads.
    SyncConflictReview review = reviewFor(*model, SyncRecord::Active { word(QStringLiteral("A")) }, word(QStringLiteral("B")));
    fake.answers().recover.conflicts = { review.record.id };
    fake.answers().conflictReview = review;
    // A second pass is needed for the page to learn of the conflict, as it was not there when
    // ready() ran.
    test::waitFor(model->syncScopeNow(SyncScope::library));
    button(QStringLiteral("sync.review.") + uuidString(review.record.id)).click();
    ASSERT_TRUE(processEventsUntil([&] { return view->conflictSheet() != nullptr; }));
    QPointer<SyncConflictSheet> sheet = view->conflictSheet();
    // This client has a store of its own with a different deletion, so the request applied later
    // can be told from the first one.
    const std::shared_ptr<SyncClient> next = clientWith({ SyncScope::library });
    plantCompletedDeletion(*next, numbered(2, 7), numbered(2, 8));
    // Only entries added from here on count for the second reload; the search below starts at this
    // position.
    const std::size_t before = fake.appliedPrivacy().size();
    model->useClient(next);
    // Read straight after the change of client: the reload starts, and the page's message and
    // review are cleared, within that call.
    EXPECT_TRUE(view->reloadingPrivacy());
    EXPECT_FALSE(view->message().has_value());
    EXPECT_FALSE(view->reviewing());
    ASSERT_TRUE(processEventsUntil([&] { return !view->reloadingPrivacy(); }));
    // Whether the sheet is deleted or just closed is left open; it must not be visible.
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    const std::vector<QUuid>& applied = fake.appliedPrivacy();
    EXPECT_NE(std::find(applied.begin() + std::ptrdiff_t(before), applied.end(), numbered(2, 7)), applied.end());

    // Hidden, the page reloads nothing; shown again, it does.
    view->hide();
    // The client changes while the page is hidden, and no reload follows. Showing the page makes
    // up for it, so the hidden page can't come back with the former client's privacy state.
    model->useClient(client());
    EXPECT_FALSE(view->reloadingPrivacy());
    view->show();
    EXPECT_TRUE(view->reloadingPrivacy());
    // Waits for the reload to end, so that it isn't still running when the fixture is torn down.
    EXPECT_TRUE(processEventsUntil([&] { return !view->reloadingPrivacy(); }));
}

TEST_F(SyncViewActionsTest, PendingChangesAreShownOnThePage)
{
    SyncDeviceState state = stateWith({ SyncScope::library, SyncScope::history });
    for (int n = 0; n < 3; ++n)
        state.replica.pending.emplace(numbered(n), putOf(numbered(n)));
    open();
    showState(state);
    // The list is compared whole: no pass has been made in this test, so there must be no line
    // about a last one.
    EXPECT_EQ(status().shownLines(), QStringList { QStringLiteral("3 changes waiting to sync") });
    keepScreenshot(*view, QStringLiteral("sync-page-pending"));
}

} // namespace
