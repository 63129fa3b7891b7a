/*
 * Turns edits of the personal context into operations that `perform` runs against the open store,
 * one at a time, and publishes the outcome as a document, a busy flag and a message. `load` has to
 * succeed first, since `perform` and `prepareExport` refuse until a store is open and readable.
 * Saving, approving and exporting go through `withSources`, where the history hands the current
 * sources to a body that then writes or reads; revoking, deleting and clearing go straight to the
 * store. The coroutines can outlive the model, so after a wait they check a QPointer before
 * touching members.
 */
#include "context/PersonalContextModel.h"

#include "context/ContextError.h"
#include "context/ContextHistoryProviding.h"
#include "context/ContextStorageError.h"
#include "context/PersonalContextStore.h"
#include "runtime/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <map>

namespace cantomelle {

namespace {

const QString& generalFailure()
{
    static const QString text = QStringLiteral(
        "The action could not finish. Your saved library is unchanged. Retry when other library work has finished.");
    return text;
}

QString contextErrorText(ContextError error)
{
    switch (error) {
    case ContextError::invalidDocument:
        return QStringLiteral("Choose no more than 100 source dictations at a time.");
    case ContextError::invalidEntry:
        return QStringLiteral("Add a statement and at least one source. Keep the statement under 8 KB.");
    case ContextError::staleSource:
        return QStringLiteral("A source changed or was removed. Open the entry, review its sources and save it again.");
    case ContextError::invalidExpiry:
        return QStringLiteral("Choose an expiry date in the future.");
    case ContextError::reviewRequired:
        return QStringLiteral("Review is needed. Check the latest wording and expiry before exporting.");
    case ContextError::emptySelection:
        return QStringLiteral("Choose at least one entry to export.");
    case ContextError::unsupportedVersion:
    case ContextError::missingEntry:
        break;
    }
    return generalFailure();
}

// References to the same record collapse into one identifier: three references to records A, A and
// B give {A, B}.
std::set<QUuid> recordsOf(const ContextSourceSet& sources)
{
    std::set<QUuid> ids;
    for (const ContextSourceReference& source : sources)
        ids.insert(source.recordID);
    return ids;
}

std::set<QUuid> recordsOf(const std::vector<ContextSourceReference>& sources)
{
    return recordsOf(ContextSourceSet(sources.begin(), sources.end()));
}

// `ids` and `body` are taken by value so that they live in the coroutine's frame while the history
// works; `history` is a reference and has to outlive the task. The token stays in here, so callers
// cannot cancel through it.
QCoro::Task<void> withSources(ContextHistoryProviding& history, std::set<QUuid> ids, ContextHistoryProviding::SourcesBody body)
{
    const CancelToken token;
    co_await history.withCurrentSources(std::move(ids), std::move(body), token);
}

// The body's task carries no value, so the export leaves through `out`, which the caller shares.
// The time is read when the body runs, not when the export was asked for, so a wait for the
// history does not make it stale.
QCoro::Task<void> readExport(PersonalContextStore& store, std::set<QUuid> selected, std::map<QUuid, qint64> expected,
    ContextSourceSet current, std::shared_ptr<std::optional<ContextExport>> out)
{
    const double time = Clock::current().date();
    out->emplace(co_await store.read(std::move(selected), std::move(expected), std::move(current), time));
}

} // namespace

PersonalContextModel::PersonalContextModel(ContextHistoryProviding& history, QObject* parent)
    : QObject(parent), m_history(history)
{
}

PersonalContextModel::~PersonalContextModel() = default;

QString PersonalContextModel::openFailureText()
{
    return QStringLiteral(
        "Your Personal Context could not be opened. The saved file is unchanged. Retry after checking your storage.");
}

// Rethrows to sort the failure by type, so `error` must not be null. A storage failure other than
// `changedOnDisk` drops out of its handler and ends, like an unknown exception, in the general
// sentence.
QString PersonalContextModel::errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ContextFailure& failure) {
        return contextErrorText(failure.error());
    } catch (const ContextStorageFailure& failure) {
        if (failure.error() == ContextStorageError::changedOnDisk)
            return QStringLiteral("Personal Context changed in another window. Reload before editing again.");
    } catch (const Cancelled&) {
        return QStringLiteral("The action was cancelled.");
    } catch (...) {
    }
    return generalFailure();
}

