#pragma once

#include "notecapture/NoteCaptureDriving.h"
#include "notecapture/NoteCaptureMode.h"
#include "notecapture/NoteDraftStore.h"
#include "notecapture/NoteTranscript.h"
#include "shareinbox/ShareInbox.h"
#include "runtime/Clock.h"
#include "runtime/SerialQueue.h"
#include "runtime/TaskHandle.h"
#include "store/NoteEvent.h"
#include "store/SavedNote.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// What the composition root gives the note session.
struct NoteSessionServices {
    using LiveFactory = std::function<std::shared_ptr<NoteCaptureDriving>(NoteCaptureMode, NoteCaptureCallbacks)>;
    using ImportFactory = std::function<std::shared_ptr<NoteCaptureDriving>(const QString& file, NoteCaptureCallbacks)>;

    NoteDraftStore drafts;
    // Stores a note in the library; throws when it cannot.
    std::function<QCoro::Task<void>(SavedNote note)> saveNote;
    // False while a dictation (or the application picker) blocks a live note.
    std::function<bool()> canStart;
    // Without one, live notes are refused; without the other, imports are.
    LiveFactory factory;
    ImportFactory importFactory;
    Seconds prepareTimeout { 45.0 };
    Seconds finishTimeout { 15.0 };
};

// The one note being recorded, imported or reviewed: it drives a capture driver through
// preparing, recording and stopping, keeps the transcript and the draft, checkpoints the draft
// to the recovery file, and hands the reviewed note to the library. Main thread only; views
// re-read it when it signals `changed`. Recovery-file work runs in turn on a worker.
class NoteSession final : public QObject {
    Q_OBJECT

public:
    enum class Phase { idle, preparing, recording, stopping, review };

    explicit NoteSession(NoteSessionServices services, QObject* parent = nullptr);
    ~NoteSession() override;

    Phase phase() const { return m_phase; }
    const QString& message() const { return m_message; }
    const std::optional<SavedNote>& draft() const { return m_draft; }
    bool stopFailed() const { return m_stopFailed; }
    bool recoveryUnreadable() const { return m_recoveryUnreadable; }
    NoteCaptureMode mode() const { return m_mode; }
    bool thoughtsUnsaved() const { return m_thoughtsUnsaved; }
    bool importing() const { return m_importing; }
    std::optional<double> importProgress() const { return m_importProgress; }
    bool fromImport() const { return m_fromImport; }
    // The running driver, for the capture screen's levels.
    NoteCaptureDriving* driver() const { return m_driver.get(); }

    bool isBusy() const;
    QString heading() const;
    bool canImport() const;

    // Live notes. `start` is false when refused.
    bool start(NoteCaptureMode mode, std::optional<NoteEvent> event = std::nullopt);
    void cancel();
    void stop();
    void save();
    void discard();
    void setThoughts(const QString& text);

    // Imports, hand-over and recovery. `importRecording` is false when refused.
    bool importRecording(const QString& file);
    // True when the URL was one for the notes: a local audio or video file, or an item of the
    // share inbox, which is removed once its import has ended or could not start.
    bool openRecording(const QUrl& url, std::optional<ShareInbox> inbox = std::nullopt);
    // Says that a file given to open is no recording it can read, unless a note is under way
    // or waits for review, whose own sentence stays.
    void refuseRecording();
    void recoverDraft();
    // The share-inbox items opened and not yet removed: pruning must spare them.
    const QList<QUuid>& sharedItemsInUse() const { return m_sharedItems; }

    // Resumes once the work that started, stopped or imported the current note has ended.
    QCoro::Task<void> workEnded() const;

Q_SIGNALS:
    void changed();

private:
    enum class DraftWrite { liveResult, speakers, thoughts, importEnd };
    static constexpr unsigned kindBit(DraftWrite kind) { return 1u << unsigned(kind); }
    // The draft writes asked for: the newest replaces the older ones still waiting and answers
    // for their kinds.
    struct DraftWrites {
        quint64 latest = 0;
        QUuid note;
        unsigned kinds = 0;
    };
    struct Settled {
        bool clear = true;
        std::optional<QString> title;
        // It came while another hand-over was saving or discarding the waiting note.
        bool behindAnother = false;
    };

    NoteCaptureCallbacks callbacks(NoteCaptureMode mode, bool import);
    void applyLiveResult(NoteCaptureMode mode, NoteSource source, NoteTimeRange range, const QString& text);
    void applyLiveStatus(const QString& text);
    void applyImportResult(NoteSource source, NoteTimeRange range, const QString& text);
    void applyImportStatus(const QString& text);
    void handleDriverFailure(std::exception_ptr error, bool import);
    bool appendResult(NoteSource source, NoteTimeRange range, const QString& text);
    void driverStartEnded(std::exception_ptr error);
    void beginNote(NoteCaptureMode mode, NoteSource splitSource, bool import);
    void setMessage(QString message);

    void beginStopping(bool finalize, std::optional<QString> message);
    void stopEnded(bool confirmed, std::optional<QString> message);
    void finishCapture(std::optional<QString> message);
    void finishImport(std::optional<QString> message);
    void endCapture();
    void applyHandOverPrefix();
    QString withHandOverPrefix(const QString& text) const;
    void armPrepareWatchdog();
    void armImportWatchdog(QUuid generation);

