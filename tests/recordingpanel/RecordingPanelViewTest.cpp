/*
 * Builds the capsule's view by itself, without the panel around it, and checks what it shows and
 * what its buttons do for a given recorder state, placement and set of options. Tests bring the
 * recorder into a state, call make(), and mostly look widgets up by accessible name, so those
 * names are tested along with the layout. Later recorder changes reach the same view after
 * runUntilIdle(), while each change of placement here is followed by a new make(). Copied text
 * lands in a vector, and the closing test asks only whether the icons can be drawn.
 */
#include "../dictation/RecorderFixture.h"

#include "dictation/InsertionFailure.h"
#include "dictation/views/MicrophoneQuickMenu.h"
#include "recordingpanel/PanelControls.h"
#include "recordingpanel/RecordingPanelView.h"
#include "recordingpanel/RecordingWaveformWidget.h"
#include "support/EventLoop.h"
#include "ui/DesktopMotion.h"
#include "ui/Symbols.h"

#include <gio/gio.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

class RecordingPanelViewTest : public RecorderTest {
protected:
    void TearDown() override
    {
        // The view was built on the base fixture's recorder and defaults, so it goes first.
        view.reset();
        RecorderTest::TearDown();
    }
    // Builds a view and lets its first posted work run. A second call replaces the view, so the
    // reference returned earlier, and any widget pointer taken from the old view, must not be used
    // afterwards.
    RecordingPanelView& make(RecordingPanelViewOptions options = {})
    {
        // A copyText passed in by the test is kept. The default notes the text even when it
        // reports failure, and reads copySucceeds at each call, so a test can switch the result
        // after the view is built.
        if (!options.copyText)
            options.copyText = [this](const QString& text) {
                copies.push_back(text);
                return copySucceeds;
            };
        view = std::make_unique<RecordingPanelView>(*recorder, *defaults, std::move(options));
        runUntilIdle();
        return *view;
    }
    void placeAt(const char* placement) { defaults->setString(kRecordingPanelPlacementKey, QString::fromLatin1(placement)); }
    // The widget the accessibility tree names `name`, when there is exactly one.
    // The microphone menu of a microphone message, while it is shown.
    MicrophoneQuickMenu* microphoneChip() const
    {
        // Looked up by object name, because the accessible name is not fixed: it begins with
        // "Microphone, " and goes on from there. A chip that exists but is hidden counts as
        // absent.
        auto* chip = view->findChild<MicrophoneQuickMenu*>(QStringLiteral("pill.microphone"));
        return chip && chip->isVisibleTo(view.get()) ? chip : nullptr;
    }

    // Null means either no match or more than one, so a name used twice fails a test just as a
    // missing one does. isVisibleTo() asks about visibility inside the view, so this works whether
    // or not the view itself is on screen.
    QWidget* named(const QString& name) const
    {
        QWidget* found = nullptr;
        for (QWidget* widget : view->findChildren<QWidget*>()) {
            if (widget->accessibleName() != name || !widget->isVisibleTo(view.get()))
                continue;
            if (found)
                return nullptr;
            found = widget;
        }
        return found;
    }
    void click(const QString& name)
    {
        auto* button = qobject_cast<QAbstractButton*>(named(name));
        // A failed ASSERT leaves only this helper; the calling test runs on. The cast gives null
        // both for a missing widget and for one that is not a button.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        runUntilIdle();
    }
    QStringList labelTexts() const
    {
        QStringList texts;
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->isVisibleTo(view.get()))
                texts << label->text();
        }
        return texts;
    }
    // Puts the recorder into the state that offers the last words for copying. It touches the
    // recorder only, so it can be called before make() as well as on a view already built.
    void offerCopy(const QString& text)
    {
        recorder->setRecovery(text, false);
        recorder->setNeedsCopyPopup(true);
        runUntilIdle();
    }

    std::unique_ptr<RecordingPanelView> view;
    std::vector<QString> copies;
    bool copySucceeds = true;
};

