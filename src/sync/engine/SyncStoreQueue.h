#pragma once

#include "runtime/Background.h"
#include "runtime/CancelToken.h"
#include "runtime/SerialQueue.h"
#include "sync/engine/SyncDiskStore.h"
#include "sync/engine/SyncSessionFence.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace cantomelle {

// The state file of one account and session, one whole operation per turn of a main-thread
// queue: the lock is taken and the file read and checked on a worker, the body runs on the
// main thread over the loaded state, and the checked state is written on a worker again.
// The lock goes with the turn, so the main thread never waits for it or for the disk.
// Bodies are synchronous and never start another operation of this queue.
// The queue keeps the content it last read or wrote, so that a file still holding exactly those
// bytes is not decoded again. The bytes are compared whole rather than trusting the file's
// inode and times: an inode freed by a rename can come back with the same size and timestamps
// of the same clock tick, and another writer's state must never be taken for ours.
class SyncStoreQueue {
public:
    explicit SyncStoreQueue(SyncDiskStore store);

    const SyncDiskStore& store() const { return m_store; }

    // Makes state.json with a fresh state for the account; alreadyExists when there is one.
    QCoro::Task<SyncDeviceState> create(std::shared_ptr<SyncSessionFence> fence, CancelToken token);
    // The current state as a copy of its own, made on the worker: a large state is handed out
    // without copying it on the main thread.
    QCoro::Task<SyncDeviceState> load();

    // Runs `body` over the current state and gives its result; nothing is written.
    template <class Body> auto read(Body body) -> QCoro::Task<std::invoke_result_t<Body&, const SyncDeviceState&>>
    {
        using R = std::invoke_result_t<Body&, const SyncDeviceState&>;
        if constexpr (std::is_void_v<R>) {
            auto task = readWith([&](const SyncDeviceState& state) { body(state); });
            co_await std::move(task);
        } else {
            std::optional<R> result;
            auto task = readWith([&](const SyncDeviceState& state) { result.emplace(body(state)); });
            co_await std::move(task);
            co_return std::move(*result);
        }
    }

    // `read` for a body that blocks itself (another file's lock, the disk), admitted by `fence`
    // when one is given: it runs on the worker that holds this state file's lock, so the main
    // thread never waits for either file.
    template <class Body>
    auto readOnWorker(std::shared_ptr<SyncSessionFence> fence, CancelToken token, Body body)
        -> QCoro::Task<std::invoke_result_t<Body&, const SyncDeviceState&>>
    {
        using R = std::invoke_result_t<Body&, const SyncDeviceState&>;
        if constexpr (std::is_void_v<R>) {
            auto task = readOnWorkerWith(
                std::move(fence), std::move(token), [&](const SyncDeviceState& state) { body(state); });
            co_await std::move(task);
        } else {
            std::optional<R> result;
            auto task = readOnWorkerWith(std::move(fence), std::move(token),
                [&](const SyncDeviceState& state) { result.emplace(body(state)); });
            co_await std::move(task);
            co_return std::move(*result);
        }
    }

    // Runs `body` over the current state, inside `fence` when one is given, then writes the
    // state back whether or not it changed, and gives the body's result once it is written.
    // A body that throws writes nothing. An invalidated fence refuses the write as well.
    template <class Body>
    auto update(std::shared_ptr<SyncSessionFence> fence, CancelToken token, Body body)
    {
        return updating(false, std::move(fence), std::move(token), std::move(body));
    }

    // `update` for a body that blocks itself (another file's lock, the disk): it runs on the
    // worker that holds this state file's lock, so the two files change in one turn and the
    // main thread never waits for either.
    template <class Body>
    auto updateOnWorker(std::shared_ptr<SyncSessionFence> fence, CancelToken token, Body body)
    {
        return updating(true, std::move(fence), std::move(token), std::move(body));
    }

    // As `update`, for a body that awaits: the turn and the state file's lock are held while
    // `step` runs over the loaded state, across its suspensions, and the state is written only
    // once it returned (a step that throws writes nothing). So another store's step can run
    // inside one state update. The step checks the fence itself where it changes the state;
    // the write is checked against `fence` as in `update`. It never starts another operation
    // of this queue.
    using Step = std::function<QCoro::Task<void>(SyncDeviceState&)>;
    QCoro::Task<void> updateAcross(std::shared_ptr<SyncSessionFence> fence, CancelToken token, Step step);
    // As `updateAcross` for a step that only reads the state: nothing is written. The state
    // stays as read until the step returned, since no other operation of this queue runs meanwhile.
    using ReadStep = std::function<QCoro::Task<void>(const SyncDeviceState&)>;
    QCoro::Task<void> readAcross(std::shared_ptr<SyncSessionFence> fence, CancelToken token, ReadStep step);

private:
    struct Opened {
        std::unique_ptr<SyncDiskStore::Locked> locked;
        SyncDiskStore::Content content;
        // A copy of the state for the caller, when one was asked for.
        std::optional<SyncDeviceState> copy;
    };

    QCoro::Task<void> readWith(std::function<void(const SyncDeviceState&)> body);
    QCoro::Task<void> readOnWorkerWith(std::shared_ptr<SyncSessionFence> fence, CancelToken token,
        std::function<void(const SyncDeviceState&)> body);
    // Runs `body` over the opened state on a worker, once the fence admitted it.
    static QCoro::Task<void> runOnWorker(std::shared_ptr<Opened> opened, std::shared_ptr<SyncSessionFence> fence,
        CancelToken token, const std::function<void(SyncDeviceState&)>& body);
    QCoro::Task<void> updateWith(bool onWorker, std::shared_ptr<SyncSessionFence> fence, CancelToken token,
        std::function<void(SyncDeviceState&)> body);
    template <class Body>
    auto updating(bool onWorker, std::shared_ptr<SyncSessionFence> fence, CancelToken token, Body body)
        -> QCoro::Task<std::invoke_result_t<Body&, SyncDeviceState&>>
    {
        using R = std::invoke_result_t<Body&, SyncDeviceState&>;
        if constexpr (std::is_void_v<R>) {
            auto task = updateWith(
                onWorker, std::move(fence), std::move(token), [&](SyncDeviceState& state) { body(state); });
            co_await std::move(task);
        } else {
            std::optional<R> result;
            auto task = updateWith(onWorker, std::move(fence), std::move(token),
                [&](SyncDeviceState& state) { result.emplace(body(state)); });
            co_await std::move(task);
            co_return std::move(*result);
        }
    }
    // The turn held while `step` runs over the loaded state; the state written after it when `writes`.
    QCoro::Task<void> across(std::shared_ptr<SyncSessionFence> fence, CancelToken token, Step step, bool writes);
    QCoro::Task<SerialQueue::Turn> beginOperation();
    QCoro::Task<std::shared_ptr<Opened>> openAndLoad(bool copy = false);
    // Writes the opened state and keeps it with its bytes for the next operation.
    QCoro::Task<void> write(std::shared_ptr<Opened> opened, std::shared_ptr<SyncSessionFence> fence,
        CancelToken token, bool sweep);
    void keep(Opened& opened);
    // Runs `body` inside the fence when there is one; on the main thread.
    void fenced(const std::shared_ptr<SyncSessionFence>& fence, const CancelToken& token,
        const std::function<void()>& body);

    SyncDiskStore m_store;
    SerialQueue m_queue;
    // Handed to each operation and given back by the one that succeeds: a failed operation
    // leaves nothing to reuse.
    std::shared_ptr<SyncDiskStore::Content> m_last;
    bool m_inBody = false;
};

} // namespace cantomelle