    void writeDraft(DraftWrite kind);
    // `kinds`: the bits of every write it stood for.
    void draftWriteEnded(unsigned kinds, QUuid note, QUuid generation, bool written);
    void recoveryLoaded(std::optional<NoteDraft> draft);
    void recoveryFailed();
    void saveEnded(const SavedNote& note, bool saved);
    void discardEnded(bool removed);
    void writePendingThoughts();
    void removeStaleDraft();
    static QString checkpointSentence();
    bool fileWorkRunning() const { return m_recovering || m_saving || m_discarding; }

    static QCoro::Task<void> runWork(QPointer<NoteSession> self, std::shared_ptr<NoteCaptureDriving> driver,
                                     QUuid generation);
    static QCoro::Task<void> runStop(QPointer<NoteSession> self, std::shared_ptr<NoteCaptureDriving> driver,
                                     bool finalize, std::optional<QString> message);
    static QCoro::Task<void> runStopNotice(QPointer<NoteSession> self, Seconds timeout, CancelToken token);
    static QCoro::Task<void> runWatchdog(QPointer<NoteSession> self, QUuid generation, Seconds timeout, bool import,
                                         CancelToken token);
    static QCoro::Task<void> runDraftWrite(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files,
                                           NoteDraftStore store, QByteArray bytes, QUuid note, QUuid generation,
                                           std::shared_ptr<DraftWrites> writes, quint64 sequence);
    static QCoro::Task<void> runRecovery(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files,
                                         NoteDraftStore store);
    static QCoro::Task<void> runSave(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files,
                                     NoteDraftStore store, std::function<QCoro::Task<void>(SavedNote)> saveNote,
                                     SavedNote note);
    static QCoro::Task<void> runDiscard(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> files,
                                        NoteDraftStore store);
    static QCoro::Task<void> runRemove(std::shared_ptr<SerialQueue> files, NoteDraftStore store);
    static QCoro::Task<Settled> settleWaitingNote(QPointer<NoteSession> self);
    // Resumes once the save or discard running now has ended.
    static QCoro::Task<void> fileWorkEnded(QPointer<NoteSession> self);
    static QCoro::Task<void> sayRecordingRefused(QPointer<NoteSession> self);
    static QCoro::Task<void> runOpenFile(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> handOvers, QString file);
    // `settlesWhenOpened`: the count of waiting notes settled for a recording when this one
    // was opened behind another that had not yet started its import.
    static QCoro::Task<void> runOpenShared(QPointer<NoteSession> self, std::shared_ptr<SerialQueue> handOvers,
                                           QUuid item, ShareInbox inbox, double acceptedAt,
                                           std::optional<quint64> settlesWhenOpened);
    static void removeSharedItem(std::shared_ptr<SerialQueue> handOvers, ShareInbox inbox, QUuid item);
    void releaseSharedItem(const QUuid& item, const ShareInbox& inbox);
    void reportItemGone();
    void announceSavedNote(const std::optional<QString>& title);

    NoteSessionServices m_services;
    // Every recovery-file operation in turn, on a worker, in the order asked for.
    std::shared_ptr<SerialQueue> m_files = std::make_shared<SerialQueue>();
    // The share inbox's file work on a worker; opened recordings take their turns in the order
    // they were opened.
    std::shared_ptr<SerialQueue> m_handOvers = std::make_shared<SerialQueue>();

    Phase m_phase = Phase::idle;
    QString m_message;
    std::optional<SavedNote> m_draft;
    bool m_stopFailed = false;
    bool m_recoveryUnreadable = false;
    NoteCaptureMode m_mode = NoteCaptureMode::voice;
    bool m_thoughtsUnsaved = false;
    bool m_importing = false;
    std::optional<double> m_importProgress;
    bool m_fromImport = false;

    std::shared_ptr<NoteCaptureDriving> m_driver;
    QUuid m_generation = QUuid::createUuid();
    NoteTranscript m_transcript { NoteSource::meetingApp };
    bool m_recoveryWriteFailed = false;
    TaskHandle<void> m_work;
    TaskHandle<void> m_watchdog;
    // The save or discard of the waiting note.
    TaskHandle<void> m_fileWork;
    std::optional<QString> m_savedBeforeHandOver;
    QList<QUuid> m_sharedItems;
    // Recordings opened whose import has not yet started or been refused, and the waiting
    // notes saved or discarded to make way for one.
    int m_handOversOpening = 0;
    quint64 m_handOverSettles = 0;
    // The hand-over sentence of an import that ended with text, for the sentence its write gives.
    std::optional<QString> m_importEndPrefix;
    std::shared_ptr<DraftWrites> m_writes = std::make_shared<DraftWrites>();
    // Until the recovery file has been read, nothing may write or remove it.
    bool m_recovering = false;
    bool m_saving = false;
    bool m_discarding = false;
    // Own notes typed while the waiting note was saved or discarded, not yet written.
    bool m_thoughtsPending = false;
};

} // namespace cantomelle
