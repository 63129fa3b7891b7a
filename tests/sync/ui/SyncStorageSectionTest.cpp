/*
 * Drives the storage section against the fixture's model and server, and reads back what a user
 * would see. The fixture class owns the section: open() builds it on the model, pressCheck()
 * clicks its button and waits for the model to settle, and stateArea() tells which state widget is
 * there. The parameterized suites reuse these helpers for the figures shown and for answers that
 * are refused. A test must give the model a client before pressing, because the button is disabled
 * while signed out and pressCheck() insists on an enabled one.
 */
#include "runtime/ReferenceDate.h"
#include "sync/SyncModelFixture.h"
#include "sync/ui/SyncStorageSection.h"
#include "sync/ui/SyncUsageRow.h"
#include "support/Warnings.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kUnchecked = QStringLiteral("sync.storage.unchecked");
const QString kChecking = QStringLiteral("sync.storage.checking");
const QString kError = QStringLiteral("sync.storage.error");
const QString kResult = QStringLiteral("sync.storage.result");
// Expected when there is no usable session, signed out or expired. The text below it belongs to a
// check made with a good session whose answer was refused.
const QString kReconnect = QStringLiteral("Reconnect your account, then check storage again.");
const QString kTryAgain = QStringLiteral("Storage couldn’t be checked. Try again when you’re connected.");

class SyncStorageSectionTest : public SyncModelFixture {
protected:
    // The section was built on a reference to the model, so it goes before the base class takes
    // anything down.
    void TearDown() override
    {
        section.reset();
        SyncModelFixture::TearDown();
    }

    // Replaces a section that is already open. The new one is built before the assignment destroys
    // the old, so for a moment both are attached to the same model.
    SyncStorageSection& open(int width = 520)
    {
        section = std::make_unique<SyncStorageSection>(*model);
        section->resize(width, 600);
        section->show();
        return *section;
    }

    QPushButton& button() const { return *section->findChild<QPushButton*>(QStringLiteral("sync.storage.check")); }

    // The one state area shown, by its identifier, and what it reads.
    std::pair<QString, QString> stateArea() const
    {
        // Relies on the section keeping a single one of the four. findChild ignores visibility, so
        // a widget that lingered after a change would be found first and hide the later names.
        for (const QString& name : { kUnchecked, kChecking, kError, kResult }) {
            QWidget* area = section->findChild<QWidget*>(name);
            if (!area)
                continue;
            // The text comes from the area itself if it is a label, else from a child label named
            // "text", else from the accessible name.
            if (auto* label = qobject_cast<QLabel*>(area))
                return { name, label->text() };
            if (auto* text = area->findChild<QLabel*>(QStringLiteral("text")))
                return { name, text->text() };
            return { name, area->accessibleName() };
        }
        // A pair of empty strings equals none of the expected pairs, so a section without a state
        // area fails the comparison.
        return {};
    }

    // The ASSERT returns from this helper alone; the calling test goes on after a disabled button,
    // with the failure recorded.
    void pressCheck()
    {
        ASSERT_TRUE(button().isEnabled());
        int changes = 0;
        // Counting starts before the click. When an earlier result still stands, the other two
        // conditions of the wait can hold at once, and the count keeps the wait from ending on
        // that old state.
        const QMetaObject::Connection counting
            = QObject::connect(model.get(), &SyncModel::changed, [&changes] { ++changes; });
        button().click();
        EXPECT_TRUE(processEventsUntil([&] {
            return changes > 0 && !model->storageCheckRunning()
                && model->storageState().kind != SyncStorageState::Kind::checking;
        }));
        // The lambda refers to a local variable and the connection has no receiver to end it, so
        // it must be cut before this method returns.
        QObject::disconnect(counting);
    }

    // Qt prints this on platforms whose plugin takes no size hints, when a widget is shown as a
    // window of its own.
    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    std::unique_ptr<SyncStorageSection> section;
};

