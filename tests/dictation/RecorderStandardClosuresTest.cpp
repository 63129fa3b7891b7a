/*
 * Checks the closures that standardRecorderClosures hands the recorder, running them against
 * preference storage in a temporary folder and a faked desktop with one application in front. The
 * tests change the settings, the preference file or the focused field around the calls, to see
 * what the closures then answer and what they leave untouched. Closures that return tasks are
 * driven to their end with waitFor, or started with awaitInto where the test must act while one is
 * pending.
 */
#include "dictation/RecorderStandardClosures.h"
#include "dictation/DeliveryReceipt.h"
#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "runtime/FileDescriptor.h"
#include "runtime/MainThread.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/FakeAccessibility.h"
#include "support/FakeDesktop.h"
#include "support/FakeStyleRules.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>

using namespace std::chrono_literals;

namespace cantomelle::test {
namespace {

constexpr qint64 kEditorPid = 200;
const QString kSlack = QStringLiteral("com.tinyspeck.slackmacgap");

// The members are initialised in the order they are declared, and the later ones are built from
// the earlier: platform from the fakes, capture from platform, insertion from capture and
// clipboardRestore. Keep that order when adding one.
class RecorderStandardClosuresTest : public ManualClockTest {
protected:
    RecorderStandardClosuresTest()
    {
        styleRules.entries.push_back(
            { StyleRule { kSlack, CleanupStyle::message, std::nullopt, false }, { kSlack }, {} });
        workspace.frontmost = RunningApplication { kEditorPid, kSlack, false, 0 };
        workspace.running[kEditorPid] = *workspace.frontmost;
        accessibility.focus(kEditorPid, field);
    }

    // Opens the preference with the same folder and identifier as closures(), so what a test
    // writes here is what the closures read.
    WritingPreferenceStore store()
    {
        return WritingPreferenceStore::standard(*defaults, { folder.path(), QStringLiteral("org.cantomelle.test") });
    }

    RecorderClosures closures()
    {
        return standardRecorderClosures(*defaults, capture, insertion, styleRules, nullptr,
            WritingPreferenceLocation { folder.path(), QStringLiteral("org.cantomelle.test") });
    }

