#include "platform/AccessibilityThread.h"

#include <QMetaObject>

namespace cantomelle {

namespace {

thread_local AccessibilityJob* t_job = nullptr;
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

void AccessibilityThread::post(std::function<void()> work, std::shared_ptr<AccessibilityJob> job)
{
    if (!m_context)
        return; // closed: nothing runs here any more
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, work = std::move(work), job = std::move(job)] {
            t_job = job.get();
            t_closing = &m_closing;
            // Time spent waiting behind other jobs is not this one's application's silence.
            callAnswered();
            work();
            t_job = nullptr;
        },
        Qt::QueuedConnection);
}

bool AccessibilityThread::isCurrent() const
{
    return QThread::currentThread() == &m_thread;
}

bool AccessibilityThread::currentJobAbandoned()
{
    return (t_job && t_job->abandoned.load()) || (t_closing && t_closing->load());
}

void AccessibilityThread::callAnswered()
{
    if (t_job)
        t_job->lastAnswer.store(clock().now());
}

namespace detail {

AnswerWatch::AnswerWatch(std::shared_ptr<const AccessibilityJob> job, Seconds budget, std::function<void()> giveUp)
    : m_job(std::move(job)), m_budget(budget), m_giveUp(std::move(giveUp))
{
    arm();
}

AnswerWatch::~AnswerWatch()
{
    if (m_wake)
        clock().cancelWake(*m_wake);
}

void AnswerWatch::arm()
{
    m_wake = clock().scheduleWake(m_job->lastAnswer.load() + m_budget, [this] {
        m_wake.reset();
        if (m_job->lastAnswer.load() + m_budget > clock().now())
            arm();
        else
            m_giveUp();
    });
}

} // namespace detail

} // namespace cantomelle
