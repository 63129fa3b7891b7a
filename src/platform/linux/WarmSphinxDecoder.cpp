#include "platform/linux/WarmSphinxDecoder.h"

#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxHints.h"
#include "runtime/OneShot.h"

#include <malloc.h>

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace cantomelle {

// Shared with the loading threads and with every lent decoder, which gives itself back here.
struct WarmSphinxDecoder::State : std::enable_shared_from_this<State> {
    struct Waiter {
        Receiver receive;
        bool hinted = false;
    };

    Loader load;
    SphinxHints pronouncer;

    std::mutex lock;
    // Reset and free to lend.
    std::unique_ptr<SphinxDecoder> kept;
    // The hints every decoder lent with hints is to be prepared with.
    QStringList newest;
    // Loads and preparations under way (one load at a time), and who waits for a decoder, first
    // come first served.
    int loading = 0;
    std::deque<Waiter> waiting;
    // Loads for one borrower each, apart from the queue above.
    int ownLoading = 0;
    int loads = 0;
    int alive = 0;

    explicit State(Loader load) : load(std::move(load)) { }

    std::shared_ptr<SphinxDecoder> lend(std::unique_ptr<SphinxDecoder> decoder, bool hinted)
    {
        decoder->useHints(hinted);
        return std::shared_ptr<SphinxDecoder>(decoder.release(), [state = shared_from_this()](SphinxDecoder* lent) {
            state->giveBack(std::unique_ptr<SphinxDecoder>(lent));
        });
    }

    // With `lock` held: loads the kept decoder when there is none at all.
    void warmUpLocked()
    {
        if (!kept && loading == 0 && alive == 0)
            startLoadLocked();
    }

    // With `lock` held. A load takes half a second: it gets a thread of its own rather than a
    // turn of the shared workers, which the library's writes use.
    void startLoadLocked()
    {
        ++loading;
        std::thread([state = shared_from_this()] {
            auto decoder = state->load();
            if (decoder)
                state->prepareNewest(*decoder);
            state->loaded(std::move(decoder));
        }).detach();
    }

    // On a loading thread, before the decoder is lent or kept.
    void prepareNewest(SphinxDecoder& decoder)
    {
        QStringList hints;
        {
            std::lock_guard guard(lock);
            hints = newest;
        }
        if (decoder.hints() != hints)
            decoder.prepareHints(hints, pronouncer);
    }

    // With `lock` held: prepares a free decoder on a thread of its own, then gives it back.
    void startPrepareLocked(std::unique_ptr<SphinxDecoder> decoder)
    {
        ++loading;
        std::thread([state = shared_from_this(), decoder = std::move(decoder)]() mutable {
            state->prepareNewest(*decoder);
            state->giveBack(std::move(decoder), true);
        }).detach();
    }

    // With `lock` held.
    void startOwnLoadLocked(Receiver receive)
    {
        ++ownLoading;
        std::thread([state = shared_from_this(), receive = std::move(receive)] {
            auto decoder = state->load();
            std::unique_lock guard(state->lock);
            --state->ownLoading;
            if (!decoder) {
                guard.unlock();
                receive(nullptr);
                return;
            }
            ++state->loads;
            ++state->alive;
            guard.unlock();
            receive(state->lend(std::move(decoder), false));
        }).detach();
    }

    void loaded(std::unique_ptr<SphinxDecoder> decoder)
    {
        std::unique_lock guard(lock);
        --loading;
        if (!decoder) {
            auto answered = std::exchange(waiting, {});
            guard.unlock();
            for (auto& waiter : answered)
                waiter.receive(nullptr);
            return;
        }
        ++loads;
        ++alive;
        settle(std::move(decoder), guard);
    }

    // `prepared`: the decoder comes from a preparation of hints, not from a borrower.
    void giveBack(std::unique_ptr<SphinxDecoder> decoder, bool prepared = false)
    {
        const bool usable = decoder->reset();
        std::unique_lock guard(lock);
        if (prepared)
            --loading;
        if (!usable) {
            // Loaded again off this thread, so that the next dictation finds one ready.
            --alive;
            if (!waiting.empty() && loading == 0)
                startLoadLocked();
            else
                warmUpLocked();
            guard.unlock();
            freeDecoder(std::move(decoder));
            return;
        }
        settle(std::move(decoder), guard);
    }

    // With `lock` held by `guard`: a free decoder goes to the first borrower waiting (those behind
    // wait for a decoder to come back: the first may not need it for long), else to a
    // preparation when the hints changed since it was prepared, else it is kept or freed.
    void settle(std::unique_ptr<SphinxDecoder> decoder, std::unique_lock<std::mutex>& guard)
    {
        if (!waiting.empty()) {
            Waiter waiter = std::move(waiting.front());
            waiting.pop_front();
            guard.unlock();
            waiter.receive(lend(std::move(decoder), waiter.hinted));
            return;
        }
        if (!kept && decoder->hints() != newest) {
            startPrepareLocked(std::move(decoder));
            return;
        }
        keepOrFree(std::move(decoder), guard);
    }

    // One decoder is kept; a second one is freed (outside the lock: freeing takes a while).
    void keepOrFree(std::unique_ptr<SphinxDecoder> decoder, std::unique_lock<std::mutex>& guard)
    {
        if (!decoder)
            return;
        if (!kept) {
            kept = std::move(decoder);
            return;
        }
        --alive;
        guard.unlock();
        freeDecoder(std::move(decoder));
    }

    // The second decoder was loaded on a thread of its own, into memory the allocator would
    // otherwise keep for that thread: it goes back to the system.
    static void freeDecoder(std::unique_ptr<SphinxDecoder> decoder)
    {
        decoder.reset();
        malloc_trim(0);
    }
};

WarmSphinxDecoder::WarmSphinxDecoder(SphinxModel model)
    : WarmSphinxDecoder(model, [model] { return SphinxDecoder::load(model); })
{
}

WarmSphinxDecoder::WarmSphinxDecoder(SphinxModel model, Loader load)
    : m_model(std::move(model)), m_state(std::make_shared<State>(std::move(load)))
{
}

void WarmSphinxDecoder::warmUp()
{
    std::lock_guard guard(m_state->lock);
    m_state->warmUpLocked();
}

void WarmSphinxDecoder::setHints(QStringList hints)
{
    std::lock_guard guard(m_state->lock);
    m_state->newest = std::move(hints);
    if (m_state->kept && m_state->kept->hints() != m_state->newest)
        m_state->startPrepareLocked(std::move(m_state->kept));
}

void WarmSphinxDecoder::borrow(Receiver receive, bool hinted)
{
    std::unique_lock guard(m_state->lock);
    if (m_state->kept) {
        auto decoder = std::move(m_state->kept);
        guard.unlock();
        receive(m_state->lend(std::move(decoder), hinted));
        return;
    }
    // A borrower that comes while a load or a preparation is under way waits for it; otherwise
    // none is kept because none was loaded, or because the one there is lent: then one more is
    // loaded.
    m_state->waiting.push_back({ std::move(receive), hinted });
    if (m_state->loading == 0)
        m_state->startLoadLocked();
}

QCoro::Task<std::shared_ptr<SphinxDecoder>> WarmSphinxDecoder::borrowed(bool hinted)
{
    OneShot<std::shared_ptr<SphinxDecoder>> once;
    borrow([once](std::shared_ptr<SphinxDecoder> decoder) { once.complete(std::move(decoder)); }, hinted);
    co_return co_await once;
}

QCoro::Task<std::shared_ptr<SphinxDecoder>> WarmSphinxDecoder::borrowedFreeOrOwn()
{
    OneShot<std::shared_ptr<SphinxDecoder>> once;
    auto receive = [once](std::shared_ptr<SphinxDecoder> decoder) { once.complete(std::move(decoder)); };
    std::unique_ptr<SphinxDecoder> free;
    {
        std::lock_guard guard(m_state->lock);
        free = std::move(m_state->kept);
        if (!free)
            m_state->startOwnLoadLocked(std::move(receive));
    }
    if (free)
        receive(m_state->lend(std::move(free), false));
    co_return co_await once;
}

void WarmSphinxDecoder::dismissWaiting()
{
    std::deque<State::Waiter> dismissed;
    {
        std::lock_guard guard(m_state->lock);
        dismissed.swap(m_state->waiting);
    }
    for (State::Waiter& waiter : dismissed)
        waiter.receive(nullptr);
}

int WarmSphinxDecoder::loads() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->loads;
}

bool WarmSphinxDecoder::isLoading() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->loading > 0 || m_state->ownLoading > 0;
}

bool WarmSphinxDecoder::isLoadingForBorrower() const
{
    std::lock_guard guard(m_state->lock);
    return (m_state->loading > 0 && !m_state->waiting.empty()) || m_state->ownLoading > 0;
}

int WarmSphinxDecoder::decodersAlive() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->alive;
}

} // namespace cantomelle
