/*
 * Codes, compares and checks sync records, whose state is a variant of active, deleted or purged.
 * Visitors pick the encoding and the comparison by the alternative held, while decodeState goes
 * from the case name back to the alternative. Decoding and validation are separate steps: a caller
 * that needs a consistent record has to call validate after fromJson.
 */
#include "syncrecords/SyncRecord.h"

#include "runtime/JsonCoding.h"
#include "syncrecords/CaseCoding.h"
#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncFailure.h"

#include <cmath>

namespace cantomelle {

namespace {

// The positions are the case numbers in decodeState: 0 active, 1 deleted, and 2 falls to its
// default. Reordering the names without the switch would decode one state as another.
constexpr std::array<std::string_view, 3> kStateNames = { "active", "deleted", "purged" };

// An active vocabulary value nests two case objects: "active" holds "_0", which holds "vocabulary"
// with its fields.
struct StateEncoder {
    Json operator()(const SyncRecord::Active& s) const
    {
        return sync::caseObject("active", { { "_0", s.value.toJson() } });
    }
    Json operator()(const SyncRecord::Deleted& s) const
    {
        return sync::caseObject("deleted", { { "_0", s.value.toJson() }, { "at", s.at } });
    }
    Json operator()(const SyncRecord::Purged&) const { return sync::caseObject("purged", Json::object()); }
};

struct StateEquals {
    // Takes mixed pairs, such as Active against Deleted, which differ even when their values are
    // equal. For a matching pair the plain overload wins over the template, so a new alternative
    // without its own overload would compare unequal to itself.
    template <class A, class B> bool operator()(const A&, const B&) const { return false; }
    bool operator()(const SyncRecord::Active& a, const SyncRecord::Active& b) const { return a.value == b.value; }
    bool operator()(const SyncRecord::Deleted& a, const SyncRecord::Deleted& b) const
    {
        return a.value == b.value && a.at == b.at;
    }
    bool operator()(const SyncRecord::Purged&, const SyncRecord::Purged&) const { return true; }
};

SyncRecord::State decodeState(const JsonValue& value)
{
    const auto [index, body] = sync::decodeCase(value, kStateNames);
    // Copied into the capture: clang 14 cannot capture a structured binding itself.
    return sync::decodeCaseBody(
        kStateNames[index], body, [index = index](const JsonObjectReader& r) -> SyncRecord::State {
            switch (index) {
            case 0:
                return SyncRecord::Active { r.decode("_0", SyncValue::fromJson) };
            case 1:
                return SyncRecord::Deleted { r.decode("_0", SyncValue::fromJson), r.date("at") };
            default:
                return SyncRecord::Purged {};
            }
        });
}

} // namespace

Json SyncRecord::toJson() const
{
    return { { "id", cantomelle::toJson(id) }, { "kind", rawValue(kind).toStdString() }, { "revision", revision },
        { "state", std::visit(StateEncoder {}, state) } };
}

// A revision of 0, or a kind that disagrees with the value inside the state, still decodes here;
// validate is what refuses them.
SyncRecord SyncRecord::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return SyncRecord { r.uuid("id"), readRawValue<SyncValue::Kind>(r, "kind"), sync::readRevision(r, "revision"),
        r.decode("state", decodeState) };
}

bool SyncRecord::operator==(const SyncRecord& other) const
{
    return id == other.id && kind == other.kind && revision == other.revision
        && std::visit(StateEquals {}, state, other.state);
}

void SyncRecord::validate() const
{
    if (revision < 1)
        fail(SyncFailure::invalidRevision);
    // The kind is held twice, beside the state and inside the value, and the two must agree. A
    // purged record has no value, so nothing is compared.
    if (const SyncValue* v = value(); v && v->kind() != kind)
        fail(SyncFailure::invalidRecord);
    if (const auto* deleted = std::get_if<Deleted>(&state); deleted && !std::isfinite(deleted->at))
        fail(SyncFailure::invalidRecord);
}

// The pointer leads into this record's state, so it must not be used after the state is replaced
// or the record is gone.
const SyncValue* SyncRecord::value() const
{
    if (const auto* active = std::get_if<Active>(&state))
        return &active->value;
    if (const auto* deleted = std::get_if<Deleted>(&state))
        return &deleted->value;
    return nullptr;
}

} // namespace cantomelle
