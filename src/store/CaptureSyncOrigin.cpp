#include "store/CaptureSyncOrigin.h"

#include "runtime/RawValues.h"

namespace cantomelle {

namespace {

constexpr RawValues<CaptureSyncOrigin::Source, 3> kSources({ "newDictation", "selectedHistory", "remote" });

} // namespace

QString rawValue(CaptureSyncOrigin::Source source)
{
    return kSources.name(source);
}

std::optional<CaptureSyncOrigin::Source> captureSyncSource(const QString& raw)
{
    return kSources.value(raw);
}

Json CaptureSyncOrigin::toJson() const
{
    return { { "accountID", cantomelle::toJson(accountID) }, { "consentID", cantomelle::toJson(consentID) },
        { "source", rawValue(source).toStdString() } };
}

CaptureSyncOrigin CaptureSyncOrigin::fromJson(const JsonValue& value)
{
    JsonObjectReader r(value);
    return { r.uuid("accountID"), r.uuid("consentID"), kSources.read(r, "source") };
}

} // namespace cantomelle
