#pragma once

#include "input/insertion/TemporaryInsertionClipboard.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace cantomelle {

// Keeps the user's clipboard across a paste of dictated text: restores it after a confirmed
// paste, drops it once somebody else wrote the clipboard, keeps it for the user otherwise.
// Gives each dictation one paste. One per process; main thread only.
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

    using QObject::QObject;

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

Q_SIGNALS:
    void availableChanged(bool available);

private:
    bool ownsPasteFor(const QUuid& captureID, qint64 ownCount) const;
    void setPending(std::optional<Pending> pending);

    std::optional<Pending> m_pending;
    bool m_available = false;
    std::optional<QUuid> m_currentCapture;
    bool m_attempted = false;
};

} // namespace cantomelle
