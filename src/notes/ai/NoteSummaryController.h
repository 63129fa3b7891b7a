#pragma once

#include "livecleanup/cloud/NotesAIError.h"
#include "notes/ai/NotesAIClient.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class NotesAIConsentModel;

// Runs one note page's summary request and decides whether the summary may be written into
// the library's copy and shown on the page. Main thread; made with std::make_shared, since a
// request in flight keeps it alive after its page went away.
class NoteSummaryController final : public QObject, public std::enable_shared_from_this<NoteSummaryController> {
    Q_OBJECT

public:
    struct Phase {
        enum class Kind { idle, working, failed };

        Kind kind = Kind::idle;
        std::optional<NotesAIError::Kind> error;

        bool operator==(const Phase&) const = default;
    };
    struct PagePlacement {
        NoteSummary summary;
        // Written into the library's copy of the note.
        bool stored = false;
        // The page still shows the content that was summarized.
        bool showOnPage = false;
        // The library's sentence when writing the summary failed.
        std::optional<QString> storeFailure;

        bool operator==(const PagePlacement&) const = default;
    };
    using Apply = std::function<QCoro::Task<void>(NoteSummary)>;
    // What the page hands in when the user asks.
    struct PageRequest {
        SavedNote note;
        bool existsInLibrary = false;
        std::function<std::optional<SavedNote>()> libraryCopy;
        std::function<SavedNote()> workingCopy;
        // Stores the summary into the library's copy of this note; may throw.
        Apply write;
        std::function<void()> retry;
    };

    NoteSummaryController(std::optional<NotesAIClient> client, std::shared_ptr<NotesAIConsentModel> consent, QString locale);

    const Phase& phase() const { return m_phase; }
    const QString& locale() const { return m_locale; }

    QCoro::Task<std::optional<PagePlacement>> summarizeForPage(PageRequest request);
    // `apply` runs with the summary before the phase goes back to idle; what it throws is dropped.
    QCoro::Task<std::optional<NoteSummary>> summarize(SavedNote note, std::function<void()> retry, Apply apply);

    // Title, body, thoughts and speaker turns equal; times, summary and event not compared.
    static bool sameNoteContent(const std::optional<SavedNote>& a, const SavedNote& b);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<std::optional<NoteSummary>> summarizeFor(
        std::shared_ptr<NoteSummaryController> self, SavedNote note, std::function<void()> retry, Apply apply);
    static QCoro::Task<std::optional<PagePlacement>> summarizeForPageFor(
        std::shared_ptr<NoteSummaryController> self, PageRequest request);
    void setPhase(Phase phase);

    std::optional<NotesAIClient> m_client;
    std::shared_ptr<NotesAIConsentModel> m_consent;
    QString m_locale;
    Phase m_phase;
};

} // namespace cantomelle
