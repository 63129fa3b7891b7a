/*
 * Builds the set of callbacks through which the recorder reaches settings, insertion, target
 * capture and style rules. The writing preference is held in one shared state: it is seeded when
 * the closures are built, refreshed by each full read, and answered from memory by the style and
 * take-back closures. The coroutine helpers take targets, text and tokens by value, because they
 * may still run after the closure's own arguments are gone.
 */
#include "dictation/RecorderStandardClosures.h"

#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "personalize/LiveCorrectionBoxAccess.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

namespace {

// Without a target the text comes back unchanged as notAttempted, so the caller still has it to
// offer.
QCoro::Task<InsertionResult> insertInto(
    TextInsertion& insertion, QString text, std::optional<Target> target, JoiningSpace spacing, CancelToken token)
{
    if (!target) {
        const InsertionResult nothing{InsertionOutcome::notAttempted, text};
        co_return nothing;
    }
    QCoro::Task<InsertionResult> inserting
        = insertion.insertTextIntoTarget(std::move(text), std::move(*target), std::move(token), spacing);
    co_return co_await inserting;
}

// The target lives in the coroutine's frame, which keeps its element valid while the snapshot is
// read.
QCoro::Task<std::optional<CorrectionSnapshot>> readCorrectionField(
    InsertionPlatform& platform, Target target, CancelToken token)
{
    co_return co_await readLiveCorrectionSnapshot(
        platform.accessibility, platform.workspace, platform.secureInput, target.pid, target.element, std::move(token));
}

// A store that throws while being opened or seeded yields the fallback, so the closures can be
// built even then.
WritingPreferenceState seedState(const UserDefaults& defaults, const WritingPreferenceLocation& location)
{
    try {
        return WritingPreferenceStore::standard(defaults, location).seed();
    } catch (const std::exception&) {
        return WritingPreferenceState::fallback();
    }
}

// Updates the shared state before returning, so the next question about style already sees this
// read. The shared pointer is held by value and outlasts the closures if the read does.
QCoro::Task<WritingPreferenceState> readPreference(
    const UserDefaults& defaults, WritingPreferenceLocation location, std::shared_ptr<WritingPreferenceState> last)
{
    WritingPreferenceState state = co_await WritingPreferenceStore::readCurrentState(defaults, std::move(location));
    *last = state;
    co_return state;
}

} // namespace

RecorderClosures standardRecorderClosures(UserDefaults& defaults, TargetCapture& targetCapture,
    TextInsertion& insertion, const StyleRuleCatalog& styleRules, SpeechRecognizerFactory makeRecognizer,
    WritingPreferenceLocation location)
{
    // The style and take-backs asked between dictations answer the preference read last, so
    // no read takes the lock on the main thread.
    auto last = std::make_shared<WritingPreferenceState>(seedState(defaults, location));
    // Copies the state at each call, not once: if the seed said one style and a later snapshot
    // read another, the next cleanupStyle call answers with the later one.
    const auto preference = [last] { return *last; };

    RecorderClosures closures;
    closures.insert = [&insertion](QString text, std::optional<Target> target, JoiningSpace spacing,
                          CancelToken token) {
        return insertInto(insertion, std::move(text), std::move(target), spacing, std::move(token));
    };
    // Asks the settings on each call; start keeps the answer as the capture's locale, so a change
    // takes effect with the next dictation.
    closures.language = [&defaults] {
        return defaults.string(SpeechLanguageDefaults::key).valueOr(SpeechLanguageDefaults::fallback);
    };
    closures.cleanupStyle = [preference] { return preference().style; };
    closures.captureTarget = [&targetCapture](QUuid captureID, std::function<void()> onSecureField) {
        return targetCapture.captureInsertionTarget(captureID, true, std::move(onSecureField));
    };
    closures.readFocusedField = [&targetCapture] { return targetCapture.currentFocusedField(); };
    // Binds a reference to the platform, not a copy, so the platform has to live as long as this
    // closure.
    closures.readCorrection = [&platform = targetCapture.platform()](Target target, CancelToken token) {
        return readCorrectionField(platform, std::move(target), std::move(token));
    };
    // The location is copied into the closure, since the parameter ends with this function, and
    // copied again for each read.
    closures.writingPreferenceSnapshot = [&defaults, location, last] { return readPreference(defaults, location, last); };
    closures.takeBacksSetting = [preference] { return preference().takeBacksLeftOut(); };
    closures.appStyleOverrides = [&defaults] { return loadAppStyleOverrides(defaults); };
    closures.resolveAutomaticRoute = [&styleRules](const AppStyleOverrides& styles, const CleanupContext& context) {
        return resolveAutomaticRoute(styleRules, styles, context);
    };
    closures.makeRecognizer = std::move(makeRecognizer);
    return closures;
}

} // namespace cantomelle
