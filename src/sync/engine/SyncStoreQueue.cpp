/*
 * Runs each operation as a turn of the queue, worker steps for lock and disk, and a body between
 * loading and writing. An Opened carries the file lock, the state and its bytes through those
 * steps, so the lock spans them all. m_last is taken out at the start and put back by `keep` at
 * the end, directly after a read or through `write` after a change; the turn keeps two operations
 * from sharing it.
 */
#include "sync/engine/SyncStoreQueue.h"

#include "runtime/MainThread.h"
#include "sync/engine/SyncDiskFailure.h"

#include <utility>

namespace cantomelle {

SyncStoreQueue::SyncStoreQueue(SyncDiskStore store) : m_store(std::move(store)) { }

void SyncStoreQueue::fenced(
    const std::shared_ptr<SyncSessionFence>& fence, const CancelToken& token, const std::function<void()>& body)
{
    Q_ASSERT(isMainThread());
    m_inBody = true;
    // The destructor clears the flag even when the fence or the body throws; left set, it would
    // trip the assertion in beginOperation on the next operation.
    struct Leave {
        bool& inBody;
        ~Leave() { inBody = false; }
    } const leave { m_inBody };
    if (fence)
        fence->run(token, body);
    else
        body();
}

QCoro::Task<SerialQueue::Turn> SyncStoreQueue::beginOperation()
{
    // A body that started one would wait for its own turn for ever.
    Q_ASSERT(!m_inBody);
    auto taking = m_queue.take();
    co_return co_await std::move(taking);
}

QCoro::Task<std::shared_ptr<SyncStoreQueue::Opened>> SyncStoreQueue::openAndLoad(bool copy)
{
    // The exchange runs here, not on the worker, which gets its own store and content and touches
    // no member of the queue. If locking or loading throws, m_last stays null and the next
    // operation loads without it.
    auto piece = [store = m_store, last = std::exchange(m_last, nullptr), copy] {
        auto opened = std::make_shared<Opened>();
        opened->locked = store.lock();
        opened->content = store.loadLocked(*opened->locked, last.get());
        // `keep` later moves content.state into m_last, so the caller's state has to be a separate
        // object.
        if (copy)
            opened->copy.emplace(opened->content.state);
        return opened;
    };
    auto loading = runInBackground(std::move(piece));
    co_return co_await std::move(loading);
}

QCoro::Task<void> SyncStoreQueue::write(
    std::shared_ptr<Opened> opened, std::shared_ptr<SyncSessionFence> fence, CancelToken token, bool sweep)
{
    auto piece = [store = m_store, opened, fence, token, sweep] {
        // Most updates change little: the bytes read are about the size of those to write.
        QByteArray bytes = store.encode(opened->content.state, opened->content.bytes.size() + 4096);
        // Checked last right before the write: a write under way when the session ends finishes.
        if (fence)
            fence->run(token, [] { });
        store.writeStateFile(*opened->locked, bytes);
        if (sweep)
            store.sweepTemporaryFiles(*opened->locked);
        return bytes;
    };
    auto writing = runInBackground(std::move(piece));
    // After an update the state is new while content.bytes are still those read. They must be
    // replaced before `keep`, or the next operation could take the new state for the old bytes. A
    // failed write throws here and keeps nothing.
    opened->content.bytes = co_await std::move(writing);
    keep(*opened);
}

// Moves the content out, so neither state nor bytes of `opened` may be read afterwards; the lock
// stays with `opened`.
void SyncStoreQueue::keep(Opened& opened)
{
    m_last = std::make_shared<SyncDiskStore::Content>(std::move(opened.content));
}

QCoro::Task<SyncDeviceState> SyncStoreQueue::create(std::shared_ptr<SyncSessionFence> fence, CancelToken token)
{
    auto beginning = beginOperation();
    const SerialQueue::Turn turn = co_await std::move(beginning);
    m_last.reset();
    fenced(fence, token, [] { });
    auto piece = [store = m_store] {
        auto opened = std::make_shared<Opened>();
        opened->locked = store.lock();
        // The lock taken above travels on in `opened` until the write, so no other holder of it
        // can make the file between this check and that write.
        if (store.readStateFile(*opened->locked))
            failDisk(SyncDiskFailure::Kind::alreadyExists);
        return opened;
    };
    auto opening = runInBackground(std::move(piece));
    const std::shared_ptr<Opened> opened = co_await std::move(opening);
    fenced(fence, token, [&] { opened->content.state = SyncDeviceState::init(m_store.accountID()); });
    // Copied before `write`, which ends by moving the content away.
    SyncDeviceState state = opened->content.state;
    auto writing = write(opened, fence, token, true);
    co_await std::move(writing);
    co_return state;
}

QCoro::Task<SyncDeviceState> SyncStoreQueue::load()
{
    auto beginning = beginOperation();
    const SerialQueue::Turn turn = co_await std::move(beginning);
    auto loading = openAndLoad(true);
    const std::shared_ptr<Opened> opened = co_await std::move(loading);
    keep(*opened);
    co_return std::move(*opened->copy);
}

QCoro::Task<void> SyncStoreQueue::readWith(std::function<void(const SyncDeviceState&)> body)
{
    auto beginning = beginOperation();
    const SerialQueue::Turn turn = co_await std::move(beginning);
    auto loading = openAndLoad();
    const std::shared_ptr<Opened> opened = co_await std::move(loading);
    // No fence, but `fenced` still marks the body as running. If the body throws, `keep` is
    // skipped and the next operation has no content to reuse.
    fenced(nullptr, {}, [&] { body(opened->content.state); });
    keep(*opened);
}

// `body` is captured by reference, so the caller must keep the function alive until this task has
// finished; both callers hold it in their own coroutine frame.
QCoro::Task<void> SyncStoreQueue::runOnWorker(std::shared_ptr<Opened> opened, std::shared_ptr<SyncSessionFence> fence,
    CancelToken token, const std::function<void(SyncDeviceState&)>& body)
{
    // Admitted, but run outside the fence's lock: a body that waits for another file's lock
    // must not make the main thread's invalidate wait with it.
    auto piece = [opened, fence, token, &body] {
        if (fence)
            fence->run(token, [] { });
        body(opened->content.state);
    };
    auto running = runInBackground(std::move(piece));
    co_await std::move(running);
}

QCoro::Task<void> SyncStoreQueue::readOnWorkerWith(
    std::shared_ptr<SyncSessionFence> fence, CancelToken token, std::function<void(const SyncDeviceState&)> body)
{
    auto beginning = beginOperation();
    const SerialQueue::Turn turn = co_await std::move(beginning);
    fenced(fence, token, [] { });
    auto loading = openAndLoad();
    const std::shared_ptr<Opened> opened = co_await std::move(loading);
    // Passes the state on as const: `keep` stores it with the bytes as read, so a reader that
    // changed it would break the match.
    const std::function<void(SyncDeviceState&)> reading = [&body](SyncDeviceState& state) { body(state); };
    auto running = runOnWorker(opened, fence, token, reading);
    co_await std::move(running);
    keep(*opened);
}

QCoro::Task<void> SyncStoreQueue::updateWith(bool onWorker, std::shared_ptr<SyncSessionFence> fence,
    CancelToken token, std::function<void(SyncDeviceState&)> body)
{
    auto beginning = beginOperation();
    const SerialQueue::Turn turn = co_await std::move(beginning);
    // A given fence is asked three times: here before the file is locked, again at the body, and
    // in `write`. The operation suspends between these points, and the session can end meanwhile.
    fenced(fence, token, [] { });
    auto loading = openAndLoad();
    const std::shared_ptr<Opened> opened = co_await std::move(loading);
    if (onWorker) {
        // The write that follows checks the fence again, so an invalidate meanwhile still
        // writes nothing.
        auto running = SyncStoreQueue::runOnWorker(opened, fence, token, body);
        co_await std::move(running);
    } else {
        fenced(fence, token, [&] { body(opened->content.state); });
    }
    auto writing = write(opened, fence, token, false);
    co_await std::move(writing);
}

QCoro::Task<void> SyncStoreQueue::updateAcross(
    std::shared_ptr<SyncSessionFence> fence, CancelToken token, Step step)
{
    return across(std::move(fence), std::move(token), std::move(step), true);
}

QCoro::Task<void> SyncStoreQueue::readAcross(
    std::shared_ptr<SyncSessionFence> fence, CancelToken token, ReadStep step)
{
    Step reading = [step = std::move(step)](SyncDeviceState& state) { return step(state); };
    return across(std::move(fence), std::move(token), std::move(reading), false);
}

QCoro::Task<void> SyncStoreQueue::across(
    std::shared_ptr<SyncSessionFence> fence, CancelToken token, Step step, bool writes)
{
    auto beginning = beginOperation();
    const SerialQueue::Turn turn = co_await std::move(beginning);
    fenced(fence, token, [] { });
    auto loading = openAndLoad();
    const std::shared_ptr<Opened> opened = co_await std::move(loading);
    // `step` lives in this coroutine's frame, so what it captured stays valid while its task is
    // suspended. m_inBody is not set here, so the assertion in beginOperation does not catch a
    // step that starts another operation and waits for its own turn.
    auto stepping = step(opened->content.state);
    co_await std::move(stepping);
    if (!writes) {
        keep(*opened);
        co_return;
    }
    auto writing = write(opened, fence, token, false);
    co_await std::move(writing);
}

} // namespace cantomelle
