/*
 * Keeps the connected apps and the account's shares as rows and sends changes to them through one
 * client. `reload` fetches both lists and rebuilds the rows; a change is let in by
 * `canBeginChange`, turned into a submission or revocation, and run by `performChange`, which
 * decides from the outcome whether to reload, keep the change as pending or drop the account
 * state. `m_working` marks the running change and holds off others, while `m_refreshToken` lets
 * the newest reload alone publish its result. A `refresh` that ends in `ready` must come before
 * the first change.
 */
#include "context/PersonalContextSharingModel.h"

#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "runtime/TaskHandle.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <set>

namespace cantomelle {

namespace {

const QString& disconnectedName()
{
    static const QString name = QStringLiteral("App no longer connected");
    return name;
}

// A missing expiry counts as the earliest; of equal ones the first wins.
std::optional<ContextShareGrant> latestActive(const QUuid& app, const std::vector<ContextShareGrant>& connections)
{
    std::optional<ContextShareGrant> latest;
    for (const ContextShareGrant& grant : connections) {
        // A grant without a client identifier compares unequal to any app, so it is skipped too.
        if (!grant.active || grant.clientID != app)
            continue;
        // With expiries none, 700 and 700 the second grant wins; a lone grant without an expiry is
        // still returned, because an empty `latest` accepts whatever comes first.
        if (!latest || grant.expiresAt.value_or(-INFINITY) > latest->expiresAt.value_or(-INFINITY))
            latest = grant;
    }
    return latest;
}

QCoro::Task<QString> sendShare(
    std::shared_ptr<ContextSharing> client, ContextShareSubmission submission, QString appName)
{
    // Read before the submission is moved into the request. It stands in when the returned grant
    // names no expiry of its own.
    const double fallback = submission.snapshot.expiresAt;
    QCoro::Task<ContextShareGrant> sharing = client->share(std::move(submission));
    const ContextShareGrant grant = co_await std::move(sharing);
    co_return QStringLiteral("Shared with ") + appName + QStringLiteral(" until ")
        + ReferenceDate::format(grant.expiresAt.value_or(fallback), QStringLiteral("yMMMd")) + u'.';
}

// The returned grant is not needed: the call ending without an exception is the confirmation.
QCoro::Task<QString> sendRevoke(std::shared_ptr<ContextSharing> client, ContextShareRevocation revocation, QString appName)
{
    QCoro::Task<ContextShareGrant> revoking = client->revoke(revocation);
    co_await std::move(revoking);
    co_return QStringLiteral("Stopped sharing with ") + appName + u'.';
}

} // namespace

PersonalContextSharingModel::PersonalContextSharingModel(Source source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
}

// Returns a copy, so callers can go on using the change after its entry in `m_pending` is erased
// or replaced.
std::optional<PersonalContextSharingModel::Pending> PersonalContextSharingModel::pendingChange(const QUuid& app) const
{
    const auto found = m_pending.find(app);
    return found == m_pending.end() ? std::nullopt : std::optional(found->second);
}

// Emits even when the text is the same. Callers rely on that: they set the phase or clear
// `m_working` first and let this one signal announce it all.
void PersonalContextSharingModel::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    Q_EMIT changed();
}

QCoro::Task<void> PersonalContextSharingModel::refresh()
{
    // The test sits here and not in `reload`, because running changes call `reload` themselves
    // while `m_working` is set.
    if (m_working)
        co_return;
    QCoro::Task<void> reloading = reload();
    co_await std::move(reloading);
}

QCoro::Task<void> PersonalContextSharingModel::reload()
{
    // Marks this reload as the newest. If a second one starts before the first is answered, the
    // first finds a different token on waking and leaves rows, phase and message to the second.
    const QUuid token = QUuid::createUuid();
    m_refreshToken = token;
    m_phase = Phase { Phase::Kind::loading };
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        QCoro::Task<std::shared_ptr<ContextSharing>> getting = currentClient();
        const std::shared_ptr<ContextSharing> client = co_await std::move(getting);
        // Both asked at once; the list is abandoned, through its token, when the apps fail.
        auto askApps = [client](CancelToken cancel) { return client->apps(std::move(cancel)); };
        auto askList = [client](CancelToken cancel) { return client->list(std::move(cancel)); };
        const TaskHandle<std::vector<ConnectedApp>> apps = spawn(std::move(askApps));
        const TaskHandle<ContextShareList> list = spawn(std::move(askList));
        QCoro::Task<std::vector<ConnectedApp>> appsValue = apps.value();
        std::vector<ConnectedApp> connected = co_await std::move(appsValue);
        QCoro::Task<ContextShareList> listValue = list.value();
        ContextShareList shares = co_await std::move(listValue);
        if (m_refreshToken != token)
            co_return;
        // The rows are built from `shares.connections` before the next line moves `shares` away.
        m_rows = makeRows(std::move(connected), shares.connections);
        m_list = std::move(shares);
        m_phase = Phase { Phase::Kind::ready };
        Q_EMIT changed();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_refreshToken != token)
        co_return;
    // A failed read is classed with `unavailable`, since it sent no change that might have taken
    // effect; `performChange` passes `outcomeUnconfirmed` instead. Apart from the two account
    // errors, the previous list and rows stay on show, but the failed phase blocks changes.
    const ContextShareError error = contextShareErrorOf(failure, ContextShareError::unavailable);
    if (error == ContextShareError::signInRequired || error == ContextShareError::accountChanged)
        discardAccountState();
    m_phase = Phase::failed(error);
    setMessage(errorText(error, QStringLiteral("this app")));
}

