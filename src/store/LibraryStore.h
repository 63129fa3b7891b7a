#pragma once

#include "personalize/CorrectionWorthLearning.h"
#include "runtime/Clock.h"
#include "runtime/NotificationCenter.h"
#include "runtime/SerialQueue.h"
#include "store/CaptureResult.h"
#include "store/DictationEditOutcome.h"
#include "store/DictationRecords.h"
#include "store/DictionaryPass.h"
#include "store/HistoryPrivacy.h"
#include "store/HistoryRemoval.h"
#include "store/HistoryRetention.h"
#include "store/LibraryBusyHold.h"
#include "store/ImportedHistory.h"
#include "store/LearnedSpellingLearning.h"
#include "store/LibraryBackup.h"
#include "store/LibraryData.h"
#include "store/LibraryRestore.h"
#include "store/LibraryState.h"
#include "store/LibraryStoreError.h"
#include "store/LibrarySyncHandOff.h"
#include "store/LibraryWriteFailure.h"
#include "store/LibraryWrites.h"
#include "store/StoreVocabulary.h"
#include "store/UsageSummary.h"
#include "store/WisprFlowReader.h"
#include "store/WisprImportSummary.h"
#include "store/WordEntry.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

class SpellChecker;
class UserDefaults;

// The one library store of the application: the library file with its side files, loaded
// once at start-up and rewritten whole, atomically, on every change. Main thread only; views
// re-read it when it signals `changed`. Every write runs on the store's worker over what the
// store holds when the write's turn comes: one write at a time, in the order asked for.
class LibraryStore final : public QObject {
    Q_OBJECT

public:
    using SyncHistoryOrigin = DictationRecords::SyncHistoryOrigin;

    // Reads the side files and starts reading the library on the worker; never fails and
    // never throws. What could not be read is recorded in the readability flags and the
    // messages. The spell checker and the defaults serve the dictionary pass over dictated text.
    // The library's read and the launch's own writes may still run when it returns; destroy
    // the store only once `writesFinished` or `finishWrites` has resumed.
    LibraryStore(const QString& libraryFile, NotificationCenter& notifications, SpellChecker& checker,
        const UserDefaults& defaults, QObject* parent = nullptr);

    using LibraryChange = std::function<void(LibraryData&)>;

    // False while the launch reads the library file on the worker: `data` is not yet what the
    // file holds, so views show their loading state in place of its counts and lists. Writes
    // asked meanwhile run after it, in the order asked for.
    bool loaded() const { return m_state.loaded; }
    // Resumes once the library file has been read (or found missing or unreadable).
    QCoro::Task<void> whenLoaded();

    // Published state: every change signals `changed`, apart from `libraryBusy`'s.
    const LibraryData& data() const { return m_state.data; }
    // Replaces the whole library, which its caller built from `data` once loaded. Reaches the
    // file with the next save.
    void setData(LibraryData data);
    // Applies `change` to the library at once when it is loaded, else in the write turn after
    // the load; a save asked after it comes after it. Reaches the file with the next save.
    void changeData(LibraryChange change);
    // Rises by one with every published change of `data`: whoever built a library from
    // `data` compares it before writing that library back.
    qint64 dataGeneration() const { return m_state.dataGeneration; }
    const std::optional<QString>& error() const { return m_state.error; }
    // Pages report a failed edit here; dismissing the banner clears it.
    void setError(std::optional<QString> error);
    const std::vector<WordEntry>& learnedHints() const { return m_state.learnedHints; }
    const std::optional<QString>& learningError() const { return m_state.learningError; }
    // What the Dictionary page shows about learned spellings; the next write of them clears it.
    void setLearningError(std::optional<QString> message);
    HistoryRetention historyRetention() const { return m_state.privacy.retention; }
    const std::optional<QString>& historyError() const { return m_state.historyError; }
    bool libraryBusy() const { return m_state.libraryBusy; }
    // Rows of the imported-history archive as last counted.
    qint64 importedCount() const { return m_state.importedCount; }
    // Raised whenever the history changes in bulk; readers that wait compare it across the wait.
    qint64 historyRevision() const { return m_state.historyRevision; }
    const std::vector<QUuid>& speechPriority() const { return m_state.speechPriority; }

