/*
 * Creates the sync state of one account, guards its transitions, and converts it to and from JSON.
 * The guards change nothing and end in a SyncFailure when a rule is broken, so a transition has to
 * call them before it alters the state. Both JSON directions spell out the same keys, so a renamed
 * key must change in both.
 */
#include "sync/engine/SyncDeviceState.h"

#include "syncrecords/SyncFailure.h"

namespace cantomelle {

namespace {

Json scopesToJson(const std::set<SyncScope>& scopes)
{
    return jsonArray(scopes, [](SyncScope scope) { return toJson(scope); });
}

std::set<SyncScope> scopesFromJson(const JsonValue& array)
{
    if (!array.isArray())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("expected an array"));
    const auto scopes = JsonObjectReader::decodeList<SyncScope>(array, QString(), fromRawValueJson<SyncScope>);
    // Repeated scopes collapse: a list naming library twice loads as one entry.
    return std::set<SyncScope>(scopes.begin(), scopes.end());
}

template <class T> sync::UuidMap<T> optionalMap(const JsonObjectReader& r, std::string_view key)
{
    return r.optionalDecode(key, [](const JsonValue& v) { return sync::uuidMapFromJson<T>(v, T::fromJson); })
        .value_or(sync::UuidMap<T> {});
}

} // namespace

SyncDeviceState SyncDeviceState::init(const QUuid& accountID)
{
    SyncDeviceState state;
    state.replica = SyncReplica::init(accountID);
    state.consentID = QUuid::createUuid();
    return state;
}

void SyncDeviceState::requireScopeEnabled(SyncScope scope, const std::optional<QUuid>& consent) const
{
    // A caller still holding the consent id from before a setScope call fails here even if its
    // scope is enabled.
    if (!enabledScopes.contains(scope) || (consent && *consent != consentID))
        fail(SyncFailure::disabled);
}

void SyncDeviceState::requireNoWritingChoice(SyncValue::Kind kind) const
{
    if (kind != SyncValue::Kind::writingPreferences)
        return;
    // Only an adoption with superseded writing revisions set counts as a choice in progress; other
    // adoptions do not block.
    for (const auto& [id, adoption] : remoteAdoptions) {
        if (adoption.supersededWritingRevisions)
            fail(SyncFailure::conflictPending);
    }
}

void SyncDeviceState::requireRecordUnblocked(const QUuid& recordID) const
{
    // The mere presence of an entry blocks the record, so an answered privacy deletion still does
    // until it is removed.
    if (remoteAdoptions.contains(recordID) || privacyDeletions.contains(recordID))
        fail(SyncFailure::conflictPending);
}

void SyncDeviceState::setScope(bool enabled, SyncScope scope)
{
    if (enabled)
        enabledScopes.insert(scope);
    else
        enabledScopes.erase(scope);
    // Renewed even when the set did not change, so enabling an already enabled scope also outdates
    // earlier reviews.
    consentID = QUuid::createUuid();
}

Json SyncDeviceState::toJson() const
{
    const auto encode = [](const auto& item) { return item.toJson(); };
    return { { "replica", replica.toJson() }, { "history", history.toJson() },
        { "enabledScopes", scopesToJson(enabledScopes) }, { "consentID", cantomelle::toJson(consentID) },
        { "remoteAdoptions", sync::uuidMapToJson(remoteAdoptions, encode) },
        { "privacyDeletions", sync::uuidMapToJson(privacyDeletions, encode) } };
}

SyncDeviceState SyncDeviceState::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    SyncDeviceState state;
    state.replica = r.decode("replica", SyncReplica::fromJson);
    state.history = r.decode("history", HistoryEnrollment::fromJson);
    state.enabledScopes = r.decode("enabledScopes", scopesFromJson);
    state.consentID = r.uuid("consentID");
    // Both are missing from states written before they existed.
    state.privacyDeletions = optionalMap<SyncPrivacyDeletion>(r, "privacyDeletions");
    state.remoteAdoptions = optionalMap<SyncRemoteAdoption>(r, "remoteAdoptions");
    return state;
}

} // namespace cantomelle