// The document is copied from the store after a failure too, so the views show what the store
// holds and not what the change intended. The busy flag falls before the signal, so a slot that
// reacts to `changed` can start the next operation.
void PersonalContextModel::finish(std::optional<QString> message)
{
    if (m_store)
        m_document = m_store->document();
    m_message = std::move(message);
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<void> PersonalContextModel::load(CancelToken token)
{
    if (m_busy || token.isCancelled())
        co_return;
    const QPointer<PersonalContextModel> alive(this);
    m_busy = true;
    Q_EMIT changed();
    // The local pointer keeps the store alive through the reload even if the model is destroyed
    // meanwhile.
    std::shared_ptr<PersonalContextStore> store = m_store;
    bool opened = true;
    try {
        if (store) {
            co_await store->reload();
        } else {
            const QString file = QFileInfo(m_history.file()).dir().filePath(QStringLiteral("personal-context.json"));
            // Named, not a default argument: GCC 12 destroys a temporary of a co_await expression twice.
            const std::chrono::milliseconds patience = PersonalContextFile::defaultLockPatience;
            store = co_await PersonalContextStore::open(file, patience);
        }
    } catch (...) {
        opened = false;
    }
    // The model may have been destroyed during the wait; from here on members are used, so this
    // check has to come first.
    if (!alive)
        co_return;
    // `m_store` and `m_document` stay as they were, so the last document can still be shown while
    // `m_readable` blocks changes and exports. The next `load` reloads a store that exists, or
    // tries to open one again.
    if (!opened) {
        m_readable = false;
        m_message = openFailureText();
        m_busy = false;
        Q_EMIT changed();
        co_return;
    }
    m_store = std::move(store);
    m_readable = true;
    finish(std::nullopt);
}

QCoro::Task<bool> PersonalContextModel::perform(Operation operation)
{
    // A refusal here emits nothing and leaves the message as it was.
    if (m_busy || !m_readable || !m_store)
        co_return false;
    const QPointer<PersonalContextModel> alive(this);
    const std::shared_ptr<PersonalContextStore> store = m_store;
    m_busy = true;
    m_message.reset();
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        // The task is a named local, which leaves no temporary in the co_await expression.
        QCoro::Task<void> running = operation(*store);
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    // Without a model the answer is false even if the store finished the change.
    if (!alive)
        co_return false;
    if (!failure) {
        finish(std::nullopt);
        co_return true;
    }
    // `changedOnDisk` means that the document in memory is out of date, so the model becomes
    // unreadable and refuses further work until a `load` succeeds. Other failures leave it usable.
    try {
        std::rethrow_exception(failure);
    } catch (const ContextStorageFailure& storage) {
        if (storage.error() == ContextStorageError::changedOnDisk)
            m_readable = false;
    } catch (...) {
    }
    finish(errorText(failure));
    co_return false;
}

// The operation runs later, so it owns copies of its arguments; the history is held by reference
// and the store is kept alive by `perform`.
PersonalContextModel::Operation PersonalContextModel::saveEntry(ContextSection section, ContextStatementKind kind,
    QString text, ContextSourceSet chosen, std::optional<QUuid> id, std::optional<qint64> revision)
{
    return [&history = m_history, section, kind, text = std::move(text), chosen = std::move(chosen), id, revision](
               PersonalContextStore& store) {
        ContextHistoryProviding::SourcesBody body = [&store, section, kind, text, chosen, id, revision](
                                                        ContextHistoryProviding::Records, ContextSourceSet current) {
            // The whole references are compared, not just the record identifiers, so a source that
            // differs in any compared part from the chosen one stops the save before the store is
            // asked to write.
            if (current != chosen)
                throw ContextFailure(ContextError::staleSource);
            return store.write([section, kind, text, chosen, id, revision](PersonalContext& document) {
                document.saveEntry(id, revision, section, kind, text, chosen);
            });
        };
        return withSources(history, recordsOf(chosen), std::move(body));
    };
}

// Copies just the identifier, the revision and the source records, so `entry` may go away before
// the operation runs.
PersonalContextModel::Operation PersonalContextModel::approveEntry(const ContextEntry& entry, double expiresAt)
{
    return [&history = m_history, id = entry.id, revision = entry.revision, ids = recordsOf(entry.sources), expiresAt](
               PersonalContextStore& store) {
        ContextHistoryProviding::SourcesBody body = [&store, id, revision, expiresAt](
                                                        ContextHistoryProviding::Records, ContextSourceSet current) {
            const double reviewedAt = Clock::current().date();
            return store.write([id, revision, current = std::move(current), reviewedAt, expiresAt](PersonalContext& document) {
                // Checked inside the change, against the document being written and not the copy
                // in the view: if the person reviewed revision 3 and the store holds 4, the
                // approval is refused.
                const ContextEntry* stored = document.find(id);
                if (!stored || stored->revision != revision)
                    throw ContextFailure(ContextError::reviewRequired);
                document.approve(id, current, reviewedAt, expiresAt);
            });
        };
        return withSources(history, ids, std::move(body));
    };
}

// Withdrawing an approval depends on no source, so the history is not consulted.
PersonalContextModel::Operation PersonalContextModel::revokeApproval(QUuid id)
{
    return [id](PersonalContextStore& store) {
        return store.write([id](PersonalContext& document) { document.revokeApproval(id); });
    };
}

PersonalContextModel::Operation PersonalContextModel::deleteEntry(QUuid id)
{
    return [id](PersonalContextStore& store) {
        return store.write([id](PersonalContext& document) { document.removeEntry(id); });
    };
}

PersonalContextModel::Operation PersonalContextModel::resetAll()
{
    return [](PersonalContextStore& store) { return store.write([](PersonalContext& document) { document.clear(); }); };
}

QCoro::Task<ContextExport> PersonalContextModel::prepareExport(std::set<QUuid> selected)
{
    if (m_busy || !m_readable || !m_store)
        throw ContextStorageFailure(ContextStorageError::unavailable);
    const QPointer<PersonalContextModel> alive(this);
    const std::shared_ptr<PersonalContextStore> store = m_store;
    m_busy = true;
    m_message.reset();
    Q_EMIT changed();
    // The empty case needs its own test, because `all_of` is true for an empty range. Identifiers
    // are looked up in the document the views show.
    const bool known = !selected.empty()
        && std::all_of(selected.begin(), selected.end(), [this](const QUuid& id) { return m_document.find(id); });
    if (!known) {
        m_busy = false;
        Q_EMIT changed();
        throw ContextFailure(ContextError::emptySelection);
    }
    // Collects from the shown document what the read has to be held against. With entry A at
    // revision 2 citing records r1 and r2, and B at revision 5 citing r2, `expected` is {A: 2, B:
    // 5} and `ids` is {r1, r2}.
    std::set<QUuid> ids;
    std::map<QUuid, qint64> expected;
    for (const ContextEntry& entry : m_document.entries) {
        if (!selected.contains(entry.id))
            continue;
        expected[entry.id] = entry.revision;
        for (const ContextSourceReference& source : entry.sources)
            ids.insert(source.recordID);
    }
    auto out = std::make_shared<std::optional<ContextExport>>();
    // Captures the store by shared pointer and the rest by value, nothing from the model, so the
    // read can finish after the model is gone.
    ContextHistoryProviding::SourcesBody body = [store, selected, expected, out](
                                                    ContextHistoryProviding::Records, ContextSourceSet current) {
        return readExport(*store, selected, expected, std::move(current), out);
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<void> reading = withSources(m_history, std::move(ids), std::move(body));
        co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) {
        m_busy = false;
        m_message = failure ? std::optional(errorText(failure)) : std::nullopt;
        Q_EMIT changed();
    }
    // The caller gets the exception as well as the message, and gets it even when the model no
    // longer exists.
    if (failure)
        std::rethrow_exception(failure);
    // Relies on the history having run the body to its end whenever it returned without throwing;
    // that is what fills `out`.
    co_return std::move(**out);
}

} // namespace cantomelle