    // A readability flag is false when its file exists but could not be read; the writes
    // that would replace such a file are refused.
    bool readable() const { return m_state.readable; }
    bool privacyReadable() const { return m_state.privacyReadable; }
    bool hintsReadable() const { return m_state.hintsReadable; }
    bool speechPriorityReadable() const { return m_state.speechPriorityReadable; }
    bool recoveryReadable() const { return m_state.recoveryReadable; }

    const LibraryFiles& files() const { return m_writes.files(); }
    const HistoryPrivacy& privacy() const { return m_state.privacy; }
    // History entries removed by privacy or retention during this run.
    const std::set<QUuid>& revokedHistory() const { return m_state.revokedHistory; }
    ImportedHistory& archive() { return m_archive; }

    // Installed once by the composition root: the account origin a new dictation gets.
    void setSyncHistoryOrigin(SyncHistoryOrigin origin) { m_records.setSyncHistoryOrigin(std::move(origin)); }

    std::optional<QString> pendingRecoveryMessage() const;

    // Which dictations the history may hold.
    bool historyAccepts(const CaptureResult& capture) const;

    // A dictation's life: its start, its checkpoint when stopped, its final commit. The
    // commit answers once the final form is on disk, mostly in the checkpoint; the library's
    // write then follows in the same turn, and `writesFinished` resumes after it.
    void beginCapture(const QUuid& id) { m_records.beginCapture(id); }
    std::optional<CaptureSyncOrigin> takeCaptureOrigin(const QUuid& id) { return m_records.takeCaptureOrigin(id); }
    void upsertCapture(CaptureResult capture, bool stampOrigin)
    {
        m_records.upsertCapture(std::move(capture), stampOrigin);
    }
    QCoro::Task<LibraryWriteResult> writeDictationCheckpoint(CaptureResult capture)
    {
        return m_records.writeDictationCheckpoint(std::move(capture));
    }
    QCoro::Task<LibraryWriteResult> commitDictation(CaptureResult capture)
    {
        return m_records.commitDictation(std::move(capture));
    }

    // Writes of the library and its side files. The throwing ones throw LibraryStoreError.
    QCoro::Task<LibraryWriteResult> save();
    // Replaces the whole library, which its caller built from `data` once loaded.
    QCoro::Task<void> commit(LibraryData library);
    // Applies `change` to the library as it is when the write's turn comes, after the load.
    QCoro::Task<void> commit(LibraryChange change);
    QCoro::Task<void> applyRetentionAndPendingRemovals(double now)
    {
        return m_removal.applyRetentionAndPendingRemovals(now);
    }
    QCoro::Task<void> writeHistoryPrivacy(HistoryPrivacy privacy);
    void loadLearnedSpellings();

    // Removal and retention of history. Each records the request in the privacy file before
    // any history is touched, then runs the removal pass, holding `libraryBusy` throughout.
    // They refuse with LibraryError::unavailable while busy; the pass's own failures (library
    // writes, the archive's ArchiveFailure or FileFailure) are passed on after the retry
    // sentence went to `historyError`.
    QCoro::Task<void> setHistoryRetention(HistoryRetention retention)
    {
        return m_removal.setHistoryRetention(retention);
    }
    // Without an id, the whole history.
    QCoro::Task<void> removeHistory(std::optional<QUuid> id) { return m_removal.removeHistory(id); }
    QCoro::Task<void> retryHistoryRemoval(double now) { return m_removal.retryHistoryRemoval(now); }
    // The history that the retention keeps now; throws LibraryStoreError (unavailable) while
    // the history is hidden or blocked.
    SharedList<CaptureResult> retainedHistory() const { return m_removal.retainedHistory(); }

    // The busy bracket of long operations run over the library from outside: refuses
    // (LibraryStoreError unavailable) while busy or closing, else holds `libraryBusy` until the
    // hold goes. Other library work refuses meanwhile, so the history cannot change under it.
    LibraryBusyHold holdBusy();
    // The same for reads of source dictations, refused too while the library is still loading,
    // while the library, its privacy record or its checkpoint is unreadable, or while a
    // history or library error is shown.
    LibraryBusyHold holdBusyForSourceReads();