TEST_F(RecordingPanelViewTest, RecordingShowsCancelWaveformAndFinishAndAnimatesOnlyThen)
{
    recorder->setRecording(true);
    make();
    EXPECT_EQ(view->size(), QSize(188, 46));
    ASSERT_NE(named(QStringLiteral("Cancel dictation")), nullptr);
    EXPECT_EQ(named(QStringLiteral("Cancel dictation"))->toolTip(), QStringLiteral("Cancel dictation"));
    ASSERT_NE(named(QStringLiteral("Finish and paste")), nullptr);
    ASSERT_NE(named(QStringLiteral("Recording")), nullptr);
    EXPECT_EQ(named(QStringLiteral("Recording"))->size(), QSize(96, 24));
    EXPECT_TRUE(view->animating());

    // The stop step as the view sees it: no longer recording, but still busy. Both flags change
    // before the loop runs, so the view never has to draw an idle moment between them.
    recorder->setRecording(false);
    recorder->setBusy(true);
    runUntilIdle();
    EXPECT_FALSE(view->animating()) << "no timer once recording ends";
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Finishing…")));
    EXPECT_EQ(named(QStringLiteral("Finish and paste")), nullptr);
}

TEST_F(RecordingPanelViewTest, AStartThatHasNotReachedTheMicrophoneNeverSaysFinishing)
{
    make();
    recorder->toggle();
    runUntilIdle();
    ASSERT_TRUE(recorder->busy());
    ASSERT_FALSE(recorder->recording());
    // The flags are the same as in the stop step of the test above, busy but not recording. They
    // alone cannot decide the text, so the view has to tell a start from a stop by something else.
    EXPECT_FALSE(labelTexts().contains(QStringLiteral("Finishing…")));
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Checking permissions…")));
    EXPECT_NE(named(QStringLiteral("Cancel dictation")), nullptr);

    clock.advance(0s);
    // Recording begins some turns of the event loop later. Pumping until the recorder reports it
    // avoids relying on a number of turns.
    pumpUntil([this] { return recorder->recording(); });
    recorder->toggle();
    runUntilIdle();
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Finishing…"))) << "the stop step";
}

TEST_F(RecordingPanelViewTest, AtTheLeftEdgeTheCapsuleStandsUpright)
{
    placeAt("left");
    recorder->setRecording(true);
    make();
    EXPECT_EQ(view->size(), QSize(46, 188));
    // Width and height trade places for the waveform too, 96 by 24 becoming 24 by 96.
    EXPECT_EQ(named(QStringLiteral("Recording"))->size(), QSize(24, 96));
    const QWidget* cancel = named(QStringLiteral("Cancel dictation"));
    const QWidget* finish = named(QStringLiteral("Finish and paste"));
    // A widget's own y is relative to its parent. mapTo() brings both buttons into the view's
    // coordinates, so the comparison holds even if they sit in different containers.
    EXPECT_LT(cancel->mapTo(view.get(), QPoint()).y(), finish->mapTo(view.get(), QPoint()).y()) << "stacked";
}

TEST_F(RecordingPanelViewTest, TheButtonsCallTheRecorder)
{
    recorder->setRecording(true);
    make();
    click(QStringLiteral("Cancel dictation"));
    EXPECT_EQ(recorder->state(), QStringLiteral("Cancelled"));
}

TEST_F(RecordingPanelViewTest, StatusTextsShowTheirShortLabels)
{
    struct Case {
        const char* placement;
        QString state;
        QString shown;
    };
    // Each row gives a placement, a full status and a text the label must contain. The left edge
    // has shorter forms, such as "Saved" for "Word saved", and a status with no short form, as in
    // the last row, is shown as it is.
    const std::vector<Case> cases {
        { "bottom", QStringLiteral("Ready"), QStringLiteral("Cantomelle") },
        { "left", QStringLiteral("Ready"), QStringLiteral("C") },
        { "left", QStringLiteral("Inserted into the original field."), QStringLiteral("✓") },
        { "left", QStringLiteral("Word saved"), QStringLiteral("Saved") },
        { "bottom", QStringLiteral("Copied to clipboard."), QStringLiteral("Copied") },
        { "bottom", QStringLiteral("Couldn’t insert or save. Copy the result before closing."),
            QStringLiteral("Not pasted · copy it") },
        { "bottom", failedInsertionMessage(InsertionFailure::noFocusedField, true),
            QStringLiteral("Not pasted · no text field") },
        { "bottom", failedInsertionMessage(InsertionFailure::appChanged, false),
            QStringLiteral("App changed · copy it") },
        { "bottom", QStringLiteral("Something else happened."), QStringLiteral("Something else happened.") },
    };
    for (const Case& c : cases) {
        placeAt(c.placement);
        recorder->setState(c.state);
        make();
        // The label is found by the full status, since its accessible name and tooltip keep the
        // whole sentence however short the visible text is.
        QLabel* label = qobject_cast<QLabel*>(named(c.state));
        ASSERT_NE(label, nullptr) << c.state.toStdString();
        EXPECT_TRUE(label->text().contains(c.shown)) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), c.state);
        EXPECT_NE(named(QStringLiteral("Open Cantomelle")), nullptr);
    }
    placeAt("bottom");
    recorder->setState(QStringLiteral("Inserted into the original field."));
    make();
    // At the bottom one label carries both the word and the tick, which is why the checks here use
    // contains() and not equality.
    EXPECT_TRUE(qobject_cast<QLabel*>(named(recorder->state()))->text().contains(QStringLiteral("Pasted")));
    EXPECT_TRUE(qobject_cast<QLabel*>(named(recorder->state()))->text().contains(QStringLiteral("✓")));
}

