/*
 * Opens the system bus on a worker, because connecting can block, and then creates the watcher as
 * a child of the context, which deletes it when it goes.
 */
#include "platform/linux/LogindWake.h"

#include "runtime/Background.h"
#include "runtime/TaskHandle.h"

#include <QPointer>

namespace cantomelle {

namespace {

QCoro::Task<void> watchOnceOpened(QPointer<QObject> context, std::function<void()> woke)
{
    QCoro::Task<QDBusConnection> opening = runInBackground([] { return QDBusConnection::systemBus(); });
    const QDBusConnection bus = co_await opening;
    // The context may have gone while the bus was opening; then no watcher is made, as nothing
    // would own it.
    if (context && bus.isConnected())
        new LogindWake(bus, std::move(woke), context);
}

} // namespace

void LogindWake::watch(QObject* context, std::function<void()> woke)
{
    auto body
        = [context = QPointer<QObject>(context), woke = std::move(woke)] { return watchOnceOpened(context, woke); };
    spawnDetached(std::move(body));
}

LogindWake::LogindWake(QDBusConnection bus, std::function<void()> woke, QObject* parent)
    : QObject(parent), m_woke(std::move(woke))
{
    // Any sender: naming logind's service would look its owner up, which blocks.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void LogindWake::prepareForSleep(bool sleeping)
{
    // logind sends true just before sleep and false after waking, so only false is passed on.
    if (!sleeping && m_woke)
        m_woke();
}

} // namespace cantomelle