    // Reads of the imported-history archive and the usage totals. They refuse (unavailable)
    // while busy or blocked, and again when the history changed in bulk while they waited;
    // the archive's own failures are passed on.
    QCoro::Task<std::optional<CaptureResult>> importedCapture(QUuid id, CancelToken token = {});
    // At most 100 archive rows after skipping `offset`, newest first, less those hidden.
    QCoro::Task<std::vector<CaptureResult>> importedHistoryPage(QString query, qint64 offset, CancelToken token = {});
    QCoro::Task<UsageSummary> usageSummary(CancelToken token = {});

    // Note edits, applied to the library as it is when their write's turn comes.
    // Throw LibraryStoreError (emptyNote, unavailable, or the commit's error).
    QCoro::Task<void> saveNote(SavedNote note);
    QCoro::Task<void> deleteNote(QUuid id);
    QCoro::Task<void> setNoteSummary(NoteSummary summary, QUuid id);
    // The free scratchpad text kept beside the notes.
    QCoro::Task<void> saveScratchpad(QString text);
    QCoro::Task<void> writeLearnedSpellings(std::vector<WordEntry> words);

    // Resumes once every write asked for before has ended, and no history removal or other
    // long operation holds `libraryBusy`: those run partly outside the writes' turns.
    QCoro::Task<void> writesFinished() { return m_writes.writesFinished(); }
    // At quit: takes no more writes (they answer busy) and awaits the last one for at most
    // `bound`. False, and logged, when the wait was cut.
    QCoro::Task<bool> finishWrites(Seconds bound) { return m_writes.finishWrites(bound); }
    // A failed save that memory still holds; it is tried again on its own until a write of
    // the library succeeds. The texts of the dictations among it that no file holds, in the
    // order they were dictated.
    bool holdsUnsaved() const { return m_writes.holdsUnsaved(); }
    QStringList unsavedDictationTexts() const;
    // Whether the library file holds this dictation: the history holds it and is what the
    // store last wrote.
    bool fileHoldsDictation(const QUuid& id) const;

    // The user's vocabulary in dictated text. Never fail; they read memory only.
    WordsAndSnippets applyWordsAndSnippets(const QString& text, const std::optional<QString>& locale,
        const DictionaryNearMatch::KnownWordTest& knownWord = {})
    {
        return m_vocabulary.applyWordsAndSnippets(text, locale, knownWord);
    }
    QString replaceSpokenWords(const QString& text, WordField field)
    {
        return m_vocabulary.replaceSpokenWords(text, field);
    }
    const DictionaryPatternCache::Patterns& compiledWordPatterns(WordField field)
    {
        return m_vocabulary.compiledWordPatterns(field);
    }
    bool isKnownWord(const QString& word) { return m_vocabulary.isKnownWord(word); }
    const DictionaryPass& dictionaryPass() const { return m_vocabulary.dictionaryPass(); }

    // The dictionary words in speech-hint order, and a word moved to its front. Setting
    // throws LibraryStoreError; an unknown word changes nothing.
    std::vector<WordEntry> wordsInSpeechPriorityOrder() const { return m_vocabulary.wordsInSpeechPriorityOrder(); }
    QCoro::Task<void> setSpeechPriority(QUuid id) { return m_vocabulary.setSpeechPriority(id); }

    // Learned spellings from corrected words, and the dictionary page's two operations on
    // them. Throw LibraryStoreError.
    QCoro::Task<LearnedSpellingOutcome> learnCorrectedWords(QString word, bool atSentenceStart)
    {
        return m_vocabulary.learnCorrectedWords(std::move(word), atSentenceStart);
    }
    QCoro::Task<void> removeLearnedSpelling(QUuid id) { return m_vocabulary.removeLearnedSpelling(id); }
    QCoro::Task<void> addLearnedSpellingToDictionary(QUuid id, QString spoken, QString written)
    {
        return m_vocabulary.addLearnedSpellingToDictionary(id, std::move(spoken), std::move(written));
    }

    // Replaces a history dictation's text with the user's edit (the first recognised text
    // stays as the original) and learns the words it fixed, when `learning` or else the
    // setting allows; `wordCheck` replaces the spell checker. Throws LibraryStoreError.
    QCoro::Task<DictationEditOutcome> saveTranscriptEdit(
        QUuid id, QString text, std::optional<bool> learning = std::nullopt, MisspelledLookup wordCheck = {})
    {
        return m_vocabulary.saveTranscriptEdit(id, std::move(text), learning, std::move(wordCheck));
    }