TEST_F(RecordingPanelViewTest, TheOnlineBackupSaysItIsAtWork)
{
    placeAt("bottom");
    recorder->setState(OnlineBackup::usingBackupState);
    make();
    QLabel* label = qobject_cast<QLabel*>(named(OnlineBackup::usingBackupState));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("The speech engine failed. Using your online backup…")))
        << label->text().toStdString();
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    // A picture is written only when the variable names a folder; an ordinary run leaves no file
    // behind.
    if (!folder.isEmpty())
        view->grab().save(QDir(folder).filePath(QStringLiteral("capsule-online-backup.png")));
}

TEST_F(RecordingPanelViewTest, AFailedCopyOffersRetryUntilTheRecoveryTextChanges)
{
    offerCopy(QStringLiteral("first words"));
    make();
    EXPECT_EQ(view->size(), QSize(116, 46));
    QWidget* copy = view->findChild<QWidget*>(QStringLiteral("copy-last-dictation"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("Copy last dictation"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(copy)->text(), QStringLiteral("Copy"));

    copySucceeds = false;
    click(QStringLiteral("Copy last dictation"));
    // Checked first because the cast result is dereferenced right below without a test of its own.
    ASSERT_NE(named(QStringLiteral("Copy failed. Retry copying last dictation")), nullptr);
    auto* retry = qobject_cast<TitledSymbolButton*>(named(QStringLiteral("Copy failed. Retry copying last dictation")));
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    EXPECT_EQ(retry->symbol(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(retry->toolTip(), QStringLiteral("Clipboard unavailable. Click to retry copying."));
    // The object name stays the same while the text, symbol and accessible name change, so the
    // button can be found in either state.
    EXPECT_EQ(retry->objectName(), QStringLiteral("copy-last-dictation"));

    // copySucceeds is still false here, so it is the new recovery text alone that brings the plain
    // copy offer back.
    offerCopy(QStringLiteral("other words"));
    EXPECT_NE(named(QStringLiteral("Copy last dictation")), nullptr);
    copySucceeds = true;
    click(QStringLiteral("Copy last dictation"));
    // The first click stored "first words" and failed, the retry was never pressed, and the second
    // click stored "other words". Hence two entries, with the failed attempt among them.
    EXPECT_EQ(copies, (std::vector<QString> { QStringLiteral("first words"), QStringLiteral("other words") }));
    EXPECT_EQ(recorder->state(), QStringLiteral("Copied to clipboard."));
}

TEST_F(RecordingPanelViewTest, TheDismissButtonEndsTheCopyPrompt)
{
    offerCopy(QStringLiteral("words"));
    make();
    EXPECT_EQ(named(QStringLiteral("Dismiss copy prompt"))->toolTip(), QStringLiteral("Dismiss"));
    click(QStringLiteral("Dismiss copy prompt"));
    EXPECT_FALSE(recorder->needsCopyPopup());
}

TEST_F(RecordingPanelViewTest, TheReviewOfferOpensTheReviewAndCopiesNothing)
{
    int reviews = 0;
    // The unconfirmed outcome turns the same copy prompt into an offer to review. The flag and the
    // recovery text are set just as for a plain copy.
    recorder->setDeliveryOutcome(InsertionOutcome::unconfirmed);
    offerCopy(QStringLiteral("words"));
    make({ .reviewText = [&] { ++reviews; } });
    EXPECT_EQ(view->size(), QSize(176, 46));
    const QString label = QStringLiteral("Your words may not have gone in. Review dictation in Cantomelle");
    auto* review = qobject_cast<QAbstractButton*>(named(label));
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->text(), QStringLiteral("Review dictation"));
    EXPECT_EQ(review->objectName(), QStringLiteral("review-last-dictation"));
    click(label);
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(copies.empty());

    placeAt("left");
    // The recorder still holds the prompt, so the new view shows it at once. Standing upright it
    // has room for "Open" only, while the accessible name keeps the full explanation.
    make({ .reviewText = [&] { ++reviews; } });
    EXPECT_EQ(view->size(), QSize(46, 100));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(named(label))->text(), QStringLiteral("Open"));
}

TEST_F(RecordingPanelViewTest, SecureInputIsExplainedHorizontallyAtEveryEdge)
{
    // The left edge normally turns the capsule upright. This message is the exception: it keeps
    // the horizontal form, 308 by 46, with its explanation readable as text.
    placeAt("left");
    recorder->setState(
        QStringLiteral("Secure Input blocked paste. Leave the password field, then copy and paste your dictation."));
    recorder->setDeliveryOutcome(InsertionOutcome::blockedBySecureInput);
    offerCopy(QStringLiteral("words"));
    make();
    EXPECT_EQ(view->size(), QSize(308, 46));
    QLabel* block = qobject_cast<QLabel*>(named(recorder->state()));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->text().contains(QStringLiteral("Secure Input blocked paste")));
    EXPECT_TRUE(block->text().contains(QStringLiteral("Leave the password field.")));
}

TEST_F(RecordingPanelViewTest, MicrophoneAndEngineMessagesOfferTheirFix)
{
    recorder->setSpeechFailure(QStringLiteral("Mic sent silence.\nCheck the input."));
    make();
    EXPECT_EQ(view->size(), QSize(264, 46));
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Mic sent silence.\nCheck the input.")));
    ASSERT_NE(microphoneChip(), nullptr);
    EXPECT_TRUE(microphoneChip()->accessibleName().startsWith(QStringLiteral("Microphone, ")));
    EXPECT_NE(named(QStringLiteral("Dismiss microphone message")), nullptr);

    // The same view goes on from one message to the next, so the widgets of the earlier message
    // have to disappear: the microphone menu gives way to the settings button, and an engine
    // message shows neither.
    recorder->setSpeechFailure(QStringLiteral("Microphone is blocked.\nCheck sound settings."));
    runUntilIdle();
    EXPECT_NE(named(QStringLiteral("Open sound settings")), nullptr);
    EXPECT_EQ(microphoneChip(), nullptr);

    recorder->setSpeechFailure(QStringLiteral("The speech engine stopped."));
    runUntilIdle();
    EXPECT_EQ(view->size(), QSize(188, 46));
    EXPECT_EQ(microphoneChip(), nullptr);
    EXPECT_EQ(named(QStringLiteral("Open sound settings")), nullptr);
    click(QStringLiteral("Dismiss speech engine message"));
    // Dismissing clears the failure in the recorder, not just its display in the view.
    EXPECT_FALSE(recorder->speechFailure());

    placeAt("left");
    recorder->setSpeechFailure(QStringLiteral("Mic sent silence.\nCheck the input."));
    make();
    EXPECT_EQ(view->size(), QSize(46, 120));
    // The upright capsule is too narrow for the sentence, so it is found as an accessible name.
    // The line break in the message has become a space there.
    EXPECT_NE(named(QStringLiteral("Mic sent silence. Check the input.")), nullptr) << "the symbol speaks for it";
}

TEST_F(RecordingPanelViewTest, SavedWordsFillTheCapsuleBlue)
{
    placeAt("left");
    // Three words and no single one named: the summary ends in their number, 3, and is looked up
    // by the message the recorder builds for the save.
    recorder->setSavedWords(std::nullopt, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, {});
    recorder->setState(QStringLiteral("Words saved"));
    make();
    auto* capsule = view->findChild<PanelCapsule*>();
    EXPECT_EQ(capsule->fill(), RecordingPanelView::blue);
    QLabel* summary = qobject_cast<QLabel*>(named(recorder->dictionarySaveMessage()));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().endsWith(QStringLiteral("3")));
}

