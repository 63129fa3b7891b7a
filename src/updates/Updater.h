#pragma once

#include "net/HttpExchange.h"
#include "platform/CodeSignature.h"
#include "platform/UpdateFramework.h"
#include "runtime/Json.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

class GatedUserDriver;
class UpdaterDelegate;

// What the build says of itself, for the policy.
struct UpdaterBuild {
    bool websiteRelease = false;
    bool debugBuild = false;
    std::vector<QString> nonReleaseReasons;
    bool testHost = false;
};

// What the updater is made from.
struct UpdaterParts {
    // The update framework's settings; empty when the build has none.
    Json settings = Json::object();
    std::optional<QString> bundleIdentifier;
    std::shared_ptr<const CodeSignature> codeSignature;
    std::unique_ptr<UpdateFramework> framework;
    HttpExchange exchange;
    // Where the gate's downloads and unpacked copies go: a private folder on disk.
    QString temporaryFolder;
};

// Decides once, when made, whether the update framework may run at all, and starts it with a
// delegate and a gated user driver of its own. Off (refused, not prepared, not started) it
// stays off for the life of the process. Main thread.
class Updater : public QObject {
    Q_OBJECT

public:
    static inline const QString releaseMarker = QStringLiteral("CantomelleWebsiteReleaseBuild/v1");
    static inline const QString developerIDRequirement = QStringLiteral(
        "identifier \"org.cantomelle.Cantomelle\" and anchor apple generic and certificate "
        "1[field.1.2.840.113635.100.6.2.6]"
        " and certificate leaf[field.1.2.840.113635.100.6.1.13] and certificate leaf[subject.OU] = \"CANTOMELLE\"");

    Updater(UpdaterBuild build, UpdaterParts parts);
    ~Updater() override;

    bool available() const { return m_updater != nullptr; }
    bool canCheckForUpdates() const { return m_canCheck; }
    // A check the user asked for.
    void checkForUpdates();

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    bool start(const UpdaterBuild& build, UpdaterParts& parts);
    void clearStoredFeedURL();
    void setCanCheck(bool canCheck);

    // Torn down in reverse: the framework's updater goes before the drivers it talks to.
    std::unique_ptr<UpdateFramework> m_framework;
    std::unique_ptr<UpdateUserDriver> m_standard;
    std::unique_ptr<UpdaterDelegate> m_delegate;
    std::unique_ptr<GatedUserDriver> m_driver;
    std::unique_ptr<FrameworkUpdater> m_updater;
    bool m_canCheck = false;
};

} // namespace cantomelle
