/*
 * Carries every notification name over one Qt signal, so each post reaches all the observers'
 * connections and each connection drops the names it was not made for.
 */
#include "runtime/NotificationCenter.h"

namespace cantomelle {

NotificationCenter::NotificationCenter(QObject* parent) : QObject(parent) {}

void NotificationCenter::post(const QString& name, const QVariantMap& info)
{
    Q_EMIT posted(name, info);
}

QMetaObject::Connection NotificationCenter::observe(const QString& name, QObject* context, Observer observer)
{
    // When the post comes from the context's own thread, the observer runs inside post, before it
    // returns.
    return connect(this, &NotificationCenter::posted, context,
                   [name, observer = std::move(observer)](const QString& posted, const QVariantMap& info) {
                       if (posted == name)
                           observer(info);
                   });
}

} // namespace cantomelle
