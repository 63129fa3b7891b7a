#pragma once

#include "platform/linux/SphinxModel.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace cantomelle {

class SphinxDecoder;

// Keeps one pocketsphinx decoder loaded for the whole run, so that a dictation listens at once
// instead of after the half-second load. Both engines borrow it: a borrowed decoder is reset
// when it comes back, so nothing of one dictation reaches the next. A second decoder is loaded
// only while both engines need one at the same time (the hand-over of held audio) and is freed
// when it comes back. Loads run on threads of their own; any thread may borrow and give back.
// The dictionary's hints are prepared on those threads too, never on a dictation's start: a
// borrower that wants them gets the hinted search, any other the model's own.
class WarmSphinxDecoder {
public:
    // Blocking; nothing when the decoder cannot be loaded.
    using Loader = std::function<std::unique_ptr<SphinxDecoder>()>;
    // Called once with a reset decoder, or with nothing when none could be loaded. Dropping the
    // decoder gives it back.
    using Receiver = std::function<void(std::shared_ptr<SphinxDecoder>)>;

    explicit WarmSphinxDecoder(SphinxModel model);
    WarmSphinxDecoder(SphinxModel model, Loader load);

    const SphinxModel& model() const { return m_model; }

    // Starts loading the kept decoder unless one is loaded or loading. The application calls
    // it once it is ready; a borrow before that starts the same load.
    void warmUp();

    // Remembers `hints` as the newest list. The kept decoder is prepared with it at once on a
    // thread of its own when it is free, a lent one when it comes back, and a decoder loaded
    // for a waiting borrower before it is lent. Any thread; never waits.
    void setHints(QStringList hints);

    // Gives a decoder to `receive`: the kept one when it is free, else the one being loaded
    // when it arrives (or, for a later borrower, the first one given back), else a second one
    // loaded now. `receive` runs on whichever thread has the decoder for it: this one, the
    // loading thread, or the one that gave a decoder back. With `hinted` the decoder listens
    // with the hints it was prepared with (the newest list, unless it changed while the decoder
    // was lent), else with the model's own search.
    void borrow(Receiver receive, bool hinted = false);
    // The same for the main thread: resumes there with the decoder or nothing.
    QCoro::Task<std::shared_ptr<SphinxDecoder>> borrowed(bool hinted = false);
    // For work that may last hours (notes, imports): the kept decoder when it is free, else one
    // loaded for this borrower alone, so that it never waits for another to give one back.
    // Always the model's own search, and a decoder loaded here is not prepared with hints.
    // Resumes on the main thread.
    QCoro::Task<std::shared_ptr<SphinxDecoder>> borrowedFreeOrOwn();
    // At quit: every borrower still waiting is answered with nothing, so that what waits ends
    // while the program still runs the work it posts. A load under way keeps its decoder.
    void dismissWaiting();

    // Decoders loaded since this object was made, and whether a load or a preparation of hints
    // is under way (for tests and benchmarks, which wait for it before they end).
    int loads() const;
    bool isLoading() const;
    // A load that a borrower waits for: its answer reaches that borrower, so it has to end
    // before what the borrower reports to. A warm-up nobody waits for reaches only this state.
    bool isLoadingForBorrower() const;
    // Decoders held now, lent or kept.
    int decodersAlive() const;

private:
    struct State;

    SphinxModel m_model;
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
