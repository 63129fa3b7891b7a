/*
 * Wraps the device state in an object with its schema number and reads it back. Encoding streams
 * the state under the current schema; decoding checks the number first, then the shape, then that
 * the content is no newer than the schema allows. Nothing is upgraded in place: an older file
 * simply decodes into the current type.
 */
#include "sync/engine/SyncStateEnvelope.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonStreamWriter.h"
#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncStateWriter.h"

namespace cantomelle::SyncStateEnvelope {

namespace {

// Which adoption fields a file of `schema` may already carry: each arrived with a later
// generation of the format.
bool adoptionFitsSchema(const SyncRemoteAdoption& adoption, qint64 schema)
{
    // The limits add up: a file of schema 5 may carry supersededWritingRevisions and
    // permitsDeviceDownload, but neither chosenWritingStyle nor the two pause fields.
    if (schema <= 6 && (adoption.pausesLibraryAfterWritingChoice || adoption.writingPauseRevisions))
        return false;
    if (schema <= 5 && adoption.chosenWritingStyle)
        return false;
    if (schema <= 4 && adoption.supersededWritingRevisions)
        return false;
    if (schema <= 3 && adoption.permitsDeviceDownload)
        return false;
    return true;
}

// The decoded map is dropped; the call is made for the error it throws when the map cannot be
// read.
template <class T> void requireMap(const JsonObjectReader& state, std::string_view key)
{
    state.decode(key, [](const JsonValue& v) { return sync::uuidMapFromJson<T>(v, T::fromJson); });
}

} // namespace

QByteArray encode(const SyncDeviceState& state, qsizetype expectedBytes)
{
    JsonStreamWriter out(false);
    out.reserve(expectedBytes);
    out.beginObject();
    out.key("schema");
    out.integer(currentSchema);
    out.key("state");
    sync::writeState(out, state);
    out.endObject();
    return out.take();
}

SyncDeviceState decode(const JsonValue& envelope)
{
    const JsonObjectReader r(envelope);
    const qint64 schema = sync::readRevision(r, "schema");
    if (schema < 1 || schema > currentSchema)
        fail(SyncFailure::corruptSnapshot);
    // Schema 2 must have the adoptions map and schema 3 also the privacy deletions, even if they
    // are empty.
    if (schema >= 2) {
        const JsonObjectReader state(r.object("state"));
        requireMap<SyncRemoteAdoption>(state, "remoteAdoptions");
        if (schema >= 3)
            requireMap<SyncPrivacyDeletion>(state, "privacyDeletions");
    }
    SyncDeviceState state = r.decode("state", SyncDeviceState::fromJson);
    for (const auto& [id, adoption] : state.remoteAdoptions) {
        if (!adoptionFitsSchema(adoption, schema))
            fail(SyncFailure::corruptSnapshot);
    }
    // The reverse check: schema 2 may hold adoptions but no privacy deletions, and schema 1
    // neither.
    if ((schema <= 2 && !state.privacyDeletions.empty()) || (schema == 1 && !state.remoteAdoptions.empty()))
        fail(SyncFailure::corruptSnapshot);
    return state;
}

} // namespace cantomelle::SyncStateEnvelope