    TemporaryFolder folder;
    TemporaryUserDefaults defaults;
    FakeAccessibilityClient accessibility;
    FakeWorkspace workspace;
    FakeSecureInput secureInput;
    FakeClipboard clipboard;
    FakeSyntheticKeyboard keyboard;
    FakeStyleRules styleRules;
    DeliveryReceipt receipt { [] { return 0.0; } };
    // Diagnostics pass each event on to the receipt with its identifier, which lets the receipt
    // leave out the events of other dictations.
    InputDiagnostics diagnostics { false, [this](int code, const QUuid& id) { receipt.recordEvent(code, id); } };
    InsertionPlatform platform { accessibility, workspace, secureInput, clipboard, keyboard, styleRules, diagnostics };
    TargetCapture capture { platform };
    PendingClipboardRestore clipboardRestore;
    TextInsertion insertion { capture, clipboardRestore };
    std::shared_ptr<FakeElement> field = FakeElement::textField(QStringLiteral("Hello "));
};

TEST_F(RecorderStandardClosuresTest, TheLanguageIsTheStoredSpeechLocaleOrEnglishUS)
{
    auto standard = closures();
    EXPECT_EQ(standard.language(), QStringLiteral("en-US"));
    defaults->setString(QStringLiteral("speechLocale"), QStringLiteral("de-DE"));
    EXPECT_EQ(standard.language(), QStringLiteral("de-DE"));
    // A value of the wrong type counts as unset: the number 7 is not turned into a locale, and the
    // answer goes back to en-US.
    defaults->setInteger(QStringLiteral("speechLocale"), 7);
    EXPECT_EQ(standard.language(), QStringLiteral("en-US"));
}

TEST_F(RecorderStandardClosuresTest, TheWritingPreferenceIsReadAtEverySnapshotAndAnsweredBetweenThem)
{
    auto standard = closures();
    const WritingPreferenceState first = test::waitFor(standard.writingPreferenceSnapshot());
    EXPECT_EQ(standard.cleanupStyle(), first.style);
    EXPECT_TRUE(standard.takeBacksSetting()) << "unset reads as on";

    // The plain getters answer from the snapshot read last, so the new values are looked for only
    // after another snapshot has been taken.
    store().transact(false, [](WritingPreferenceState& state) {
        state.style = CleanupStyle::email;
        state.leaveOutTakeBacks = false;
    });
    EXPECT_EQ(test::waitFor(standard.writingPreferenceSnapshot()).style, CleanupStyle::email);
    EXPECT_EQ(standard.cleanupStyle(), CleanupStyle::email) << "the preference read last";
    EXPECT_FALSE(standard.takeBacksSetting());
}

TEST_F(RecorderStandardClosuresTest, AWriterHoldingTheLockNeverHoldsUpTheMainLoop)
{
    auto standard = closures();
    store().transact(false, [](WritingPreferenceState& state) { state.style = CleanupStyle::email; });
    const QString lock = WritingPreferenceStore::folderURL(folder.path(), QStringLiteral("org.cantomelle.test"))
        + QStringLiteral("/writing.lock");
    // The open does not create the file, so the lock must already be there after the transact
    // above. The separate descriptor plays the part of another writer.
    FileDescriptor other(::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(lockExclusively(other.get(), 0ms));
    std::optional<ExclusiveLock> held;
    held.emplace(other.get());
    std::optional<WritingPreferenceState> read;
    auto task = awaitInto(standard.writingPreferenceSnapshot(), read);
    bool turned = false;
    // Posted after the snapshot was started; once it has run, the main loop has turned with the
    // lock still held. Had the snapshot waited for the lock on this thread, the loop would not
    // have got here.
    postToMain([&turned] { turned = true; });
    while (!turned)
        QCoreApplication::processEvents();
    EXPECT_FALSE(read) << "the lock is waited for on a worker while the loop turns";
    held.reset();
    test::waitFor(task);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->style, CleanupStyle::email) << "read once the lock was free, not the fallback of a refusal";
}

TEST_F(RecorderStandardClosuresTest, PerApplicationStylesResolveTheAutomaticRoute)
{
    saveAppStyleOverride(CleanupStyle::social, kSlack, *defaults);
    auto standard = closures();
    const AppStyleOverrides styles = standard.appStyleOverrides();
    EXPECT_EQ(styles.at(kSlack), CleanupStyle::social);
    EXPECT_EQ(
        standard.resolveAutomaticRoute(styles, CleanupContext::app(kSlack, false)).style, CleanupStyle::social);
    // With no overrides passed in, the same context falls through to the rule the fixture set up,
    // so social gives way to message.
    EXPECT_EQ(standard.resolveAutomaticRoute({}, CleanupContext::app(kSlack, false)).style, CleanupStyle::message);
}

TEST_F(RecorderStandardClosuresTest, TheTargetAndTheFocusedFieldComeFromTheFrontmostApplication)
{
    auto standard = closures();
    const QUuid id = QUuid::createUuid();
    bool secure = false;
    const auto target = test::waitFor(standard.captureTarget(id, [&] { secure = true; }));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pid, kEditorPid);
    EXPECT_EQ(target->captureID, id);
    EXPECT_EQ(target->value, QStringLiteral("Hello "));
    EXPECT_EQ(target->cleanupContext, CleanupContext::app(kSlack, true));
    EXPECT_FALSE(secure);
    const auto focused = test::waitFor(standard.readFocusedField());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->pid, kEditorPid);

    // The same field becomes a secure one: the capture gives no target and calls back instead. The
    // flag was still false after the first capture, so only this call can have set it.
    field->set(AccessibilityAttribute::subrole, QStringLiteral("AXSecureTextField"));
    EXPECT_FALSE(test::waitFor(standard.captureTarget(id, [&] { secure = true; })));
    EXPECT_TRUE(secure);
}

TEST_F(RecorderStandardClosuresTest, TheCaptureReportsItsEventsToTheDictationsReceipt)
{
    auto standard = closures();
    const QUuid id = QUuid::createUuid();
    receipt.begin(id);
    ASSERT_TRUE(test::waitFor(standard.captureTarget(id, [] {})));
    // A capture under another identifier while the first dictation is active; its events must not
    // turn up in the receipt, which is why a single entry is expected.
    test::waitFor(standard.captureTarget(QUuid::createUuid(), [] {}));
    const auto json = receipt.serialized(id, InsertionOutcome::notAttempted, true, nullptr);
    EXPECT_EQ((*json)["events"], Json { "captured" }) << "only the events of its own dictation";
}

TEST_F(RecorderStandardClosuresTest, WithoutATargetNothingIsInserted)
{
    auto standard = closures();
    // The words come back in the result although they were not inserted, so the caller still has
    // them, and the field keeps its text.
    auto inserting = standard.insert(QStringLiteral("words"), std::nullopt, JoiningSpace::whenJoined, CancelToken());
    const InsertionResult result = test::waitFor(inserting);
    EXPECT_EQ(result.outcome, InsertionOutcome::notAttempted);
    EXPECT_EQ(result.typed, QStringLiteral("words"));
    EXPECT_EQ(field->text(), QStringLiteral("Hello "));
}

} // namespace
} // namespace cantomelle::test
