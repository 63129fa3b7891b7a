#pragma once

#include "context/ContextExport.h"
#include "context/PersonalContext.h"
#include "runtime/CancelToken.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace cantomelle {

class ContextHistoryProviding;
class PersonalContextStore;

// The personal context as the views see it: the document, one operation at a time, and one
// sentence for any failure. Main thread; every change goes through `perform`. Each window's
// page has a model of its own, so two windows meet only at the file, as two processes would.
class PersonalContextModel final : public QObject {
    Q_OBJECT

public:
    using Operation = std::function<QCoro::Task<void>(PersonalContextStore& store)>;

    explicit PersonalContextModel(ContextHistoryProviding& history, QObject* parent = nullptr);
    ~PersonalContextModel() override;

    const PersonalContext& document() const { return m_document; }
    bool busy() const { return m_busy; }
    bool readable() const { return m_readable; }
    const std::optional<QString>& message() const { return m_message; }

    // Opens the store beside the library file, or reads it again. Dropped while busy, and
    // when `token` was cancelled before it started.
    QCoro::Task<void> load(CancelToken token = {});
    // Runs one change; false when it was refused or failed (the message then says why).
    QCoro::Task<bool> perform(Operation operation);

    // The operations `perform` runs. Saving and approving check the sources against the
    // history around the write.
    Operation saveEntry(ContextSection section, ContextStatementKind kind, QString text, ContextSourceSet chosen,
        std::optional<QUuid> id, std::optional<qint64> revision);
    Operation approveEntry(const ContextEntry& entry, double expiresAt);
    static Operation revokeApproval(QUuid id);
    static Operation deleteEntry(QUuid id);
    static Operation resetAll();

    // The checked export of the selected entries, built from the file on disk. Throws
    // ContextStorageFailure (unavailable) while it cannot start and ContextFailure
    // (emptySelection) for a bad selection, both without a message; any other failure sets it.
    QCoro::Task<ContextExport> prepareExport(std::set<QUuid> selected);

    static QString errorText(std::exception_ptr error);
    static QString openFailureText();

Q_SIGNALS:
    void changed();

private:
    void finish(std::optional<QString> message);

    ContextHistoryProviding& m_history;
    // Shared with the operation in flight, which keeps it while it runs.
    std::shared_ptr<PersonalContextStore> m_store;
    PersonalContext m_document;
    bool m_busy = false;
    bool m_readable = false;
    std::optional<QString> m_message;
};

} // namespace cantomelle