// One section goes through all the states without being reopened, so this also proves that it
// follows the model's changes.
TEST_F(SyncStorageSectionTest, ShowsEachStateWithItsTextIdentifierAndButton)
{
    open();
    EXPECT_EQ(section->findChild<QLabel*>(QStringLiteral("sync.storage.title"))->text(), QStringLiteral("Account storage"));
    EXPECT_EQ(stateArea(), std::pair(kUnchecked, QStringLiteral("Sign in to check your account storage.")));
    EXPECT_FALSE(button().isEnabled()) << "signed out";
    EXPECT_EQ(button().text(), QStringLiteral("Check storage"));

    model->useClient(client());
    EXPECT_EQ(stateArea(), std::pair(kUnchecked, QStringLiteral("Storage hasn’t been checked.")));
    EXPECT_TRUE(button().isEnabled());

    // The server withholds the answer so that the checking state can be read. The answer has to be
    // released before finish() waits for the task, or the wait has nothing to end it.
    QCoro::Task<void> checking = heldCheck();
    EXPECT_EQ(stateArea(), std::pair(kChecking, QStringLiteral("Checking account storage…")));
    EXPECT_EQ(button().text(), QStringLiteral("Checking…"));
    EXPECT_FALSE(button().isEnabled());
    server.releaseAnswer(lastToken);
    finish(checking);
    EXPECT_EQ(stateArea().first, kResult);
    EXPECT_EQ(button().text(), QStringLiteral("Check storage"));
    EXPECT_TRUE(button().isEnabled()) << "a new check may start from a result";

    model->useClient(nullptr);
    // With the button disabled, the check is started on the model itself. The error is read
    // without a turn of the event loop, so the model must refuse before the task first suspends.
    QCoro::Task<void> signedOut = model->checkStorage();
    EXPECT_EQ(stateArea(), std::pair(kError, kReconnect));
    EXPECT_FALSE(button().isEnabled());
}

// The figures the server reports and the texts they must give. The texts are decoded as UTF-8, so
// the no-break space in a size is compared exactly.
struct CountCase {
    qint64 active;
    qint64 activeBytes;
    qint64 deleted;
    qint64 deletedBytes;
    const char* activeText;
    const char* activeSize;
    const char* deletedText;
    const char* deletedSize;
};

class SyncStorageCounts : public SyncStorageSectionTest, public ::testing::WithParamInterface<CountCase> { };

TEST_P(SyncStorageCounts, ReadAsItemsAndDecimalSizes)
{
    const CountCase& c = GetParam();
    answerStorage(storageBody(c.active, c.activeBytes, c.deleted, c.deletedBytes));
    model->useClient(client());
    open();
    pressCheck();
    auto* active = section->findChild<SyncUsageRow*>(QStringLiteral("sync.storage.active"));
    auto* deleted = section->findChild<SyncUsageRow*>(QStringLiteral("sync.storage.deleted"));
    ASSERT_TRUE(active && deleted);
    EXPECT_EQ(active->findChild<QLabel*>(QStringLiteral("count"))->text(), QString::fromUtf8(c.activeText));
    EXPECT_EQ(active->findChild<QLabel*>(QStringLiteral("size"))->text(), QString::fromUtf8(c.activeSize));
    EXPECT_EQ(deleted->findChild<QLabel*>(QStringLiteral("count"))->text(), QString::fromUtf8(c.deletedText));
    EXPECT_EQ(deleted->findChild<QLabel*>(QStringLiteral("size"))->text(), QString::fromUtf8(c.deletedSize));
    // The size is read out before the count, as in "Synced content, 5 bytes, 1 item", although the
    // count is listed first in the case.
    EXPECT_EQ(active->accessibleName(),
        QStringLiteral("Synced content, ") + QString::fromUtf8(c.activeSize) + QStringLiteral(", ")
            + QString::fromUtf8(c.activeText));
    // The time comes from the fixture's clock, not the computer's, so the text can be compared
    // whole.
    EXPECT_EQ(section->findChild<QLabel*>(QStringLiteral("sync.storage.checkedAt"))->text(),
        QStringLiteral("Checked ") + ReferenceDate::format(clock.date(), QStringLiteral("yMMMdjmm")));
}

// Sizes step by 1000: 1,200 bytes read as 1.2 kB, where steps of 1024 would give about 1.17.
// Counts are grouped, and 1 takes the singular while 0 takes the plural.
INSTANTIATE_TEST_SUITE_P(SyncStorageSection, SyncStorageCounts,
    ::testing::Values(CountCase { 1, 5, 0, 0, "1 item", "5 bytes", "0 items", "0 bytes" },
        CountCase { 1234, 1200, 2, 2'500'000, "1,234 items", "1.2\u00a0kB", "2 items", "2.5\u00a0MB" }));

// Each case spoils the answer in one way, through the hostility or through the body. An empty body
// leaves the server's own answer in place.
struct RefusedCase {
    const char* name;
    SyncHostility hostility;
    std::string body;
};

