/*
 * Decides from plain values whether the updater may run and whether an offered item is acceptable.
 * evaluate judges the build and its settings, checkItem judges the facts that itemFacts extracts
 * from an item, and both stop at the first rule that fails and return nullopt when none does.
 * Settings are read through member and text, which turn an absent key or a wrong type into an
 * empty result, so a rule that demands a value refuses these like a wrong one.
 */
#include "updates/UpdatePolicy.h"

#include "runtime/BundleInfo.h"
#include "runtime/Regex.h"
#include "updates/StrictBase64.h"
#include "updates/UpdateSettings.h"

namespace cantomelle::UpdatePolicy {

namespace {

// The pointer refers into the given object and is good only while that object lives unchanged.
const Json* member(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<QString> text(const Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get<std::string>());
}

// The length is that of the decoded bytes, not of the base64 text; absent or undecodable text
// gives false.
bool decodesTo(const std::optional<QString>& base64, qsizetype bytes)
{
    if (!base64)
        return false;
    const auto decoded = decodeStrictBase64(*base64);
    return decoded && decoded->size() == bytes;
}

bool isBuiltInFeed(const Json& settings)
{
    const auto feed = text(member(settings, UpdateSettings::feedURL));
    // The text must equal the address exactly, so a different letter case or a trailing slash is
    // refused.
    return feed && *feed == feedAddress && isUpdateHostURL(QUrl(*feed));
}

bool allowsTransportExceptions(const Json& settings)
{
    const Json* security = member(settings, UpdateSettings::transportSecurity);
    if (!security || !security->is_object())
        return false;
    // Presence alone counts: a key set to false is still an exception.
    for (const char* key : { "NSAllowsArbitraryLoads", "NSExceptionDomains", "NSAllowsLocalNetworking" }) {
        if (member(*security, key))
            return true;
    }
    return false;
}

std::optional<Refusal> refuse(Refusal::Kind kind)
{
    return Refusal { kind, {} };
}

} // namespace

QString Refusal::text() const
{
    switch (kind) {
    case Kind::nonReleaseBuild:
        return QStringLiteral("nonReleaseBuild(\"%1\")").arg(reason);
    case Kind::debugBuild:
        return QStringLiteral("debugBuild");
    case Kind::testHost:
        return QStringLiteral("testHost");
    case Kind::notWebsiteRelease:
        return QStringLiteral("notWebsiteRelease");
    case Kind::otherBundle:
        return QStringLiteral("otherBundle");
    case Kind::feed:
        return QStringLiteral("feed");
    case Kind::publicKey:
        return QStringLiteral("publicKey");
    case Kind::unsignedFeed:
        return QStringLiteral("unsignedFeed");
    case Kind::feedFailureFallback:
        return QStringLiteral("feedFailureFallback");
    case Kind::automaticInstall:
        return QStringLiteral("automaticInstall");
    case Kind::transportSecurity:
        return QStringLiteral("transportSecurity");
    }
    return QString();
}

QString itemRefusalName(ItemRefusal refusal)
{
    switch (refusal) {
    case ItemRefusal::fileURL:
        return QStringLiteral("fileURL");
    case ItemRefusal::delta:
        return QStringLiteral("delta");
    case ItemRefusal::installationType:
        return QStringLiteral("installationType");
    case ItemRefusal::link:
        return QStringLiteral("link");
    case ItemRefusal::signature:
        return QStringLiteral("signature");
    case ItemRefusal::length:
        return QStringLiteral("length");
    }
    return QString();
}

std::optional<Refusal> evaluate(const Json& settings, const std::optional<QString>& bundleIdentifier,
    bool websiteRelease, bool debugBuild, const std::vector<QString>& nonReleaseReasons, bool testHost)
{
    using Kind = Refusal::Kind;
    if (debugBuild)
        return refuse(Kind::debugBuild);
    if (!nonReleaseReasons.empty())
        return Refusal { Kind::nonReleaseBuild, nonReleaseReasons.front() };
    // A test host is named first: with websiteRelease false and testHost true the result is
    // testHost.
    if (!websiteRelease || testHost)
        return refuse(testHost ? Kind::testHost : Kind::notWebsiteRelease);
    if (!bundleIdentifier || *bundleIdentifier != BundleInfo::bundleIdentifier())
        return refuse(Kind::otherBundle);
    if (!isBuiltInFeed(settings))
        return refuse(Kind::feed);
    if (!decodesTo(text(member(settings, UpdateSettings::publicEDKey)), 32))
        return refuse(Kind::publicKey);
    // plistFlag gives nullopt for an absent setting, which differs from true, so both settings
    // must be switched on explicitly.
    if (plistFlag(member(settings, UpdateSettings::requireSignedFeed)) != true
        || plistFlag(member(settings, UpdateSettings::verifyBeforeExtraction)) != true)
        return refuse(Kind::unsignedFeed);
    if (!isZeroNumber(member(settings, UpdateSettings::signedFeedFailureExpiration)))
        return refuse(Kind::feedFailureFallback);
    // Compared with false rather than negated: an absent setting is nullopt, which also refuses.
    if (plistFlag(member(settings, UpdateSettings::allowsAutomaticUpdates)) != false)
        return refuse(Kind::automaticInstall);
    if (allowsTransportExceptions(settings))
        return refuse(Kind::transportSecurity);
    return std::nullopt;
}

std::optional<ItemRefusal> checkItem(const ItemFacts& facts)
{
    // Runs before the informationOnly return, so the links of an information-only item are held to
    // the update host too; an absent link passes.
    for (const auto& link : { facts.infoURL, facts.releaseNotesURL, facts.fullReleaseNotesURL }) {
        if (link && !isUpdateHostURL(link))
            return ItemRefusal::link;
    }
    if (facts.informationOnly)
        return std::nullopt;
    if (!isArchiveURL(facts.fileURL))
        return ItemRefusal::fileURL;
    // An item that merely lists deltas is refused too, even when it is not a delta itself.
    if (facts.isDelta || facts.hasDeltas)
        return ItemRefusal::delta;
    if (facts.installationType != QLatin1String("application"))
        return ItemRefusal::installationType;
    if (!decodesTo(facts.edSignature, 64))
        return ItemRefusal::signature;
    if (facts.contentLength == 0)
        return ItemRefusal::length;
    return std::nullopt;
}

ItemFacts itemFacts(const UpdateItem& item)
{
    // The signature is read from the raw enclosure; without one it stays nullopt, and checkItem
    // refuses the item unless it is information-only.
    const Json* enclosure = member(item.rawProperties, "enclosure");
    return ItemFacts {
        .fileURL = item.fileURL,
        .isDelta = item.isDelta,
        .hasDeltas = item.deltaUpdates && !item.deltaUpdates->empty(),
        .installationType = item.installationType,
        .informationOnly = item.informationOnly,
        .infoURL = item.infoURL,
        .releaseNotesURL = item.releaseNotesURL,
        .fullReleaseNotesURL = item.fullReleaseNotesURL,
        .edSignature = enclosure ? text(member(*enclosure, UpdateItem::edSignatureAttribute)) : std::nullopt,
        .contentLength = item.contentLength,
        .version = item.versionString,
    };
}

bool isUpdateHostURL(const std::optional<QUrl>& url)
{
    if (!url || !url->isValid())
        return false;
    // The host must match whole, so a subdomain fails. QUrl::port() is -1 when the URL names no
    // port; 443 passes, 8443 does not.
    return url->scheme().toLower() == QLatin1String("https") && !url->host().isEmpty()
        && url->host().toLower() == updateHost && url->userName().isEmpty() && url->password().isEmpty()
        && (url->port() == -1 || url->port() == 443);
}

bool isArchiveURL(const std::optional<QUrl>& url)
{
    // Allows one file name directly under /linux/: /linux/App-1.2.zip passes, /linux/a/b.zip does
    // not. Matching the encoded path also refuses escaped characters, since the percent sign is
    // not in the set.
    static const Regex archivePath(QStringLiteral("^/linux/[A-Za-z0-9._-]+\\.zip$"));
    return isUpdateHostURL(url) && !url->hasQuery() && !url->hasFragment()
        && archivePath.matches(url->path(QUrl::FullyEncoded));
}

std::optional<bool> plistFlag(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number()) {
        const double number = value->get<double>();
        // 1 gives true and 0 gives false, while 2 or 0.5 is no flag at all.
        if (number == 0.0 || number == 1.0)
            return number == 1.0;
        return std::nullopt;
    }
    if (value->is_string()) {
        // Lowercased first, so "YES" gives true; the string "1" gives nullopt, unlike the number
        // 1.
        const QString word = toQString(value->get<std::string>()).toLower();
        if (word == QLatin1String("yes") || word == QLatin1String("true"))
            return true;
        if (word == QLatin1String("no") || word == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

bool isZeroNumber(const Json* value)
{
    return value && value->is_number() && value->get<double>() == 0.0;
}

} // namespace cantomelle::UpdatePolicy
