#pragma once

#include "dictation/DesktopRecorder.h"
#include "support/TextWindowProcess.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace cantomelle::bench {

// The recorder over the real desktop layers and the test window it types into.
struct DictationDesktop {
    explicit DictationDesktop(std::weak_ptr<CloudEditingProvider> cloud = {})
        : recorder(true, test::DesktopRecorder::Engines::pocketsphinx, std::move(cloud))
    {
    }
    test::DesktopRecorder recorder;
    test::TextWindowProcess window { QStringLiteral(CANTOMELLE_TEXT_WINDOW) };
    bool started = window.start();
};

// The run's one desktop, made on first use (its dictations take the cloud route while `cloud`
// holds a grant); nothing, with the state skipped and why, when the session has no X server,
// no speech model or no desktop layers.
DictationDesktop* dictationDesktop(benchmark::State& state, std::weak_ptr<CloudEditingProvider> cloud = {});

// Replaces the history with `count` made-up dictations, written before anything is measured.
void fillHistory(test::DesktopRecorder& desktop, int count);

// Presses the shortcut's toggle and waits for the recording; false, with the state skipped,
// when it does not start.
bool startDictation(DictationDesktop& desktop, benchmark::State& state);
bool startDictation(Recorder& recorder, benchmark::State& state);

// Once the dictation stopped and `delivered` says whether it ended: its delivery receipt when
// the text was typed and confirmed; nothing, with the state skipped, otherwise.
std::optional<Json> confirmedReceipt(DictationDesktop& desktop, bool delivered, benchmark::State& state);

// A phase of a delivery receipt in milliseconds, or -1.
double receiptPhase(const Json& receipt, const char* name);

// The main of a benchmark over the desktop, which goes while the application still exists:
// its accessibility thread ends through the event loop.
int runDesktopBenchmarks(int argc, char** argv);

} // namespace cantomelle::bench
