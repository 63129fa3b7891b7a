#pragma once

#include <string>

namespace cantomelle {

// The keys of the settings the update gate reads, one per setting the update framework takes.
namespace UpdateSettings {
inline const std::string feedURL = "UpdateFeedURL";
inline const std::string publicEDKey = "UpdatePublicEDKey";
inline const std::string requireSignedFeed = "UpdateRequireSignedFeed";
inline const std::string verifyBeforeExtraction = "UpdateVerifyBeforeExtraction";
inline const std::string signedFeedFailureExpiration = "UpdateSignedFeedFailureExpiration";
inline const std::string allowsAutomaticUpdates = "UpdateAllowsAutomaticUpdates";
inline const std::string transportSecurity = "NSAppTransportSecurity";
} // namespace UpdateSettings

} // namespace cantomelle
