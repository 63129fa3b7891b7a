#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace cantomelle {

namespace Notifications {
inline const QString syncLocalChange = QStringLiteral("CantomelleSyncLocalChange");
inline const QString writingPreferencesChanged = QStringLiteral("CantomelleWritingPreferencesChanged");
inline const QString socialEmojisChanged = QStringLiteral("CantomelleSocialEmojisChanged");
} // namespace Notifications

// Application-wide named notifications. Observers run on the thread of their context object
// (the main thread for every model); a post from another thread is queued there.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using Observer = std::function<void(const QVariantMap& info)>;

    explicit NotificationCenter(QObject* parent = nullptr);

    void post(const QString& name, const QVariantMap& info = {});

    // Stops observing when `context` is destroyed or the connection is disconnected.
    QMetaObject::Connection observe(const QString& name, QObject* context, Observer observer);

Q_SIGNALS:
    void posted(const QString& name, const QVariantMap& info);
};

} // namespace cantomelle
