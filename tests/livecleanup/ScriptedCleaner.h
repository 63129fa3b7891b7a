#pragma once

#include "cleanup/OnDeviceCleaner.h"

#include <deque>
#include <vector>

namespace cantomelle::test {

// An on-device cleaner that answers as the test scripts it, taking its time on the
// installed clock, and records every prewarm and run.
class ScriptedCleaner final : public OnDeviceCleaner {
public:
    struct Answer {
        QString text;
        QString state = QStringLiteral("cleaned");
        Seconds delay { 0 };
    };
    struct Run {
        QString text;
        CleanupStyle style;
        QString locale;
        Seconds timeout;
        bool takeBacks;
    };
    struct Prewarm {
        CleanupStyle style;
        QString locale;
        bool takeBacks;
    };

    // Queues the answer of a later run. A run nobody scripted answers its text, "cleaned".
    void script(Answer answer) { m_script.push_back(std::move(answer)); }
    // Reports a run in progress until `duration` from now has passed.
    void beBusyFor(Seconds duration);

    bool isWorking() const;
    const std::vector<Run>& runs() const { return m_runs; }
    const std::vector<Prewarm>& prewarms() const { return m_prewarms; }

    void prewarm(CleanupStyle style, const QString& locale, bool takeBacks) override;
    QCoro::Task<CleanupOutcome> run(QString text, CleanupStyle style, QString locale, Seconds timeout,
        std::optional<SpokenTakeBack::Context> takeBacks, CancelToken token) override;
    QCoro::Task<bool> waitUntilIdle(Seconds timeout, CancelToken token) override;

private:
    std::deque<Answer> m_script;
    std::vector<Run> m_runs;
    std::vector<Prewarm> m_prewarms;
    int m_running = 0;
    Seconds m_busyUntil { 0 };
};

} // namespace cantomelle::test
