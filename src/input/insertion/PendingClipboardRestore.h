#pragma once

#include "input/insertion/KeptClipboardFile.h"
#include "input/insertion/TemporaryInsertionClipboard.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// Keeps the user's clipboard across a paste of dictated text: restores it after a confirmed
// paste, drops it once somebody else wrote the clipboard, keeps it for the user otherwise.
// Gives each dictation one paste. With a file it also keeps the saved clipboard on disk, from
// before a paste replaces the clipboard until it is put back or no longer kept, so that a
// launch after a crash can offer it. One per process; main thread only.
class PendingClipboardRestore : public QObject {
    Q_OBJECT

public:
    struct Pending {
        TemporaryInsertionClipboard clipboard;
        // The change count at which the clipboard holds this application's own text.
        qint64 count = 0;
        std::optional<QUuid> captureID;
        // Carried over from an earlier insertion or a panel copy: never put back by itself.
        bool olderUnverified = false;
    };

    static inline const QString restoreQuestion = QStringLiteral("Restore your previous clipboard?");
    static inline const QString restoreExplanation = QStringLiteral(
        "If the other app is still processing Paste, wait for it to finish first. Your previous clipboard is kept "
        "here until you restore it or quit Cantomelle.");
    static inline const QString keepWaitingButton = QStringLiteral("Keep waiting");
    static inline const QString restoreButton = QStringLiteral("Restore clipboard");

    // Holds the saved clipboard of a paste on disk while it lives.
    class PasteKeeping {
    public:
        explicit PasteKeeping(PendingClipboardRestore* restore);
        PasteKeeping(PasteKeeping&& other) noexcept;
        PasteKeeping& operator=(PasteKeeping&&) = delete;
        PasteKeeping(const PasteKeeping&) = delete;
        ~PasteKeeping();

    private:
        QPointer<PendingClipboardRestore> m_restore;
    };

    using QObject::QObject;
    ~PendingClipboardRestore() override;

    bool available() const { return m_available; }
    const std::optional<Pending>& pending() const { return m_pending; }
    const std::optional<QUuid>& currentCapture() const { return m_currentCapture; }
    bool attempted() const { return m_attempted; }

    void setCurrentCapture(const QUuid& captureID);
    bool takePasteLease(const QUuid& captureID);
    std::optional<TemporaryInsertionClipboard> snapshotForPaste(const QUuid& captureID, Clipboard& pasteboard);
    bool pendingStillValid(Clipboard& pasteboard);
    bool recordBeforePaste(Clipboard& pasteboard, const std::vector<ClipboardItem>& items, qint64 originalChangeCount,
                           qint64 ownCount, const QUuid& captureID);
    void finishPaste(const QUuid& captureID, qint64 ownCount, bool confirmed);
    // After recordBeforePaste, when the paste was not posted after all: puts back what the
    // clipboard held before the application's write.
    void abandonPaste(const QUuid& captureID, qint64 ownCount, const TemporaryInsertionClipboard& snapshot);
    void restore(const Pending& pending);
    void keepAfterFailedRestore(Clipboard& pasteboard, const std::vector<ClipboardItem>& items,
                                qint64 originalChangeCount, qint64 newCount);
    void reanchor(Clipboard& pasteboard, qint64 oldCount, qint64 newCount);
    bool writeKeepingPending(const QString& text, Clipboard& pasteboard);
    // `userChoosesRestore` asks the question above with the two buttons, "Keep waiting" first
    // and default, and answers whether "Restore clipboard" was chosen.
    void offerRestore(const std::function<bool()>& userChoosesRestore);

    void keepOnDisk(std::unique_ptr<KeptClipboardFile> file);
    // Before the application writes `text` over the clipboard for a paste: on disk, when this
    // ends, is what the paste will keep (the snapshot, or the older clipboard it carries over).
    QCoro::Task<PasteKeeping> keepForPaste(TemporaryInsertionClipboard snapshot, QString text);
    // At launch: offers the clipboard a run that did not end left on disk, unless the clipboard
    // now holds something other than that run's own text. True when it is offered.
    static QCoro::Task<bool> offerLeftover(QPointer<PendingClipboardRestore> self, Clipboard& pasteboard);
    // At quit, where the kept clipboard is lost: the file goes too. True when none is left.
    QCoro::Task<bool> forgetOnDisk();

Q_SIGNALS:
    void availableChanged(bool available);

private:
    bool ownsPasteFor(const QUuid& captureID, qint64 ownCount) const;
    void setPending(std::optional<Pending> pending);
    void pasteEnded();
    // Brings the file in line with what is kept now; nothing waits for it.
    void syncKeptFile();

    std::optional<Pending> m_pending;
    // What this application left on the clipboard in the kept one's place.
    QString m_ownText;
    std::unique_ptr<KeptClipboardFile> m_file;
    // What the file holds once the writes asked for are done.
    std::optional<KeptClipboard> m_onDisk;
    // The clipboard the latest paste keeps, while pastes are under way.
    std::optional<KeptClipboard> m_pasteKept;
    int m_pastesKeeping = 0;
    bool m_available = false;
    std::optional<QUuid> m_currentCapture;
    bool m_attempted = false;
};

} // namespace cantomelle
