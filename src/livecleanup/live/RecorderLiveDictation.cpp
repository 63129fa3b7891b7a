/*
 * Answers the live cleanup's questions from the recorder and the objects it holds. Nothing is
 * cached: each call reads the state of that moment, so a value read before a wait may differ
 * afterwards, and callers compare capture and generation again. The editing route is the
 * exception, being kept in this class.
 */
#include "livecleanup/live/RecorderLiveDictation.h"

#include "dictation/AudioMeter.h"
#include "dictation/DictationDestination.h"
#include "dictation/Recorder.h"
#include "livecleanup/live/UtteranceSettledText.h"
#include "store/LibraryStore.h"

namespace cantomelle {

bool RecorderLiveDictation::recording() const
{
    return m_recorder.recording();
}

QUuid RecorderLiveDictation::generation() const
{
    return m_recorder.generation();
}

std::optional<QUuid> RecorderLiveDictation::captureID() const
{
    return m_recorder.captureID();
}

QString RecorderLiveDictation::captureLocale() const
{
    return m_recorder.captureLocale();
}

CleanupStyle RecorderLiveDictation::captureCleanupStyle() const
{
    return m_recorder.captureCleanupStyle();
}

// Asked for the capture's locale, so the setting matches the language being dictated.
std::optional<SpokenTakeBack::Context> RecorderLiveDictation::cleanupDictionary() const
{
    return m_recorder.cleanupDictionary(m_recorder.captureLocale());
}

bool RecorderLiveDictation::literalDestination() const
{
    return m_recorder.isLiteralCapture();
}

bool RecorderLiveDictation::captureAutomatic() const
{
    return m_recorder.destination().captureAutomatic();
}

std::optional<RecordingWritingContext> RecorderLiveDictation::capturedWritingContext() const
{
    return m_recorder.destination().capturedWritingContext();
}

// Returned by value, so a list taken for a request does not follow later changes in the library.
std::vector<WordEntry> RecorderLiveDictation::dictionaryWords() const
{
    return m_recorder.store().data().words;
}

// An empty function means that nothing is injected; callers test it before they call it.
CleanupOverride RecorderLiveDictation::cleanupOverride() const
{
    return m_recorder.closures().cleanupOverride;
}

QString RecorderLiveDictation::lastText() const
{
    return m_recorder.lastText();
}

QString RecorderLiveDictation::settledText() const
{
    // The namespace is needed: inside this class the plain name finds the member, which takes no
    // argument.
    return cantomelle::settledText(m_recorder.utterances());
}

float RecorderLiveDictation::newestLevel() const
{
    return m_recorder.audioMeter().newestLevel();
}

WordsAndSnippets RecorderLiveDictation::applyWordsAndSnippets(const QString& text, const QString& locale)
{
    return m_recorder.store().applyWordsAndSnippets(text, locale);
}

OnDeviceCleaner& RecorderLiveDictation::cleaner()
{
    return m_recorder.cleaner();
}

OnDeviceCleaner& RecorderLiveDictation::speculativeCleaner()
{
    return m_recorder.speculativeCleaner();
}

// A reference to the recorder's own gate, so what the live cleanup changes in it the recorder sees
// too; the same holds for the speculation below.
SpeculationGate& RecorderLiveDictation::speculationGate()
{
    return m_recorder.speculationGate();
}

SpeculativeResult& RecorderLiveDictation::speculation()
{
    return m_recorder.speculation();
}

} // namespace cantomelle
