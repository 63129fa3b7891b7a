#include "runtime/MainThread.h"

#include "runtime/HandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <atomic>

namespace cantomelle {

namespace {
std::atomic<int> g_pending{0};

// The work travels in an event of our own, built before the hand-off, so nothing the queue
// writes later is mistaken for a race.
class MainThreadWork final : public QEvent {
public:
    explicit MainThreadWork(std::function<void()> work) : QEvent(eventType()), work(std::move(work)) {}

    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    std::function<void()> work;
};

// Lives on the main thread; runs the work posted to it.
class MainThreadReceiver final : public QObject {
public:
    bool event(QEvent* event) override
    {
        takeOver(event);
        if (event->type() != MainThreadWork::eventType())
            return QObject::event(event);
        g_pending.fetch_sub(1);
        static_cast<MainThreadWork*>(event)->work();
        return true;
    }
};

MainThreadReceiver& receiver(QCoreApplication& app)
{
    static MainThreadReceiver* const instance = [&app] {
        auto* made = new MainThreadReceiver;
        made->moveToThread(app.thread());
        return made;
    }();
    return *instance;
}
} // namespace

void postToMain(std::function<void()> work)
{
    auto* app = QCoreApplication::instance();
    Q_ASSERT(app);
    g_pending.fetch_add(1);
    auto* event = new MainThreadWork(std::move(work));
    handOver(event);
    QCoreApplication::postEvent(&receiver(*app), event);
}

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int pendingMainPosts()
{
    return g_pending.load();
}

void runPostedWork()
{
    for (int pass = 0; pass < 1000; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (g_pending.load() == 0)
            return;
    }
}

} // namespace cantomelle
