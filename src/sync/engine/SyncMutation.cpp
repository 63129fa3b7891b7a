/*
 * Converts a mutation to and from JSON and compares two of them. The action is a variant stored as
 * a named case, and its position in the variant links the name, the decoder's switch and the
 * comparison.
 */
#include "sync/engine/SyncMutation.h"

#include "runtime/JsonCoding.h"
#include "syncrecords/CaseCoding.h"
#include "syncrecords/SyncCoding.h"

namespace cantomelle {

namespace {

// Indexed by the variant's index when encoding and by the switch when decoding, so the order must
// match the alternatives: 0 put, 1 delete, 2 restore.
constexpr std::array<std::string_view, 3> kActionNames = { "put", "delete", "restore" };

Json encodeAction(const SyncMutation::Action& action)
{
    // Put alone carries data, its value under "_0"; the other actions get an empty body.
    if (const auto* put = std::get_if<SyncMutation::Put>(&action))
        return sync::caseObject("put", { { "_0", put->value.toJson() } });
    return sync::caseObject(kActionNames[action.index()], Json::object());
}

SyncMutation::Action decodeAction(const JsonValue& value)
{
    const auto [index, body] = sync::decodeCase(value, kActionNames);
    return sync::decodeCaseBody(
        kActionNames[index], body, [index = index](const JsonObjectReader& r) -> SyncMutation::Action {
            switch (index) {
            case 0:
                return SyncMutation::Put { r.decode("_0", SyncValue::fromJson) };
            case 1:
                return SyncMutation::Delete {};
            default:
                return SyncMutation::Restore {};
            }
        });
}

} // namespace

const SyncValue* SyncMutation::putValue() const
{
    if (const auto* put = std::get_if<Put>(&action))
        return &put->value;
    return nullptr;
}

Json SyncMutation::toJson() const
{
    Json out = { { "id", cantomelle::toJson(id) }, { "accountID", cantomelle::toJson(accountID) },
        { "recordID", cantomelle::toJson(recordID) }, { "kind", cantomelle::toJson(kind) },
        { "baseRevision", baseRevision }, { "action", encodeAction(action) } };
    putOptional(out, "expectedValue", expectedValue);
    return out;
}

SyncMutation SyncMutation::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    // The values are given by position, so their order must follow the fields of SyncMutation. A
    // missing `expectedValue` is accepted.
    return SyncMutation { r.uuid("id"), r.uuid("accountID"), r.uuid("recordID"),
        readRawValue<SyncValue::Kind>(r, "kind"), sync::readRevision(r, "baseRevision"),
        r.decode("action", decodeAction), r.optionalDecode("expectedValue", SyncValue::fromJson) };
}

bool SyncMutation::operator==(const SyncMutation& other) const
{
    if (id != other.id || accountID != other.accountID || recordID != other.recordID || kind != other.kind
        || baseRevision != other.baseRevision || action.index() != other.action.index()
        || expectedValue != other.expectedValue)
        return false;
    // The actions have the same index by now, so if this side has a put value the other has one
    // too and its pointer is not null.
    const SyncValue* mine = putValue();
    return !mine || *mine == *other.putValue();
}

} // namespace cantomelle