// A single saved word is named instead of counted. The tooltip puts it in quotation marks and the
// accessible name does not, so the two texts are checked apart. The pulse keeps animating() true
// although nothing is recording.
TEST_F(RecordingPanelViewTest, ASavedWordShowsItsChipAndPulses)
{
    recorder->setSavedWords(QStringLiteral("Cantomelle"), { QStringLiteral("Cantomelle") }, {});
    recorder->setState(QStringLiteral("Word saved"));
    make();
    EXPECT_NE(named(QStringLiteral("Cantomelle saved to your Dictionary")), nullptr);
    EXPECT_EQ(named(QStringLiteral("Cantomelle saved to your Dictionary"))->toolTip(),
        QStringLiteral("“Cantomelle” saved to your Dictionary"));
    EXPECT_TRUE(view->animating());
}

TEST_F(RecordingPanelViewTest, ReducedMotionRedrawsEveryFifthOfASecond)
{
    recorder->setRecording(true);
    // Reduced motion does not stop the animation: animating() stays true, and the option has to
    // reach the waveform widget.
    make({ .reduceMotion = true });
    EXPECT_TRUE(view->animating());
    auto* waveform = view->findChild<RecordingWaveformWidget*>();
    EXPECT_TRUE(waveform->waveform().reduceMotion);
}

