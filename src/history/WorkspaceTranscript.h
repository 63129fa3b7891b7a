#pragma once

#include "history/TranscriptLayout.h"
#include "platform/HapticPerformer.h"
#include "runtime/Clock.h"
#include "store/CaptureResult.h"
#include "store/DictationEditOutcome.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace cantomelle {

class HistoryRemovalButton;
class LibraryStore;
class PrimaryButton;
class Recorder;
class TranscriptOriginalPanel;
class TranscriptResultBanner;

// What the detail of a dictation needs from its host.
struct TranscriptServices {
    LibraryStore& store;
    Recorder& recorder;
    // Puts a text on the clipboard; true when it was taken.
    std::function<bool(const QString&)> copyText;
    // Runs after the dictation was removed.
    std::function<void()> removed;
    // Plays a pattern when the user has haptics on; empty plays nothing.
    std::function<void(HapticPattern)> haptic;
};

// How the host lays the detail out.
struct TranscriptView {
    double width = 1200;
    bool historyVisible = false;
    bool originalVisible = false;
};

// One dictation of the history: its final text, how it was cleaned up, its original, copy,
// removal, and fixing a wrongly recognised word in place, which saves the text and teaches
// the fixed word to the dictionary. The host builds a new one for another dictation.
class WorkspaceTranscript final : public QWidget {
    Q_OBJECT

public:
    static inline const QString finalTitle = QStringLiteral("FINAL TEXT");
    static inline const QString originalTitle = QStringLiteral("Original");
    static inline const QString hideOriginalHelp = QStringLiteral("Hide original transcript");
    static inline const QString showOriginalHelp = QStringLiteral("Show original transcript");
    static inline const QString fixTitle = QStringLiteral("Fix a word");
    static inline const QString fixHelp = QStringLiteral("Fix a wrong word. Cantomelle adds it to your Dictionary.");
    static inline const QString copyTitle = QStringLiteral("Copy");
    static inline const QString copiedTitle = QStringLiteral("Copied");
    static inline const QString savedTitle = QStringLiteral("Saved");
    static inline const QString actionsLabel = QStringLiteral("Dictation actions");
    static inline const QString cancelTitle = QStringLiteral("Cancel");
    static inline const QString saveTitle = QStringLiteral("Save");
    static inline const QString saveHelp = QStringLiteral("Save the fixed text. A fixed word is added to your Dictionary.");
    static inline const QString copyFailed = QStringLiteral("Couldn’t copy. Select the text and try again.");
    static inline const QString noSavedText = QStringLiteral("No saved text");
    static inline const QString editorHint = QStringLiteral(
        "Change only the wrong word, then Save (Ctrl+Return). Cantomelle adds the fixed word to your Dictionary, so it "
        "is written right next time.");
    static inline const QString emptyProblem = QStringLiteral("A dictation can’t be empty. Undo the change or cancel.");
    static inline const QString saveProblem = QStringLiteral("Couldn’t save the change. Try again in a moment.");
    static constexpr Seconds copiedFor { 2.0 };
    static constexpr Seconds badgeFor { 2.5 };
    static constexpr int readingWidth = 680;

    // The line under the final text: how the dictation was cleaned up, "Imported" without a state.
    static QString cleanupLabel(const CaptureResult& row);

    WorkspaceTranscript(CaptureResult row, TranscriptServices services, TranscriptView view, QWidget* parent = nullptr);
    ~WorkspaceTranscript() override;

    const CaptureResult& row() const { return m_row; }
    // The same dictation as stored now (after an edit, say); the page's own state stays.
    void setRow(const CaptureResult& row);
    void setView(TranscriptView view);
    // Editing is offered for a dictation of the library's own history with a text that has
    // finished its cleanup.
    bool canEdit() const;
    bool editing() const { return m_draft.has_value(); }
    TranscriptLayout::Original originalPlace() const;

    void beginFix();
    void cancelFix();
    void saveFix();
    void copyFinal();

Q_SIGNALS:
    // The host owns whether the original shows; the detail asks it to change.
    void originalVisibleRequested(bool visible);
    // The sentence of a save, posted to screen readers as an alert of the result banner.
    void announced(const QString& sentence);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout);
    void buildBody(QVBoxLayout* layout);
    void refresh();
    void placeOriginal();
    void setCopied(bool copied);
    void showBadge();
    static QCoro::Task<void> save(QPointer<WorkspaceTranscript> self, LibraryStore& store, QUuid id, QString text);
    void saved(const DictationEditOutcome& outcome);
    void saveFailed(const QString& problem);

    CaptureResult m_row;
    TranscriptServices m_services;
    TranscriptView m_view;
    bool m_copied = false;
    bool m_copyFailed = false;
    std::optional<QString> m_draft;
    std::optional<DictationEditOutcome> m_outcome;
    std::optional<QString> m_problem;
    bool m_justSaved = false;
    std::optional<Clock::WakeId> m_copiedWake;
    std::optional<Clock::WakeId> m_badgeWake;
    std::optional<TranscriptLayout::Original> m_placed;

    QToolButton* m_original = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_fix = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_cancel = nullptr;
    PrimaryButton* m_save = nullptr;
    QToolButton* m_actions = nullptr;
    HistoryRemovalButton* m_removal = nullptr;
    QLabel* m_copyFailedLine = nullptr;
    TranscriptResultBanner* m_banner = nullptr;
    QScrollArea* m_reading = nullptr;
    QLabel* m_finalText = nullptr;
    QLabel* m_cleanup = nullptr;
    QVBoxLayout* m_inlineSlot = nullptr;
    QWidget* m_inlineDivider = nullptr;
    QWidget* m_editing = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QWidget* m_divider = nullptr;
    QScrollArea* m_side = nullptr;
    TranscriptOriginalPanel* m_panel = nullptr;
};

} // namespace cantomelle
