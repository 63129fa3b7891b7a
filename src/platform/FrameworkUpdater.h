#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace cantomelle {

// The update framework's updater: it reads the feed, runs the checks and offers what it finds
// through its user driver. Main thread only.
class FrameworkUpdater : public QObject {
    Q_OBJECT

public:
    // None when it started; else the error's description.
    virtual std::optional<QString> start() = 0;
    virtual bool canCheckForUpdates() const = 0;
    // Removes a feed address kept in the user's settings; the removed one, when there was one.
    virtual std::optional<QUrl> clearFeedURLFromUserDefaults() = 0;
    // The feed address a check would read now.
    virtual std::optional<QUrl> feedURL() const = 0;
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
};

} // namespace cantomelle
