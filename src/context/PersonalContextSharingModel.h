#pragma once

#include "context/ContextExport.h"
#include "context/ContextShareError.h"
#include "context/ContextSharing.h"

#include <QObject>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace cantomelle {

// The state behind the Context page's "Connected apps": the connected applications and the
// account's shares as one row per application, and the three changes a person can make —
// share the ticked entries, stop sharing, try an unconfirmed change again. One change at a
// time; a change whose outcome is unconfirmed is kept so it can be sent again unchanged.
// Writes every message of sharing. Main thread; callers keep it alive (shared) while an
// operation runs.
class PersonalContextSharingModel final : public QObject {
    Q_OBJECT

public:
    // Makes a client; called at the first request and again after the account state is dropped.
    using Source = std::function<QCoro::Task<std::shared_ptr<ContextSharing>>()>;

    struct Phase {
        enum class Kind { idle, loading, ready, failed };

        Kind kind = Kind::idle;
        // For `failed`.
        std::optional<ContextShareError> error;

        static Phase failed(ContextShareError error) { return { Kind::failed, error }; }
        bool operator==(const Phase&) const = default;
    };

    struct Row {
        // Named "App no longer connected" for a disconnected row.
        ConnectedApp app;
        std::optional<ContextShareGrant> active;
        bool disconnected = false;

        bool operator==(const Row&) const = default;
    };

    // An unconfirmed change exactly as it was sent.
    using Pending = std::variant<ContextShareSubmission, ContextShareRevocation>;

    explicit PersonalContextSharingModel(Source source, QObject* parent = nullptr);

    // Reloads, unless a change is running.
    QCoro::Task<void> refresh();
    // True when the share was confirmed.
    QCoro::Task<bool> share(ConnectedApp app, ContextExport source, double now);
    // True when the revoke was confirmed.
    QCoro::Task<bool> stopSharing(ConnectedApp app);
    // Sends the row's pending change again; true when it was confirmed.
    QCoro::Task<bool> retry(Row row);

    std::optional<Pending> pendingChange(const QUuid& app) const;
    const Phase& phase() const { return m_phase; }
    const std::vector<Row>& rows() const { return m_rows; }
    const std::optional<QUuid>& working() const { return m_working; }
    const std::optional<QString>& message() const { return m_message; }
    const std::optional<ContextShareList>& list() const { return m_list; }

    // The sentence for `error`, naming the application where it says which.
    static QString errorText(ContextShareError error, const QString& appName);
    // Connected applications by name in the user's locale, ignoring case, then the shares of
    // applications no longer connected by their upper-case identifiers.
    static std::vector<Row> makeRows(std::vector<ConnectedApp> apps, const std::vector<ContextShareGrant>& connections);

Q_SIGNALS:
    void changed();

private:
    // Gives the success text.
    using Operation = std::function<QCoro::Task<QString>(std::shared_ptr<ContextSharing> client)>;

    QCoro::Task<void> reload();
    QCoro::Task<std::shared_ptr<ContextSharing>> currentClient();
    bool canBeginChange();
    std::optional<ContextShareGrant> latestGrant(const QUuid& app) const;
    QCoro::Task<bool> performChange(ConnectedApp app, Pending change, Operation operation);
    QCoro::Task<bool> performRevoke(ConnectedApp app, ContextShareRevocation revocation);
    QCoro::Task<bool> performShare(ConnectedApp app, ContextShareSubmission submission);
    QCoro::Task<bool> retireEndedShares();
    void discardAccountState();
    void setMessage(std::optional<QString> message);

    Source m_source;
    Phase m_phase;
    std::vector<Row> m_rows;
    std::optional<QUuid> m_working;
    std::map<QUuid, Pending> m_pending;
    std::optional<QString> m_message;
    std::optional<ContextShareList> m_list;
    std::shared_ptr<ContextSharing> m_client;
    QUuid m_refreshToken = QUuid::createUuid();
};

} // namespace cantomelle