QCoro::Task<std::shared_ptr<ContextSharing>> PersonalContextSharingModel::currentClient()
{
    if (m_client) {
        // A copy: QCoro moves from a member handed to co_return.
        std::shared_ptr<ContextSharing> kept = m_client;
        co_return kept;
    }
    // `m_client` is set after the wait, so a source that throws leaves it empty and the next
    // request asks again.
    QCoro::Task<std::shared_ptr<ContextSharing>> making = m_source();
    std::shared_ptr<ContextSharing> client = co_await std::move(making);
    m_client = client;
    co_return client;
}

// Pending changes go with the client, so they cannot be sent again through the client of another
// account. The phase is left to the caller, which sets it to failed.
void PersonalContextSharingModel::discardAccountState()
{
    m_client.reset();
    m_list.reset();
    m_rows.clear();
    m_pending.clear();
}

// Says no in two ways. While a change or a load is running it sets the waiting message; when the
// phase is idle or failed it stays silent, so a message explaining the failure is not overwritten.
bool PersonalContextSharingModel::canBeginChange()
{
    if (!m_working && m_phase.kind == Phase::Kind::ready && m_list)
        return true;
    if (!m_working && m_phase.kind != Phase::Kind::loading)
        return false;
    setMessage(QStringLiteral("Wait for the current change to finish, then try again."));
    return false;
}

// An active grant wins over an ended one whatever their revisions: ended at 7 and active at 3
// gives the one at 3. With none active the highest revision is taken, and the first of equals.
std::optional<ContextShareGrant> PersonalContextSharingModel::latestGrant(const QUuid& app) const
{
    if (!m_list)
        return std::nullopt;
    std::optional<ContextShareGrant> highest;
    for (const ContextShareGrant& grant : m_list->connections) {
        if (grant.clientID != app)
            continue;
        if (grant.active)
            return grant;
        if (!highest || grant.revision > highest->revision)
            highest = grant;
    }
    return highest;
}

QCoro::Task<bool> PersonalContextSharingModel::share(ConnectedApp app, ContextExport source, double now)
{
    if (!canBeginChange())
        co_return false;
    // A new share would replace the kept change and lose the means to send it again, so that one
    // has to be settled first.
    if (m_pending.contains(app.id)) {
        setMessage(QStringLiteral("Finish the unconfirmed change for ") + app.name
            + QStringLiteral(" first: try again or stop sharing."));
        co_return false;
    }
    if (!m_list)
        co_return false;
    std::optional<ContextShareSnapshot> snapshot;
    // Building the snapshot can fail for entries that may not be shared. Nothing has been sent by
    // then, so there is nothing to keep as pending.
    try {
        snapshot = makeContextShareSnapshot(source, now);
    } catch (...) {
        setMessage(errorText(contextShareErrorOf(std::current_exception(), ContextShareError::unavailable), app.name));
        co_return false;
    }
    // An app shared with before continues on its connection at the known revision, say 4; a new
    // one gets a fresh connection identifier and revision 0. The third field is fresh for each new
    // share but stays the same when a pending submission is sent again.
    const std::optional<ContextShareGrant> grant = latestGrant(app.id);
    ContextShareSubmission submission { app.id, grant ? grant->connectionID : QUuid::createUuid(), QUuid::createUuid(),
        m_list->generation, grant ? grant->revision : 0, std::move(*snapshot) };
    QCoro::Task<bool> performing = performShare(std::move(app), std::move(submission));
    co_return co_await std::move(performing);
}

