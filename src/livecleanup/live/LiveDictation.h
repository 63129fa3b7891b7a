#pragma once

#include "cleanup/CleanupOutcome.h"
#include "cleanup/CleanupStyle.h"
#include "cleanup/OnDeviceCleaner.h"
#include "cleanup/SpokenTakeBack.h"
#include "dictation/SpeculationGate.h"
#include "dictation/SpeculativeResult.h"
#include "cleanup/RecordingWritingContext.h"
#include "livecleanup/editor/RecordingEditingRoute.h"
#include "store/DictionaryPass.h"
#include "store/WordEntry.h"

#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

// A cleanup that replaces the on-device cleaner, when one is injected (text, style, locale).
using CleanupOverride = std::function<QCoro::Task<CleanupOutcome>(QString text, CleanupStyle style, QString locale)>;

// The dictation in progress as the cleanup while speaking reads it: the recorder's side.
// Every member is read and written on the main thread.
class LiveDictation {
public:
    virtual ~LiveDictation() = default;

    virtual bool recording() const = 0;
    virtual QUuid generation() const = 0;
    virtual std::optional<QUuid> captureID() const = 0;
    // BCP 47.
    virtual QString captureLocale() const = 0;
    virtual CleanupStyle captureCleanupStyle() const = 0;
    // The take-back setting for the capture language; none when take-backs are off.
    virtual std::optional<SpokenTakeBack::Context> cleanupDictionary() const = 0;
    // The destination takes the rules alone: automatic, literal and not protected.
    virtual bool literalDestination() const = 0;
    // Made when the dictation started; none keeps every cleanup on the device.
    virtual const std::optional<RecordingEditingRoute>& editingRoute() const = 0;
    virtual bool captureAutomatic() const = 0;
    virtual std::optional<RecordingWritingContext> capturedWritingContext() const = 0;
    // The library's dictionary words, in their order.
    virtual std::vector<WordEntry> dictionaryWords() const = 0;
    virtual bool hasInjectedEditor() const = 0;
    virtual CleanupOverride cleanupOverride() const = 0;

    // The recognised live text, and the part of it the recogniser will not revise.
    virtual QString lastText() const = 0;
    virtual QString settledText() const = 0;
    // The newest input level of the meter; 0 before the first.
    virtual float newestLevel() const = 0;
    virtual WordsAndSnippets applyWordsAndSnippets(const QString& text, const QString& locale) = 0;

    // The final and the speculative cleaner, made on first use; both live as long as the
    // dictation's recorder.
    virtual OnDeviceCleaner& cleaner() = 0;
    virtual OnDeviceCleaner& speculativeCleaner() = 0;

    virtual SpeculationGate& speculationGate() = 0;
    virtual SpeculativeResult& speculation() = 0;
};

} // namespace cantomelle
