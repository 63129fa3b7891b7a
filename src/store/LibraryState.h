#pragma once

#include "runtime/NotificationCenter.h"
#include "runtime/OneShot.h"
#include "store/CaptureResult.h"
#include "store/HistoryIndex.h"
#include "store/HistoryPrivacy.h"
#include "store/LibraryData.h"
#include "store/WordEntry.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

// What the library store holds: its published values, the readability of its files and the
// history's privacy record. The store owns it; its writes and feature groups work on it.
// Main thread only. Every published change reaches `notify`, the store's `changed` signal.
struct LibraryState {
    explicit LibraryState(NotificationCenter& notifications) : notifications(notifications) { }

    NotificationCenter& notifications;
    std::function<void()> notify;
    // The busy flag alone: the store's `busyChanged` signal.
    std::function<void()> notifyBusy;

    LibraryData data;
    // False while the launch reads the library file: `data` is not yet what the file holds.
    bool loaded = false;
    std::vector<OneShot<>> loadEnded;
    // Where each dictation of `data.history` stands; it follows the history when asked.
    mutable HistoryIndex historyIndex;
    qint64 dataGeneration = 0;
    // The generation whose library the store last read from or wrote to its file; -1 before.
    qint64 writtenGeneration = -1;
    // That library as one value shared with the write that made it, kept only while `data` is
    // still of its generation and so equals it: a sync step copies it on a worker rather than
    // copying `data` here. None until a write or a step made one, and again once `data` moves
    // on, when it would only hold a second copy of the library.
    std::shared_ptr<const LibraryData> writtenData;
    std::optional<QString> error;
    std::vector<WordEntry> learnedHints;
    std::optional<QString> learningError;
    std::optional<QString> historyError;
    bool libraryBusy = false;
    std::vector<OneShot<>> busyEnded;
    bool restorePending = false;
    qint64 importedCount = 0;
    qint64 historyRevision = 0;
    std::vector<QUuid> speechPriority;

    HistoryPrivacy privacy;
    // Removed by privacy or retention during this run; they may not come back.
    std::set<QUuid> revokedHistory;

    bool readable = true;
    bool privacyReadable = true;
    bool hintsReadable = true;
    bool speechPriorityReadable = true;
    bool recoveryReadable = true;

    void changed() const;
    // After every change of `data`.
    void dataChanged();
    void setError(std::optional<QString> message);
    void setHistoryError(std::optional<QString> message);
    void setLearningError(std::optional<QString> message);
    void setHistory(SharedList<CaptureResult> history);
    // A write of `library`, the library of `generation`, ended.
    void wrote(std::shared_ptr<const LibraryData> library, qint64 generation);
    // Publishes `library` as what the file holds and resumes those waiting for it.
    void publishLoaded(LibraryData library);
    void setLibraryBusy(bool busy);
    void setImportedCount(qint64 count);
    void setRestorePending(bool pending);
    void raiseHistoryRevision();
    void postLocalChange();
    std::optional<QString> recoveryMessage(bool restorePending) const;

    // Which dictations the history may hold.
    bool historyAccepts(const CaptureResult& capture) const;
    // Whether the privacy record or the retention removes the dictation at `date`.
    bool prunes(const CaptureResult& capture, double date) const;
    SharedList<CaptureResult> pruneByRetention(SharedList<CaptureResult> history, double date) const;
};

} // namespace cantomelle