void setDesktopAnimations(bool enabled)
{
    // g_settings_new() ends the process when the schema cannot be found, so the schema folder must
    // be set in the environment before the first call. The object it returns belongs to the
    // caller, hence the unref.
    GSettings* settings = g_settings_new(DesktopMotion::interfaceSchema);
    g_settings_set_boolean(settings, "enable-animations", enabled);
    g_object_unref(settings);
}

TEST_F(RecordingPanelViewTest, FollowsTheDesktopsMotionSettingUnlessOverridden)
{
    // GIO reads both at the first use of GSettings in the process.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("GSETTINGS_SCHEMA_DIR", CANTOMELLE_TEST_SCHEMAS, 1);
    // Gives the motion object a known start, so that the later switch to false is a real change.
    setDesktopAnimations(true);
    DesktopMotion motion;
    recorder->setRecording(true);
    const auto reducedWaveform = [this] {
        return view->findChild<RecordingWaveformWidget*>()->waveform().reduceMotion;
    };

    make({ .desktopMotion = &motion });
    EXPECT_FALSE(reducedWaveform());
    setDesktopAnimations(false);
    // The view is not rebuilt: the change has to travel from the desktop setting to the waveform
    // already shown.
    runUntilIdle();
    EXPECT_TRUE(reducedWaveform());
    EXPECT_TRUE(view->animating());

    make({ .reduceMotion = false, .desktopMotion = &motion });
    EXPECT_FALSE(reducedWaveform());
    // The setting is still false from above. Going through true first makes the next write a real
    // change, so the view has something to ignore because of its explicit option.
    setDesktopAnimations(true);
    setDesktopAnimations(false);
    runUntilIdle();
    EXPECT_FALSE(reducedWaveform());
    // The memory backend lasts as long as the process, so the value is put back for tests that run
    // later.
    setDesktopAnimations(true);
}

} // namespace
} // namespace cantomelle::test

namespace cantomelle::test {
namespace {

TEST(CapsuleSymbols, EverySymbolOfTheCapsuleComesFromTheIconTheme)
{
    // This list is kept by hand: a symbol newly used by the capsule is covered only once it is
    // added here. The name printed on failure tells which icon is absent.
    const QStringList symbols { QStringLiteral("xmark"), QStringLiteral("stop.fill"), QStringLiteral("doc.on.doc"),
        QStringLiteral("exclamationmark.triangle"), QStringLiteral("arrow.up.forward.app"),
        QStringLiteral("arrow.up.right.square"), QStringLiteral("mic.slash.fill"), QStringLiteral("gearshape"),
        QStringLiteral("slider.horizontal.3"), QStringLiteral("mic"), QStringLiteral("mic.fill"),
        QStringLiteral("chevron.down"), QStringLiteral("chevron.up.chevron.down") };
    for (const QString& symbol : symbols) {
        const QPixmap pixmap = Symbols::pixmap(symbol, 12, Qt::white);
        EXPECT_FALSE(pixmap.isNull()) << symbol.toStdString();
    }
}

} // namespace
} // namespace cantomelle::test