QCoro::Task<bool> PersonalContextSharingModel::stopSharing(ConnectedApp app)
{
    if (!canBeginChange())
        co_return false;
    const std::optional<Pending> pending = pendingChange(app.id);
    // An unconfirmed revocation goes out again as it was, not rebuilt from the current list.
    if (pending && std::holds_alternative<ContextShareRevocation>(*pending)) {
        QCoro::Task<bool> again = performRevoke(std::move(app), std::get<ContextShareRevocation>(*pending));
        co_return co_await std::move(again);
    }
    if (pending) {
        // Whether the unconfirmed share took effect only the service knows: read its list first.
        const QUuid connection = std::get<ContextShareSubmission>(*pending).connectionID;
        // Set around the reload so that a `refresh` or another change cannot start in between.
        m_working = app.id;
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
        m_working.reset();
        Q_EMIT changed();
        // When the list could not be read the pending share is not erased here, so after an
        // ordinary failure the person can still retry or stop it.
        if (!m_list || m_phase.kind != Phase::Kind::ready)
            co_return false;
        const auto found = std::find_if(m_list->connections.begin(), m_list->connections.end(),
            [&connection](const ContextShareGrant& grant) { return grant.connectionID == connection; });
        // The revocation takes the place of the pending share. It uses the generation just read
        // and the revision listed for that connection, or 0 if the share is not in the list.
        m_pending.erase(app.id);
        const ContextShareRevocation revocation { connection, m_list->generation,
            found == m_list->connections.end() ? 0 : found->revision };
        QCoro::Task<bool> revoking = performRevoke(std::move(app), revocation);
        co_return co_await std::move(revoking);
    }
    if (!m_list)
        co_return false;
    // Disconnected rows are found as well, since they carry the client identifier as the app's. A
    // row without an active share has nothing to stop and ends without a message.
    const auto row = std::find_if(m_rows.begin(), m_rows.end(), [&app](const Row& r) { return r.app.id == app.id; });
    if (row == m_rows.end() || !row->active)
        co_return false;
    const ContextShareRevocation revocation { row->active->connectionID, m_list->generation, row->active->revision };
    QCoro::Task<bool> revoking = performRevoke(std::move(app), revocation);
    co_return co_await std::move(revoking);
}

QCoro::Task<bool> PersonalContextSharingModel::retry(Row row)
{
    if (!canBeginChange())
        co_return false;
    // The change is looked up afresh by app, so an outdated `row` cannot bring back one that has
    // been settled; the row supplies just the app.
    const std::optional<Pending> pending = pendingChange(row.app.id);
    if (!pending)
        co_return false;
    if (const auto* submission = std::get_if<ContextShareSubmission>(&*pending)) {
        QCoro::Task<bool> sharing = performShare(std::move(row.app), *submission);
        co_return co_await std::move(sharing);
    }
    QCoro::Task<bool> revoking = performRevoke(std::move(row.app), std::get<ContextShareRevocation>(*pending));
    co_return co_await std::move(revoking);
}

// The same submission goes into the operation and into `performChange` as the change to keep, so a
// retry repeats what was sent. The name is copied before `app` is moved.
QCoro::Task<bool> PersonalContextSharingModel::performShare(ConnectedApp app, ContextShareSubmission submission)
{
    Operation operation = [submission, name = app.name](std::shared_ptr<ContextSharing> client) {
        return sendShare(std::move(client), submission, name);
    };
    QCoro::Task<bool> performing = performChange(std::move(app), submission, std::move(operation));
    co_return co_await std::move(performing);
}

QCoro::Task<bool> PersonalContextSharingModel::performRevoke(ConnectedApp app, ContextShareRevocation revocation)
{
    Operation operation = [revocation, name = app.name](std::shared_ptr<ContextSharing> client) {
        return sendRevoke(std::move(client), revocation, name);
    };
    QCoro::Task<bool> performing = performChange(std::move(app), revocation, std::move(operation));
    co_return co_await std::move(performing);
}