    // Library backups, holding `libraryBusy` throughout; both refuse (unavailable) while it
    // is held. The export gives the backup file's bytes, with the history and the archive's
    // dictations or without any dictation. The restore adds what the chosen backup or import
    // package holds and the library lacks: its dictations to the archive, the rest to the
    // library. From before its first change until after its last, a marker names the file,
    // and only that file is restored until the marker goes; a failure after the marker was
    // written throws LibraryError::partialRestore.
    QCoro::Task<QByteArray> exportBackup(bool includeHistory) { return m_restore.exportBackup(includeHistory); }
    QCoro::Task<void> restoreBackup(QString path) { return m_restore.restoreBackup(std::move(path)); }
    // An unfinished restore's marker is present.
    bool restorePending() const { return m_state.restorePending; }
    // Deletes the marker of an unfinished restore whose backup the user no longer has; what
    // it added stays. Throws LibraryStoreError.
    QCoro::Task<void> forgetUnfinishedRestore() { return m_restore.forgetUnfinishedRestore(); }

    // Imports from Wispr Flow's database at `path`, holding `libraryBusy` while it is read
    // on a worker. Both refuse (unavailable) while busy or while the library, the privacy
    // record or the speech-hint order is unreadable; the reader's WisprFlowReadFailure is
    // passed on. The dictionary import takes words and snippets; the full import also the
    // notes, and the dictations that the retention keeps into the archive. A receipt keeps
    // every entry from being offered twice.
    QCoro::Task<WisprImportCounts> importWisprPackage(QString path, WisprFlowReader::Options options = {})
    {
        return m_restore.importWisprPackage(std::move(path), options);
    }
    QCoro::Task<WisprImportCounts> importWisprLibrary(QString path, double now, WisprFlowReader::Options options = {})
    {
        return m_restore.importWisprLibrary(std::move(path), now, options);
    }

    // The sync hand-off's reads and writes of the whole library, in turn with the writes.
    LibrarySyncHandOff& sync() { return m_sync; }
    QCoro::Task<LibraryData> loadLatestLibrary(bool force) { return m_sync.loadLatestLibrary(force); }
    QCoro::Task<void> applySyncedLibrary(LibraryData library, bool force)
    {
        return m_sync.applySyncedLibrary(std::move(library), force);
    }

    // The dictations of the saved library file that sync may offer for upload.
    QCoro::Task<std::vector<CaptureResult>> newDictationsForSync() { return m_sync.newDictationsForSync(); }

    // The store's own decoders carry the private-storage flag; they throw LibraryStoreError.
    static LibraryData decodeLibrary(QByteArray bytes);
    static CaptureResult decodeCapture(QByteArray bytes);

Q_SIGNALS:
    void changed();
    // `libraryBusy` changed, and nothing else did: a source read holds it for a moment, and
    // whoever shows the rest of the store need not read it all again.
    void busyChanged();

private:
    void load();
    void loadSpeechPriority();
    bool loadHistoryPrivacy();

    // The launch's read of the library, then, when the privacy record was read, its removals,
    // checkpoint recovery and the history's index; started by the constructor and holding the
    // write turn.
    QCoro::Task<void> runLaunchWrites(bool privacyRead);
    // On the worker; false when the store went away meanwhile.
    QCoro::Task<bool> loadLibraryInTurn();
    QCoro::Task<void> changeDataInTurn(LibraryChange change);

    QCoro::Task<SerialQueue::Turn> takeNoteTurn();
    // Refuses (unavailable) when an archive read may not start, or when what it waited for
    // may be stale.
    void checkArchiveReadMayStart() const;
    void checkArchiveReadStillValid(qint64 revision, const CancelToken& token) const;

    LibraryState m_state;
    LibraryWrites m_writes;
    ImportedHistory m_archive;
    // The feature groups over the state and the writes, destroyed before them.
    DictationRecords m_records;
    HistoryRemoval m_removal;
    LibraryRestore m_restore;
    StoreVocabulary m_vocabulary;
    LibrarySyncHandOff m_sync;
};

} // namespace cantomelle
