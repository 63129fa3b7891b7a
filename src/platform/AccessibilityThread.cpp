#include "platform/AccessibilityThread.h"

#include <QMetaObject>

namespace cantomelle {

namespace {

thread_local const std::atomic<bool>* t_abandoned = nullptr;
thread_local const std::atomic<bool>* t_closing = nullptr;

} // namespace

AccessibilityThread::AccessibilityThread(std::function<void()> setUp)
{
    m_thread.setObjectName(QStringLiteral("accessibility"));
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(&m_thread);
    m_thread.start();
    if (setUp)
        post(std::move(setUp));
}

AccessibilityThread::~AccessibilityThread()
{
    m_closing.store(true);
    // Queued jobs still run, each ending at once as abandoned, so every awaiter is answered;
    // then the context goes on its own thread and the loop ends.
    QObject* context = m_context.release();
    QMetaObject::invokeMethod(
        context,
        [context] {
            delete context;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
}

void AccessibilityThread::post(std::function<void()> job, std::shared_ptr<const std::atomic<bool>> abandoned)
{
    if (!m_context)
        return; // closed: nothing runs here any more
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, job = std::move(job), abandoned = std::move(abandoned)] {
            t_abandoned = abandoned.get();
            t_closing = &m_closing;
            job();
            t_abandoned = nullptr;
        },
        Qt::QueuedConnection);
}

bool AccessibilityThread::isCurrent() const
{
    return QThread::currentThread() == &m_thread;
}

bool AccessibilityThread::currentJobAbandoned()
{
    return (t_abandoned && t_abandoned->load()) || (t_closing && t_closing->load());
}

} // namespace cantomelle
