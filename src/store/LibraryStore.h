#pragma once

#include "personalize/CorrectionWorthLearning.h"
#include "runtime/Clock.h"
#include "runtime/NotificationCenter.h"
#include "runtime/SerialQueue.h"
#include "store/CaptureResult.h"
#include "store/DictationEditOutcome.h"
#include "store/DictionaryPass.h"
#include "store/HistoryIndex.h"
#include "store/HistoryRetention.h"
#include "store/ImportedHistory.h"
#include "store/LearnedSpellingLearning.h"
#include "store/LibraryBackup.h"
#include "store/LibraryData.h"
#include "store/LibraryEncoder.h"
#include "store/LibraryFiles.h"
#include "store/HistoryPrivacy.h"
#include "store/LibraryStoreError.h"
#include "store/LibraryWriteFailure.h"
#include "store/UsageSummary.h"
#include "store/WisprFlowReader.h"
#include "store/WisprImportSummary.h"
#include "store/WordEntry.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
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
    using SyncHistoryOrigin = std::function<std::optional<CaptureSyncOrigin>()>;

    // Loads the library and its side files; never fails and never throws. What could not be
    // read is recorded in the readability flags and the messages.
    // The spell checker and the defaults serve the dictionary pass over dictated text.
    // The launch's own writes may still run when it returns; destroy the store only once
    // `writesFinished` or `finishWrites` has resumed.
    LibraryStore(const QString& libraryFile, NotificationCenter& notifications, SpellChecker& checker,
        const UserDefaults& defaults, QObject* parent = nullptr);

    // Published state: every change signals `changed`.
    const LibraryData& data() const { return m_data; }
    // Reaches the file with the next save.
    void setData(LibraryData data);
    // Rises by one with every published change of `data`: whoever built a library from
    // `data` compares it before writing that library back.
    qint64 dataGeneration() const { return m_dataGeneration; }
    const std::optional<QString>& error() const { return m_error; }
    // Pages report a failed edit here; dismissing the banner clears it.
    void setError(std::optional<QString> error);
    const std::vector<WordEntry>& learnedHints() const { return m_learnedHints; }
    const std::optional<QString>& learningError() const { return m_learningError; }
    // What the Dictionary page shows about learned spellings; the next write of them clears it.
    void setLearningError(std::optional<QString> message);
    HistoryRetention historyRetention() const { return m_privacy.retention; }
    const std::optional<QString>& historyError() const { return m_historyError; }
    bool libraryBusy() const { return m_libraryBusy; }
    // Rows of the imported-history archive as last counted.
    qint64 importedCount() const { return m_importedCount; }
    // Raised whenever the history changes in bulk; readers that wait compare it across the wait.
    qint64 historyRevision() const { return m_historyRevision; }
    const std::vector<QUuid>& speechPriority() const { return m_speechPriority; }

    // A readability flag is false when its file exists but could not be read; the writes
    // that would replace such a file are refused.
    bool readable() const { return m_readable; }
    bool privacyReadable() const { return m_privacyReadable; }
    bool hintsReadable() const { return m_hintsReadable; }
    bool speechPriorityReadable() const { return m_speechPriorityReadable; }
    bool recoveryReadable() const { return m_recoveryReadable; }

    const LibraryFiles& files() const { return m_files; }
    const HistoryPrivacy& privacy() const { return m_privacy; }
    // History entries removed by privacy or retention during this run.
    const std::set<QUuid>& revokedHistory() const { return m_revokedHistory; }
    ImportedHistory& archive() { return m_archive; }

    // Installed once by the composition root: the account origin a new dictation gets.
    void setSyncHistoryOrigin(SyncHistoryOrigin origin) { m_syncHistoryOrigin = std::move(origin); }

    std::optional<QString> pendingRecoveryMessage() const;

    // Which dictations the history may hold.
    bool historyAccepts(const CaptureResult& capture) const;
    SharedList<CaptureResult> pruneByRetention(SharedList<CaptureResult> history, double date) const;

    // A dictation's life: its start, its checkpoint when stopped, its final commit. The
    // commit answers once the final form is on disk, mostly in the checkpoint; the library's
    // write then follows in the same turn, and `writesFinished` resumes after it.
    void beginCapture(const QUuid& id);
    std::optional<CaptureSyncOrigin> takeCaptureOrigin(const QUuid& id);
    void upsertCapture(CaptureResult capture, bool stampOrigin);
    QCoro::Task<LibraryWriteResult> writeDictationCheckpoint(CaptureResult capture);
    QCoro::Task<LibraryWriteResult> commitDictation(CaptureResult capture);

    // Writes of the library and its side files. The throwing ones throw LibraryStoreError.
    QCoro::Task<LibraryWriteResult> save();
    QCoro::Task<void> commit(LibraryData library);
    QCoro::Task<void> applyRetentionAndPendingRemovals(double now);
    QCoro::Task<void> writeHistoryPrivacy(HistoryPrivacy privacy);
    void loadLearnedSpellings();

    // Removal and retention of history. Each records the request in the privacy file before
    // any history is touched, then runs the removal pass, holding `libraryBusy` throughout.
    // They refuse with LibraryError::unavailable while busy; the pass's own failures (library
    // writes, the archive's ArchiveFailure or FileFailure) are passed on after the retry
    // sentence went to `historyError`.
    QCoro::Task<void> setHistoryRetention(HistoryRetention retention);
    // Without an id, the whole history.
    QCoro::Task<void> removeHistory(std::optional<QUuid> id);
    QCoro::Task<void> retryHistoryRemoval(double now);
    // The pass itself, for callers that already hold `libraryBusy`.
    QCoro::Task<void> finishHistoryRemoval(double now);
    // Active links of the given dictations are to be deleted on every device too.
    static void markHistoryLinksDeleteEverywhere(
        const std::vector<QUuid>& ids, std::map<QUuid, HistorySyncLink>& links);
    // The history that the retention keeps now; throws LibraryStoreError (unavailable) while
    // the history is hidden or blocked.
    SharedList<CaptureResult> retainedHistory() const;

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
    QCoro::Task<void> writesFinished();
    // At quit: takes no more writes (they answer busy) and awaits the last one for at most
    // `bound`. False, and logged, when the wait was cut.
    QCoro::Task<bool> finishWrites(Seconds bound);
    // Encodes the library once on the worker, in the turn of a write, so that the first save
    // of a long history reuses its records' bytes instead of encoding them all.
    QCoro::Task<void> primeEncoder();

    // The user's vocabulary in dictated text. Never fail; they read memory only.
    WordsAndSnippets applyWordsAndSnippets(const QString& text, const std::optional<QString>& locale,
        const DictionaryNearMatch::KnownWordTest& knownWord = {});
    QString replaceSpokenWords(const QString& text, WordField field);
    const DictionaryPatternCache::Patterns& compiledWordPatterns(WordField field);
    bool isKnownWord(const QString& word);
    const DictionaryPass& dictionaryPass() const { return m_dictionaryPass; }

    // The dictionary words in speech-hint order, and a word moved to its front. Setting
    // throws LibraryStoreError; an unknown word changes nothing.
    std::vector<WordEntry> wordsInSpeechPriorityOrder() const;
    QCoro::Task<void> setSpeechPriority(QUuid id);

    // Learned spellings from corrected words, and the dictionary page's two operations on
    // them. Throw LibraryStoreError.
    QCoro::Task<LearnedSpellingOutcome> learnCorrectedWords(QString word, bool atSentenceStart);
    QCoro::Task<void> removeLearnedSpelling(QUuid id);
    QCoro::Task<void> addLearnedSpellingToDictionary(QUuid id, QString spoken, QString written);

    // Replaces a history dictation's text with the user's edit (the first recognised text
    // stays as the original) and learns the words it fixed, when `learning` or else the
    // setting allows; `wordCheck` replaces the spell checker. Throws LibraryStoreError.
    QCoro::Task<DictationEditOutcome> saveTranscriptEdit(
        QUuid id, QString text, std::optional<bool> learning = std::nullopt, MisspelledLookup wordCheck = {});

    // Library backups, holding `libraryBusy` throughout; both refuse (unavailable) while it
    // is held. The export gives the backup file's bytes, with the history and the archive's
    // dictations or without any dictation. The restore adds what the chosen backup or import
    // package holds and the library lacks: its dictations to the archive, the rest to the
    // library. From before its first change until after its last, a marker names the file,
    // and only that file is restored until the marker goes; a failure after the marker was
    // written throws LibraryError::partialRestore.
    QCoro::Task<QByteArray> exportBackup(bool includeHistory);
    QCoro::Task<void> restoreBackup(QString path);
    // An unfinished restore's marker is present.
    bool restorePending() const { return m_restorePending; }
    // Deletes the marker of an unfinished restore whose backup the user no longer has; what
    // it added stays. Throws LibraryStoreError.
    QCoro::Task<void> forgetUnfinishedRestore();
    // What the merge of imported content added.
    struct MergeCounts {
        qint64 words = 0;
        qint64 snippets = 0;
        qint64 notes = 0;
    };
    // Merges `incoming` as a backup's library (dictations in `presentIDs` count as present),
    // commits it and puts its new words into the speech-hint order. Throws LibraryStoreError
    // or LibraryFailure (invalidBackup).
    QCoro::Task<MergeCounts> mergeBackupIntoLibrary(LibraryData incoming, std::set<QUuid> presentIDs);

    // Imports from Wispr Flow's database at `path`, holding `libraryBusy` while it is read
    // on a worker. Both refuse (unavailable) while busy or while the library, the privacy
    // record or the speech-hint order is unreadable; the reader's WisprFlowReadFailure is
    // passed on. The dictionary import takes words and snippets; the full import also the
    // notes, and the dictations that the retention keeps into the archive. A receipt keeps
    // every entry from being offered twice.
    QCoro::Task<WisprImportCounts> importWisprPackage(QString path, WisprFlowReader::Options options = {});
    QCoro::Task<WisprImportCounts> importWisprLibrary(QString path, double now, WisprFlowReader::Options options = {});

    // The sync hand-off's reads and writes of the whole library, in turn with the writes.
    QCoro::Task<LibraryData> loadLatestLibrary(bool force);
    QCoro::Task<void> applySyncedLibrary(LibraryData library, bool force);

    // The store's own coders carry the private-storage flag. Decoding throws LibraryStoreError.
    QByteArray encodeLibrary(const LibraryData& library);
    static LibraryData decodeLibrary(QByteArray bytes);
    static CaptureResult decodeCapture(QByteArray bytes);

