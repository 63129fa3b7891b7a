#pragma once

#include "personalize/CorrectionSnapshot.h"
#include "personalize/CorrectionWindow.h"
#include "personalize/CorrectionWorthLearning.h"
#include "personalize/SpellingCorrection.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

// What one watch of a destination field is given.
struct CorrectionWatch {
    // What the field should hold around the dictated text, when known at insertion.
    std::optional<CorrectionWindow> window;
    // Without a window: finds it in a read of the field.
    std::function<std::optional<CorrectionWindow>(const QString& text, AccessibilityRange selection)> makeWindow;
    // Run once when `makeWindow` found the dictated text in the field.
    std::function<void()> confirmInsertion;
    // One read of the field, or none; none at once when `token` is cancelled meanwhile.
    std::function<QCoro::Task<std::optional<CorrectionSnapshot>>(CancelToken token)> read;
    // The watched dictation is still current and learning still allowed.
    std::function<bool()> isCurrent;
    std::function<QCoro::Task<void>(SpellingCorrection correction)> save;
    Seconds limit { 60 };
    // The pause before each read.
    Seconds interval { 0.4 };
    // Run when the watch ends normally.
    std::function<void()> finish;
};

// Watches the one field a dictation was typed into, for a limited time, and saves the
// spellings the user corrects there: a corrected word counts once the caret has left it and
// it stood unchanged for a second, or when the field is emptied or stops being readable.
// Main thread only; one watch at a time.
class CorrectionLearner {
public:
    static constexpr Seconds windowSearchLimit { 2.0 };
    static constexpr Seconds windowSearchStep { 0.25 };
    static constexpr Seconds stableFor { 1.0 };

    // `misspelled` is the spell checker's answer for a word.
    explicit CorrectionLearner(MisspelledLookup misspelled);

    // Cancels the running watch and starts this one on the next turn of the event loop.
    void watch(CorrectionWatch watch);
    // Cancels the running watch; it ends at its next check without `finish`.
    void cancel() { m_work.reset(); }
    bool watching() const { return m_work.isActive(); }

    // The corrections when the caret lies outside every one of them; none when it is inside
    // a corrected word or at either edge of it.
    static std::vector<SpellingCorrection> correctionsClearOfCaret(
        const std::vector<SpellingCorrection>& corrections, qint64 caret);

private:
    class Run;
    static QCoro::Task<void> runWatch(CorrectionWatch watch, MisspelledLookup misspelled, CancelToken token);

    TaskHandle<void> m_work;
    MisspelledLookup m_misspelled;
};

} // namespace cantomelle