class SyncStorageRefused : public SyncStorageSectionTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(SyncStorageRefused, AsksToTryAgainWhenConnected)
{
    model->useClient(client());
    server.setHostility(GetParam().hostility);
    if (!GetParam().body.empty())
        answerStorage(GetParam().body);
    open();
    pressCheck();
    EXPECT_EQ(stateArea(), std::pair(kError, kTryAgain));
    EXPECT_TRUE(button().isEnabled());
}

// The last argument turns the case's name into the test's suffix, which gtest requires to be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(SyncStorageSection, SyncStorageRefused,
    ::testing::Values(RefusedCase { "twelfthKey", { SyncHostility::Kind::extraKey } },
        RefusedCase { "negativeCounter", {}, SyncModelFixture::storageBody(-3, 0) },
        RefusedCase { "otherAccount", { SyncHostility::Kind::otherAccount } },
        RefusedCase { "otherMeasurement", {}, SyncModelFixture::storageBody(1, 1, 0, 0, "json_utf16_v1") },
        RefusedCase { "redirect", { SyncHostility::Kind::status, 302, {}, 0, false, "http://127.0.0.1:9/landed" } },
        RefusedCase { "serverError", { SyncHostility::Kind::status, 500 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncStorageSectionTest, ASessionPastItsExpiryOnThisDeviceAsksToReconnectAndSendsNothing)
{
    model->useClient(client(account, clock.date() + 30));
    // One past the expiry given above. The button is still enabled, as pressCheck() asserts; the
    // check itself then finds the session over, before any request is sent.
    clock.setDate(clock.date() + 31);
    open();
    pressCheck();
    EXPECT_EQ(stateArea(), std::pair(kError, kReconnect));
    EXPECT_EQ(server.syncRequests(), 0);
}

TEST_F(SyncStorageSectionTest, LeavingDuringACheckResetsItAndAResultOutlivesLeaving)
{
    model->useClient(client());
    open();
    QCoro::Task<void> checking = heldCheck();
    // Hiding resets the running check at once. The answer released afterwards belongs to the
    // abandoned check and must not bring a result, so the section still reads as unchecked when
    // shown again.
    section->hide();
    EXPECT_EQ(model->storageState(), SyncStorageState::unchecked());
    server.releaseAnswer(lastToken);
    finish(checking);
    section->show();
    EXPECT_EQ(stateArea(), std::pair(kUnchecked, QStringLiteral("Storage hasn’t been checked.")));

    // Answers for this token are still being held; unless that is lifted, the next check would not
    // finish.
    server.holdAnswers(lastToken, false);
    pressCheck();
    // Destroying the section leaves a finished result in the model, and the new section shows it
    // without another check.
    section.reset();
    EXPECT_EQ(model->storageState().kind, SyncStorageState::Kind::ready);
    open();
    EXPECT_EQ(stateArea().first, kResult);
}

TEST_F(SyncStorageSectionTest, EachSizeStandsBesideItsTitleWhileBothFitAndUnderItOnceNot)
{
    model->useClient(client());
    // 280 still holds "Deleted content", 20 points and "0 bytes" on one line; 130 does not.
    for (const auto& [width, beside] : { std::pair(760, true), std::pair(280, true), std::pair(130, false) }) {
        open(width);
        pressCheck();
        // The rows are laid out on the turn after the result arrived.
        ASSERT_TRUE(processEventsUntil([&] {
            auto* row = section->findChild<SyncUsageRow*>(QStringLiteral("sync.storage.active"));
            // The width is compared too, so a section that refuses to shrink to 130 fails here and
            // isn't measured at another width.
            return section->width() == width && row && row->width() == section->contentsRect().width();
        }));
        for (const QString& name : { QStringLiteral("sync.storage.active"), QStringLiteral("sync.storage.deleted") }) {
            auto* row = section->findChild<SyncUsageRow*>(name);
            ASSERT_TRUE(row);
            const QLabel* size = row->findChild<QLabel*>(QStringLiteral("size"));
            // QRect::right() is the last pixel inside the rectangle, so a label flush with the
            // edge of a row 200 wide has its right at 199.
            EXPECT_EQ(row->sideBySide(), beside) << width;
            if (beside)
                EXPECT_EQ(size->geometry().right(), row->width() - 1) << "at the trailing edge";
            else
                EXPECT_GT(size->geometry().top(), 0) << "under the title";
            EXPECT_EQ(size->width(), size->sizeHint().width()) << "never cut";
        }
    }
}

} // namespace
