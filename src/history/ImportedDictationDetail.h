#pragma once

#include "history/WorkspaceTranscript.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace cantomelle {

class ArchiveHistoryView;

// The selected imported dictation, shown through the dictation detail only while the page
// has confirmed it: during a reload, while the library is busy or its history has an error,
// the detail is hidden, disabled and out of the accessible tree under a notice. Without a
// selection it shows the page's loading, failure or empty state.
class ImportedDictationDetail final : public QWidget {
    Q_OBJECT

public:
    static inline const QString loadingText = QStringLiteral("Loading imported history…");
    static inline const QString checkingText = QStringLiteral("Checking saved dictation…");
    static inline const QString emptyDescription
        = QStringLiteral("Use History to search, or import a library in Settings.");

    ImportedDictationDetail(ArchiveHistoryView& page, TranscriptServices services, QWidget* parent = nullptr);

    void render(const TranscriptView& view);
    // The detail of the selected entry, if one is built.
    WorkspaceTranscript* transcript() const { return m_transcript; }

private:
    QWidget* statusStack(QLabel*& text, QProgressBar*& progress, QPushButton*& retry, QWidget* parent);

    ArchiveHistoryView& m_page;
    TranscriptServices m_services;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_none = nullptr;
    QLabel* m_noneSymbol = nullptr;
    QLabel* m_noneTitle = nullptr;
    QLabel* m_noneText = nullptr;
    QProgressBar* m_noneProgress = nullptr;
    QPushButton* m_noneRetry = nullptr;
    QWidget* m_shown = nullptr;
    WorkspaceTranscript* m_transcript = nullptr;
    QWidget* m_overlay = nullptr;
    QLabel* m_overlayText = nullptr;
    QProgressBar* m_overlayProgress = nullptr;
    QPushButton* m_overlayRetry = nullptr;
};

} // namespace cantomelle
