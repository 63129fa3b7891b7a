#pragma once

#include "runtime/Json.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace cantomelle {

// One item of the update framework's feed, by role.
struct UpdateItem {
    // The enclosure's attribute that holds the archive's EdDSA signature in base64.
    static inline const std::string edSignatureAttribute = "update:edSignature";

    std::optional<QUrl> fileURL;
    bool isDelta = false;
    // The item's delta updates; absent when the feed lists none.
    std::optional<std::vector<QUrl>> deltaUpdates;
    QString installationType;
    bool informationOnly = false;
    std::optional<QUrl> infoURL;
    std::optional<QUrl> releaseNotesURL;
    std::optional<QUrl> fullReleaseNotesURL;
    // As the feed states it; 0 when it states none.
    quint64 contentLength = 0;
    // The build number the item offers.
    std::optional<QString> versionString;
    // The item's raw properties as read from the feed: "enclosure" holds its attributes.
    Json rawProperties = Json::object();
};

// Whether the user started the check that found an item.
struct UpdateUserState {
    bool userInitiated = false;
};

// The user's answer to a found update, returned to the framework.
enum class UpdateChoice { install, skip, dismiss };

// An error the framework's standard driver shows.
struct UpdateError {
    QString domain;
    int code = 0;
    QString description;
};

} // namespace cantomelle
