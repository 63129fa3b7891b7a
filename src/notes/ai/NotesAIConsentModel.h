#pragma once

#include "livecleanup/cloud/NotesAIError.h"
#include "notes/ai/NotesAIClient.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// Where the account's notes AI consent stands on this device, and the one piece of work the
// backend refused for lack of it, repeated once the user allows. Main thread; made with
// std::make_shared, since an operation in flight holds it.
class NotesAIConsentModel final : public QObject, public std::enable_shared_from_this<NotesAIConsentModel> {
    Q_OBJECT

public:
    struct State {
        enum class Kind { unknown, checking, on, off, updating, failed };

        Kind kind = Kind::unknown;
        // Set with `failed` only.
        std::optional<NotesAIError::Kind> error;

        bool operator==(const State&) const = default;
    };
    struct Request {
        QUuid id;
        std::function<void()> retry;
    };

    explicit NotesAIConsentModel(std::optional<NotesAIClient> client);

    const State& state() const { return m_state; }
    const std::optional<Request>& request() const { return m_request; }
    // What the last failed `setEnabled` tried to set; none after a read or write that worked.
    std::optional<bool> failedChange() const { return m_failedChange; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> setEnabled(bool enabled);
    // Consent for the pending request; on success its retry runs once.
    QCoro::Task<void> allow();
    void decline();
    // Keeps the first pending request: the first refused work is the one repeated.
    void requestConsent(std::function<void()> retry);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> refreshFor(std::shared_ptr<NotesAIConsentModel> self);
    static QCoro::Task<void> setEnabledFor(std::shared_ptr<NotesAIConsentModel> self, bool enabled);
    static QCoro::Task<void> allowFor(std::shared_ptr<NotesAIConsentModel> self);
    void setState(State state);

    std::optional<NotesAIClient> m_client;
    State m_state;
    std::optional<Request> m_request;
    std::optional<bool> m_failedChange;
};

} // namespace cantomelle
