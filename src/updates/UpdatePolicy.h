#pragma once

#include "platform/UpdateItem.h"
#include "runtime/Json.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace cantomelle {

// Whether the updater may run at all, and whether one offered item is acceptable. Pure
// functions; any thread.
namespace UpdatePolicy {

inline const QString updateHost = QStringLiteral("cantomelle.org");
inline const QString feedAddress = QStringLiteral("https://cantomelle.org/linux/appcast.xml");

// Why the updater may not run.
struct Refusal {
    enum class Kind {
        nonReleaseBuild,
        debugBuild,
        testHost,
        notWebsiteRelease,
        otherBundle,
        feed,
        publicKey,
        unsignedFeed,
        feedFailureFallback,
        automaticInstall,
        transportSecurity,
    };

    Kind kind = Kind::debugBuild;
    // The first reason of a `nonReleaseBuild`.
    QString reason;

    bool operator==(const Refusal&) const = default;
    // The case name; a `nonReleaseBuild` with its reason in parentheses and double quotes.
    QString text() const;
};

// What the rules look at of one feed item.
struct ItemFacts {
    std::optional<QUrl> fileURL;
    bool isDelta = false;
    bool hasDeltas = false;
    QString installationType;
    bool informationOnly = false;
    std::optional<QUrl> infoURL;
    std::optional<QUrl> releaseNotesURL;
    std::optional<QUrl> fullReleaseNotesURL;
    std::optional<QString> edSignature;
    quint64 contentLength = 0;
    std::optional<QString> version;

    bool operator==(const ItemFacts&) const = default;
};

enum class ItemRefusal { fileURL, delta, installationType, link, signature, length };
QString itemRefusalName(ItemRefusal refusal);

std::optional<Refusal> evaluate(const Json& settings, const std::optional<QString>& bundleIdentifier,
    bool websiteRelease, bool debugBuild, const std::vector<QString>& nonReleaseReasons, bool testHost);
std::optional<ItemRefusal> checkItem(const ItemFacts& facts);
ItemFacts itemFacts(const UpdateItem& item);
bool isUpdateHostURL(const std::optional<QUrl>& url);
bool isArchiveURL(const std::optional<QUrl>& url);
// A yes/no setting: a boolean, the number 0 or 1, or the words yes, true, no and false in any
// case; none for anything else and for an absent one.
std::optional<bool> plistFlag(const Json* value);
// Only a number, not a boolean, equal to 0.
bool isZeroNumber(const Json* value);

} // namespace UpdatePolicy

} // namespace cantomelle