Q_SIGNALS:
    void changed();

private:
    // Whether the privacy record or the retention removes the dictation at `date`.
    bool prunes(const CaptureResult& capture, double date) const;

    void load();
    void adoptCheckpointLeftover();
    void loadLibrary();
    void loadSpeechPriority();
    bool loadHistoryPrivacy();

    void setHistoryError(std::optional<QString> error);
    void setHistory(SharedList<CaptureResult> history);
    // After every change of `m_data`.
    void dataChanged();
    void setLibraryBusy(bool busy);
    void setImportedCount(qint64 count);
    void setRestorePending(bool pending);
    void raiseHistoryRevision();
    void postLocalChange();
    std::optional<QString> recoveryMessage(bool restorePending) const;
    // The launch's removals and checkpoint recovery, started by the constructor.
    QCoro::Task<void> runLaunchWrites();
    QCoro::Task<void> signalWhenWritesEnd(OneShot<bool> ended);

    // The bodies of the writes, run while holding the store's write turn.
    QCoro::Task<void> recoverCheckpointInTurn();
    QCoro::Task<LibraryWriteResult> saveInTurn(std::optional<QUuid> clearingCheckpointOf = std::nullopt);
    QCoro::Task<void> commitInTurn(LibraryData library);
    // Writes `library`, which memory holds already; throws LibraryStoreError.
    QCoro::Task<void> writeLibraryInTurn(std::shared_ptr<const LibraryData> library);
    QCoro::Task<void> applyRetentionInTurn(double now);
    void markPendingRemovalLinks();
    QCoro::Task<void> writeHistoryPrivacyInTurn(HistoryPrivacy privacy);
    // What a removal or retention change asks for; recorded in the write's turn.
    struct HistoryRequest {
        std::optional<HistoryRetention> retention;
        bool removeAll = false;
        std::optional<QUuid> removeID;
    };
    QCoro::Task<void> recordHistoryRequest(HistoryRequest request);
    QCoro::Task<qint64> removeFromArchive(double now);
    QCoro::Task<void> removeWriteLeftoversInTurn();
    QCoro::Task<SerialQueue::Turn> takeNoteTurn();
    // Refuses (unavailable) when an archive read may not start, or when what it waited for
    // may be stale.
    void checkArchiveReadMayStart() const;
    void checkArchiveReadStillValid(qint64 revision, const CancelToken& token) const;
    QCoro::Task<void> writeLearnedSpellingsInTurn(std::vector<WordEntry> words);
    QCoro::Task<void> removeLearnedSpellingInTurn(QUuid id);
    // The restore's steps once its marker is written; the archive takes the backup's dictations.
    QCoro::Task<void> restoreAfterMarker(LibraryBackup& backup, qint64& inserted);
    QCoro::Task<void> checkRestoreMarker(const QString& digest);
    // Writes the order as the writer keeps it (known words, within the limit) and publishes it.
    QCoro::Task<void> writeSpeechPriorityInTurn(std::vector<QUuid> order);
    // An operation that inserted archive rows failed afterwards.
    QCoro::Task<void> archiveChangedPartway();
    void checkImportMayStart() const;
    QCoro::Task<WisprImportCounts> importWisprSnapshot(const WisprFlowSnapshot& snapshot, double now, qint64& inserted);
    // A save ended: the error shown and the local change it posts.
    void savedLibrary(bool restorePending);

    // On the store's worker, with the snapshot of the library it writes. Throws
    // LibraryStoreError; the file is replaced atomically or left as it was. Then removes the
    // checkpoint when it holds the given dictation, and answers whether a restore is pending.
    static bool writeLibraryFile(const LibraryFiles& files, LibraryEncoder& encoder, const LibraryData& library,
        std::optional<QUuid> clearingCheckpointOf);
    static EncodedLibrary encodeLibraryPieces(LibraryEncoder& encoder, const LibraryData& library);
    // What the checkpoint file held before a new checkpoint would replace it, and whether
    // it was replaced: only when it was absent or held the same dictation.
    struct HeldCheckpoint {
        bool present = false;
        std::optional<QUuid> id; // unset when present but unreadable
    };
    struct ReplacedCheckpoint {
        HeldCheckpoint held;
        bool written = false;
    };
    static ReplacedCheckpoint replaceCheckpointOf(
        const LibraryFiles& files, const QUuid& id, const std::optional<QByteArray>& bytes);
    // Writes the stored form of the dictation as the checkpoint in the commit's turn; false
    // when the file holds another dictation or cannot be written.
    QCoro::Task<bool> checkpointFinalForm(QUuid id);
    // The library's write after a commit was answered, holding the commit's turn.
    QCoro::Task<void> saveAfterCheckpoint(SerialQueue::Turn turn, QUuid id);
    static CaptureResult readCheckpoint(const LibraryFiles& files);
    static std::optional<CaptureResult> tryReadCheckpoint(const LibraryFiles& files);
    static void deleteCheckpoint(const LibraryFiles& files);
    QCoro::Task<void> removeRevokedCheckpoint(double now);

    NotificationCenter& m_notifications;
    SpellChecker& m_checker;
    const UserDefaults& m_defaults;
    LibraryFiles m_files;
    ImportedHistory m_archive;
    // Used on the store's worker only, one write at a time.
    std::shared_ptr<LibraryEncoder> m_encoder = std::make_shared<LibraryEncoder>();
    DictionaryPass m_dictionaryPass;
    SerialQueue m_writes;
    bool m_closing = false;

    LibraryData m_data;
    // Where each dictation of `m_data.history` stands; it follows the history when asked.
    mutable HistoryIndex m_historyIndex;
    qint64 m_dataGeneration = 0;
    std::optional<QString> m_error;
    std::vector<WordEntry> m_learnedHints;
    std::optional<QString> m_learningError;
    std::optional<QString> m_historyError;
    bool m_libraryBusy = false;
    std::vector<OneShot<>> m_busyEnded;
    bool m_restorePending = false;
    qint64 m_importedCount = 0;
    qint64 m_historyRevision = 0;
    std::vector<QUuid> m_speechPriority;

    SyncHistoryOrigin m_syncHistoryOrigin;
    struct CaptureStart {
        QUuid id;
        std::optional<CaptureSyncOrigin> origin;
    };
    std::optional<CaptureStart> m_captureStart;
    HistoryPrivacy m_privacy;
    // Removed by privacy or retention during this run; they may not come back.
    std::set<QUuid> m_revokedHistory;
    // The history was pruned in memory and the file still holds the removed entries.
    bool m_historyWritePending = false;

    bool m_readable = true;
    bool m_privacyReadable = true;
    bool m_hintsReadable = true;
    bool m_speechPriorityReadable = true;
    bool m_recoveryReadable = true;
};

} // namespace cantomelle