QCoro::Task<bool> PersonalContextSharingModel::performChange(ConnectedApp app, Pending change, Operation operation)
{
    // Set before the first wait, so that a second change is turned away by `canBeginChange`.
    m_working = app.id;
    setMessage(std::nullopt);
    std::exception_ptr failure;
    QString success;
    try {
        QCoro::Task<std::shared_ptr<ContextSharing>> getting = currentClient();
        std::shared_ptr<ContextSharing> client = co_await std::move(getting);
        QCoro::Task<QString> running = operation(std::move(client));
        success = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        m_pending.erase(app.id);
        // `m_working` stays set until the list is fresh. The success text comes after the reload
        // because a failing reload writes a message of its own, which would otherwise hide that
        // the change was confirmed.
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
        m_working.reset();
        setMessage(success);
        co_return true;
    }
    // A failure that says nothing definite counts as unconfirmed, because the request may have
    // reached the service.
    ContextShareError error = contextShareErrorOf(failure, ContextShareError::outcomeUnconfirmed);
    switch (error) {
    case ContextShareError::signInRequired:
    case ContextShareError::accountChanged:
        discardAccountState();
        m_phase = Phase::failed(error);
        break;
    // No reload here: the change is kept, and `retry` or `stopSharing` settles it later.
    case ContextShareError::outcomeUnconfirmed:
        m_pending.insert_or_assign(app.id, std::move(change));
        break;
    // Tries to make room by retiring ended shares, and reports that instead of the limit if it
    // worked. The submission is dropped either way, so the person has to share again.
    case ContextShareError::connectionLimit: {
        m_pending.erase(app.id);
        QCoro::Task<bool> retiring = retireEndedShares();
        if (co_await std::move(retiring))
            error = ContextShareError::connectionLimitCleared;
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
        break;
    }
    default: {
        m_pending.erase(app.id);
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
        break;
    }
    }
    // The change's own error is written last, over any message from the reload.
    m_working.reset();
    setMessage(errorText(error, app.name));
    co_return false;
}

// Retiring is an optional ability, found by a cast. A client without it, or no client, gives
// false, and the limit message stands.
QCoro::Task<bool> PersonalContextSharingModel::retireEndedShares()
{
    auto* retiring = dynamic_cast<ContextShareRetiring*>(m_client.get());
    if (!retiring)
        co_return false;
    // Held while the retire runs: a reload may drop the model's own reference.
    const std::shared_ptr<ContextSharing> keep = m_client;
    try {
        QCoro::Task<void> clearing = retiring->retire();
        co_await std::move(clearing);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// `unavailable` leaves the switch for the closing sentence. `appName` appears just in the
// unconfirmed case, so `reload` can pass a general phrase.
QString PersonalContextSharingModel::errorText(ContextShareError error, const QString& appName)
{
    switch (error) {
    case ContextShareError::signInRequired:
    case ContextShareError::accountChanged:
        return QStringLiteral("Sign in to Cantomelle again, then refresh.");
    case ContextShareError::unavailable:
        break;
    case ContextShareError::changed:
        return QStringLiteral("Your shares changed on another device. Check the list, then share again.");
    case ContextShareError::connectionLimit:
        return QStringLiteral(
            "You've reached the limit of saved shares. Stop a share you no longer need, then try again.");
    case ContextShareError::connectionLimitCleared:
        return QStringLiteral("Ended shares were cleared to make room. Share again.");
    case ContextShareError::invalidSelection:
        return QStringLiteral("Choose reviewed entries that haven't expired, then try again.");
    case ContextShareError::outcomeUnconfirmed:
        return QStringLiteral("We couldn't confirm that change with ") + appName
            + QStringLiteral(". Try again. It sends the same request, never a second one.");
    }
    return QStringLiteral("Sharing isn't available right now. Nothing changed. Try again later.");
}

std::vector<PersonalContextSharingModel::Row> PersonalContextSharingModel::makeRows(
    std::vector<ConnectedApp> apps, const std::vector<ContextShareGrant>& connections)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps apps whose names compare equal in the order they arrived, so rows do
    // not trade places between reloads of the same list.
    std::stable_sort(apps.begin(), apps.end(),
        [&collator](const ConnectedApp& a, const ConnectedApp& b) { return collator.compare(a.name, b.name) < 0; });
    std::vector<Row> rows;
    std::set<QUuid> connected;
    for (ConnectedApp& app : apps) {
        connected.insert(app.id);
        // Looked up before the next line moves `app` into the row.
        std::optional<ContextShareGrant> grant = latestActive(app.id, connections);
        rows.push_back({ std::move(app), std::move(grant), false });
    }
    // Gathering the identifiers as text gives an order by string and one row per app: two active
    // grants of one missing app add a single entry. Ended grants add none, so `latestActive` below
    // finds a grant for each.
    std::set<QString> gone;
    for (const ContextShareGrant& grant : connections) {
        if (grant.active && grant.clientID && !connected.contains(*grant.clientID))
            gone.insert(uuidString(*grant.clientID));
    }
    for (const QString& id : gone) {
        const QUuid app(id);
        rows.push_back({ { app, disconnectedName() }, latestActive(app, connections), true });
    }
    return rows;
}

} // namespace cantomelle
