#pragma once

#include "livecleanup/cloud/NotesAIError.h"
#include "notes/ai/NotesAIClient.h"
#include "notes/ai/NotesAIPicker.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

class NotesAIConsentModel;

// One conversation of questions about notes: the draft, the answered questions with the notes
// each drew on, whether one is in flight and how the last failed. Main thread; made with
// std::make_shared, since a question in flight keeps it alive.
class NotesAskThread final : public QObject, public std::enable_shared_from_this<NotesAskThread> {
    Q_OBJECT

public:
    struct Entry {
        QUuid id;
        QString question;
        QString answer;
        // The notes the answer names, in its order.
        std::vector<QUuid> sources;
        // A note sent with the question was cut to fit.
        bool shortened = false;

        bool operator==(const Entry&) const = default;
    };
    // Picking across a library takes longer than a turn of the event loop may: the pick function
    // takes what it needs on the main thread and gives the work that picks on a worker.
    using PickWork = std::function<std::vector<NotesAIPicker::Pick>()>;
    using PickFunction = std::function<PickWork(const QString& question)>;

    static constexpr std::size_t mostEntries = 20;

    NotesAskThread(std::optional<NotesAIClient> client, std::shared_ptr<NotesAIConsentModel> consent, QString locale);

    const QString& draft() const { return m_draft; }
    void setDraft(const QString& draft);
    const std::vector<Entry>& entries() const { return m_entries; }
    bool working() const { return m_working; }
    const std::optional<NotesAIError::Kind>& failure() const { return m_failure; }

    // Asks `draft` with the notes `pick` gives for it; every outcome shows in the properties.
    QCoro::Task<void> ask(PickFunction pick);
    // Starts `ask` on the next turn of the event loop while the thread still exists.
    static void askDetached(std::weak_ptr<NotesAskThread> thread, PickFunction pick);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> askFor(std::shared_ptr<NotesAskThread> self, PickFunction pick);
    void fail(NotesAIError::Kind kind);

    std::optional<NotesAIClient> m_client;
    std::shared_ptr<NotesAIConsentModel> m_consent;
    QString m_locale;
    QString m_draft;
    std::vector<Entry> m_entries;
    bool m_working = false;
    // Counts the questions let past the first checks; a pick for an earlier one is dropped.
    quint64 m_askRound = 0;
    std::optional<NotesAIError::Kind> m_failure;
};

} // namespace cantomelle
