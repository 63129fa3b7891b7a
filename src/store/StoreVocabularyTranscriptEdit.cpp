/*
 * Saves an edited transcript and then tries to learn the spellings the edit corrected. The two
 * halves are separate on purpose: the edit is committed in a turn of its own, and each word is
 * then learned in a further turn through learnCorrectedWords. A failure in the first half throws
 * and leaves nothing to learn from, while a store error in the second only drops that word from
 * the outcome.
 */
#include "store/StoreVocabulary.h"

#include "personalize/CorrectionAlignment.h"
#include "personalize/CorrectionWorthLearning.h"
#include "personalize/DictionarySettings.h"
#include "store/HistorySync.h"
#include "store/LibraryStoreError.h"

#include <algorithm>

namespace cantomelle {

namespace {

constexpr qsizetype kLongestTranscript = 100000;
const QString kPendingCleanup = QStringLiteral("pending");

QString editedText(QString text)
{
    // Null characters go first, so that white space standing behind one at either end is still
    // trimmed.
    text.remove(QChar(u'\0'));
    return text.trimmed();
}

QString spellingKey(const QString& spelling)
{
    // Ignores case and outer white space, so "Anna" and "anna" count as one word when repeats are
    // skipped.
    return spelling.trimmed().toLower();
}

// The fixes between the old and the new transcript, as if the old one had filled a field.
std::vector<SpellingCorrection> transcriptCorrections(const QString& previous, const QString& text)
{
    // The range covers the whole old transcript, so a fix anywhere in it can be found.
    const std::optional<CorrectionWindow> window = makeCorrectionWindow(previous, { 0, previous.size() }, previous);
    if (!window)
        return {};
    // The empty range at the end stands for a caret after the last character of the new text.
    return diffCorrections(text, { text.size(), 0 }, kCorrectionSplitBudget, *window);
}

} // namespace

QCoro::Task<DictationEditOutcome> StoreVocabulary::saveTranscriptEdit(
    QUuid id, QString text, std::optional<bool> learning, MisspelledLookup wordCheck)
{
    const bool learns = learning.value_or(correctionLearningEnabled(m_defaults));
    // Refuses early so that a hopeless call does not wait; the same conditions are tested again
    // after the wait, because they may change meanwhile.
    if (m_writes.closing() || !m_state.readable || !m_state.privacyReadable || m_state.libraryBusy
        || m_state.historyError)
        throw LibraryStoreError(LibraryError::unavailable);
    // Declared outside the block because the corrections are worked out from it after the turn has
    // ended. The block must close before the learning loop, where learnCorrectedWords takes a turn
    // for each word.
    QString previous;
    {
        const SerialQueue::Turn turn = co_await m_writes.take();
        if (!m_state.readable || !m_state.privacyReadable || m_state.libraryBusy || m_state.historyError)
            throw LibraryStoreError(LibraryError::unavailable);
        LibraryData library = m_state.data;
        const auto place = m_state.historyIndex.find(library.history, id);
        const CaptureResult* entry = place ? &library.history[*place] : nullptr;
        if (!entry || entry->cleanupState == kPendingCleanup || !m_state.historyAccepts(*entry))
            throw LibraryStoreError(LibraryError::unavailable);
        const QString edited = editedText(std::move(text));
        // Measured after trimming and in UTF-16 units: 100000 is still accepted, 100001 is not.
        if (edited.isEmpty() || edited.size() > kLongestTranscript)
            throw LibraryStoreError(LibraryError::emptyFields);
        // An edit that differs only in outer white space or null characters from a trimmed text
        // ends here, with nothing written and changed left unset.
        if (edited == entry->text)
            co_return DictationEditOutcome {};
        // Copied before the record is edited, since entry points into the list that the edit works
        // on.
        previous = entry->text.toString();
        // The parameter was moved from above, so it is filled again for the comparison after the
        // block.
        text = edited;
        // A copy of this record alone: the library in memory and any write under way keep theirs.
        CaptureResult& changed = library.history.edit(*place);
        // Set before originalText, which is derived from it. An original already present is kept:
        // editing "a" to "b" and then to "c" leaves "a" as the original, not "b".
        changed.text = edited;
        // Steps from the new text, so that the text it replaced is not kept for them.
        changed.originalText = changed.originalText
            ? OptionalStoredText::derivedFrom(changed.text, *changed.originalText)
            : OptionalStoredText::derivedFrom(changed.text, StoredText(previous));
        // Marked in the same copy before the commit, so the new text and the note that it must be
        // sent are saved together.
        HistorySync::markEditToSend(library, id);
        co_await m_writes.commitInTurn(std::move(library));
    }
    if (!learns)
        co_return DictationEditOutcome { .changed = true, .learningOff = true };

    DictationEditOutcome outcome { .changed = true };
    for (const SpellingCorrection& correction : transcriptCorrections(previous, text)) {
        const bool worth = wordCheck ? correctionWorthLearning(correction, wordCheck)
                                     : correctionWorthLearning(correction, m_checker);
        if (!worth)
            continue;
        const QString key = spellingKey(correction.spelling);
        const auto sameKey = [&](const QString& listed) { return spellingKey(listed) == key; };
        // Only saved and already known words are remembered; one that was not learned is tried
        // again if it occurs in a later correction.
        if (std::any_of(outcome.saved.begin(), outcome.saved.end(), sameKey)
            || std::any_of(outcome.already.begin(), outcome.already.end(), sameKey))
            continue;
        try {
            const LearnedSpellingOutcome learned
                = co_await learnCorrectedWords(correction.spelling, correction.atSentenceStart);
            // Any other outcome is left out of both lists, so the caller sees only words that are
            // now known.
            if (learned == LearnedSpellingOutcome::added || learned == LearnedSpellingOutcome::updated)
                outcome.saved.push_back(correction.spelling);
            else if (learned == LearnedSpellingOutcome::alreadyKnown)
                outcome.already.push_back(correction.spelling);
        } catch (const LibraryStoreError&) {
            // One word that could not be learned does not undo the edit.
        }
    }
    co_return outcome;
}

} // namespace cantomelle
