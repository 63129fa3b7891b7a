/*
 * Turns a delivered dictation into a watch on its field and reports the spellings learned from it.
 * `start` decides whether a watch is possible and hands the learner callbacks that read the field,
 * test whether the dictation is still current and save a correction. A save goes through
 * `announceSavedWord`, which writes the store, updates the session's status line and files the
 * word in one of two notice lists. When the watch finishes, `announceSavedWords` shows the recap
 * from those lists and empties them. The callbacks hold guarded pointers, so they do nothing once
 * this object is gone.
 */
#include "dictation/CorrectionFollowUp.h"

#include "dictation/DictationSession.h"
#include "dictation/LivePreview.h"
#include "recordingfeedback/RecordingSounds.h"
#include "personalize/DictionarySettings.h"
#include "runtime/Clock.h"
#include "runtime/LocaleNames.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreError.h"
#include "store/LibraryStoreMessages.h"

namespace cantomelle {

namespace {

const QString kWordSaved = QStringLiteral("Word saved");
const QString kAlreadySaved = QStringLiteral("Already saved");
const QString kWordsSaved = QStringLiteral("Words saved");

QString noticeKey(const QString& word)
{
    // Notices compare without case or outer spaces, so " GitHub" and "github" count as one word.
    return word.trimmed().toLower();
}

bool listsKey(const QStringList& list, const QString& key)
{
    return std::any_of(list.begin(), list.end(), [&](const QString& word) { return noticeKey(word) == key; });
}

} // namespace

CorrectionFollowUp::CorrectionFollowUp(
    const RecorderServices& services, RecorderClosures& closures, DictationSession& session, LivePreview& preview)
    : m_services(services), m_closures(closures), m_session(session), m_preview(preview),
      m_correctionLearner([self = QPointer<CorrectionFollowUp>(this)](const QString& word) {
          return self && self->m_closures.misspelled && self->m_closures.misspelled(word);
      })
{
}

void CorrectionFollowUp::start(const CaptureResult& result, const std::optional<Target>& target,
    InsertionOutcome outcome, const QString& typed, std::function<void()> confirmInsertion)
{
    if (!target)
        return;
    CorrectionWatch watch = this->watch(result, *target, std::move(confirmInsertion));
    // The window is the field as the typed text left it: a joining space typed in front of
    // the dictation parts it from the word before, so it goes with the text before.
    const QString resultText = result.text.toString();
    // With the result "hello" typed as " hello", `ahead` is the single space and `dictated` is
    // "hello". If the typed text does not end with the result, `ahead` is empty and all of the
    // typed text counts as dictated.
    const QString ahead = typed.endsWith(resultText) ? typed.chopped(resultText.size()) : QString();
    const QString dictated = typed.mid(ahead.size());
    // A confirmed insertion has its window worked out now from the target's value and range, and
    // no window means no watch. An unconfirmed one leaves the window to be made from a later read
    // of the field. With any other outcome there is nothing to watch.
    if (outcome == InsertionOutcome::confirmed) {
        QString field = target->value;
        AccessibilityRange range = target->range;
        // Shifts the caret past the joining text: the field "Say" with the caret at 3 and one
        // space ahead becomes "Say " with the caret at 4. The bound on the location keeps the
        // insert inside the string.
        if (!ahead.isEmpty() && range.length == 0 && range.location <= field.size()) {
            field.insert(qsizetype(range.location), ahead);
            range.location += ahead.size();
        }
        watch.window = makeCorrectionWindow(field, range, dictated);
        if (!watch.window)
            return;
    } else if (outcome == InsertionOutcome::unconfirmed) {
        // `dictated` is captured by value because this closure is called after `start` has
        // returned.
        watch.makeWindow = [dictated](const QString& field, AccessibilityRange selection) {
            return makeCorrectionWindowFromRead(field, selection, dictated);
        };
    } else {
        return;
    }
    if (!correctionLearningEnabled(m_services.defaults))
        return;
    // Learning covers English dictations only; a result without a recognition locale is left out
    // too.
    if (!result.recognitionLocale || localeLanguageCode(*result.recognitionLocale) != QStringLiteral("en"))
        return;
    if (target->cleanupContext.kind == CleanupContext::Kind::outlookField)
        return;
    // Must come before `m_openWatch` is replaced, since it compares the new target with the
    // previous watch.
    keepOrClearNotices(*target);
    m_openWatch = OpenWatch { target->pid, target->element, clock().now() };
    m_correctionLearner.watch(std::move(watch));
}

void CorrectionFollowUp::keepOrClearNotices(const Target& target)
{
    // The same field means the same process, the same element and a previous watch begun under 120
    // seconds ago: 119 keeps the notices, 120 clears them. Each new watch restarts that span, so a
    // chain of close deliveries goes on sharing one recap. With no open watch or a missing element
    // the field counts as a new one.
    const bool sameField = m_openWatch && m_openWatch->pid == target.pid && m_openWatch->element && target.element
        && m_openWatch->element->isSameElement(*target.element)
        && clock().now() - m_openWatch->began < sharedNoticesWindow;
    if (!sameField) {
        m_messageSaved.clear();
        m_messageAlready.clear();
    }
}

CorrectionWatch CorrectionFollowUp::watch(
    const CaptureResult& result, const Target& target, std::function<void()> confirmInsertion)
{
    const QPointer<CorrectionFollowUp> self(this);
    CorrectionWatch watch;
    watch.confirmInsertion = std::move(confirmInsertion);
    watch.read = [self, target](CancelToken token) { return readCorrectionSnapshot(self, target, std::move(token)); };
    watch.isCurrent = [self, result] { return self && self->mayLearnCorrection(result); };
    watch.save = [self](SpellingCorrection correction) { return saveCorrection(self, std::move(correction)); };
    watch.limit = correctionWatchLimit;
    watch.interval = correctionReadInterval;
    watch.finish = [self] {
        if (!self)
            return;
        // The watch is closed before the recap, and closed even when the recap is held back by a
        // recording or a busy session.
        self->m_openWatch.reset();
        self->announceSavedWords();
    };
    return watch;
}

// Static, with its arguments taken by value: the coroutine frame then owns the pointer, target and
// token while suspended and does not depend on the closure that started it.
QCoro::Task<std::optional<CorrectionSnapshot>> CorrectionFollowUp::readCorrectionSnapshot(
    QPointer<CorrectionFollowUp> self, Target target, CancelToken token)
{
    if (!self || !self->m_closures.readCorrection)
        co_return std::nullopt;
    const std::optional<CorrectionSnapshot> snapshot
        = co_await self->m_closures.readCorrection(std::move(target), std::move(token));
    co_return snapshot;
}

QCoro::Task<void> CorrectionFollowUp::saveCorrection(QPointer<CorrectionFollowUp> self, SpellingCorrection correction)
{
    if (self)
        co_await self->announceSavedWord(std::move(correction.spelling), correction.atSentenceStart);
}

bool CorrectionFollowUp::mayLearnCorrection(const CaptureResult& result) const
{
    return correctionLearningEnabled(m_services.defaults) && !m_session.recording() && !m_session.busy() && m_preview.previewID() == result.id
        && m_preview.historyKeeps(result) && !m_services.store.libraryBusy();
}

QCoro::Task<void> CorrectionFollowUp::announceSavedWord(QString word, bool atSentenceStart)
{
    // This object may be destroyed while the store writes, so the pointer is tested after the
    // await, on the failure path as well, before a member is touched.
    QPointer<CorrectionFollowUp> self(this);
    LearnedSpellingOutcome outcome = LearnedSpellingOutcome::notLearned;
    try {
        outcome = co_await m_services.store.learnCorrectedWords(word, atSentenceStart);
    } catch (const LibraryStoreError&) {
        if (self)
            m_services.store.setLearningError(LibraryStoreMessages::correctedSpellingUnsaved());
        co_return;
    }
    if (!self)
        co_return;
    const QString key = noticeKey(word);
    // A dictation that started while the store wrote keeps the status line, and its delivery
    // is not the one the word proves: the word waits for the recap.
    const bool announced = !m_session.recording() && !m_session.busy();
    switch (outcome) {
    case LearnedSpellingOutcome::added:
    case LearnedSpellingOutcome::updated:
        if (announced) {
            confirmBySavedSpelling();
            // The recap lists are handed back as they stand, so only the single saved word
            // changes.
            m_session.setSavedWords(word, m_session.savedRecap(), m_session.savedRecapAlready());
            m_session.setState(kWordSaved);
            m_services.sounds.performHaptic(HapticPattern::levelChange);
        }
        // The word leaves both lists before it is appended, so it appears once, in its newest
        // spelling. One first listed as already known moves over to the saved words.
        m_messageSaved.removeIf([&](const QString& listed) { return noticeKey(listed) == key; });
        m_messageAlready.removeIf([&](const QString& listed) { return noticeKey(listed) == key; });
        m_messageSaved.append(word);
        break;
    case LearnedSpellingOutcome::alreadyKnown:
        if (announced) {
            confirmBySavedSpelling();
            m_session.setSavedWords(word, m_session.savedRecap(), m_session.savedRecapAlready());
            m_session.setState(kAlreadySaved);
        }
        // A word saved earlier under the same notices stays listed as saved and is not repeated
        // here as already known.
        if (!listsKey(m_messageSaved, key) && !listsKey(m_messageAlready, key))
            m_messageAlready.append(word);
        break;
    case LearnedSpellingOutcome::notLearned:
        break;
    }
}

// A correction found in the field shows that the dictation arrived there, so an unconfirmed
// delivery becomes confirmed and its recovery and copy popup are withdrawn. Other outcomes, and a
// session that requires recovery, stay as they are.
void CorrectionFollowUp::confirmBySavedSpelling()
{
    if (m_session.deliveryOutcome() != InsertionOutcome::unconfirmed || m_session.requiresRecovery())
        return;
    m_session.setDeliveryOutcome(InsertionOutcome::confirmed);
    m_session.setRecovery(std::nullopt, false);
    m_session.setNeedsCopyPopup(false);
}

void CorrectionFollowUp::announceSavedWords()
{
    // Returning here leaves the lists filled, so the words are not lost to a recap that could not
    // be shown.
    if (m_session.recording() || m_session.busy() || (m_messageSaved.isEmpty() && m_messageAlready.isEmpty()))
        return;
    confirmBySavedSpelling();
    // With nothing newly saved, the known words are joined into the single-word slot, such as
    // "Redis, Qt", and no announcement is made.
    if (m_messageSaved.isEmpty()) {
        m_session.setSavedWords(m_messageAlready.join(QStringLiteral(", ")), m_session.savedRecap(), m_session.savedRecapAlready());
        m_session.setState(kAlreadySaved);
        m_messageAlready.clear();
        return;
    }
    m_session.setSavedWords(m_session.savedWord(), m_messageSaved, m_messageAlready);
    m_messageSaved.clear();
    m_messageAlready.clear();
    m_session.setState(kWordsSaved);
    // The message is read from the session after the words and state are set, so it can reflect
    // this recap.
    if (m_closures.announce)
        m_closures.announce(m_session.dictionarySaveMessage());
}

} // namespace cantomelle
