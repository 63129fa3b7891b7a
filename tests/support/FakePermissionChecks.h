/*
 * Answers permission questions from plain fields, and queues the callbacks of microphone trials
 * and accessibility requests until the test ends them. Ending one sets the matching field first
 * and then runs the oldest callback, so code that reads the status from inside it sees the new
 * value.
 */
#pragma once

#include "platform/PermissionChecks.h"

#include <functional>
#include <vector>

namespace cantomelle::test {

// Permission checks a test sets by hand; trials and requests wait until the test answers them.
class FakePermissionChecks final : public PermissionChecks {
public:
    CaptureAuthorization microphoneStatus = CaptureAuthorization::notDetermined;
    AuthorizationStatus speechStatus = AuthorizationStatus::authorized;
    bool enabled = false;
    bool running = true;
    std::optional<QString> typing;
    // Counts reads of the microphone status alone; the speech and accessibility getters leave it
    // as it is.
    int reads = 0;
    int openedDictations = 0;

    CaptureAuthorization microphone() override
    {
        ++reads;
        return microphoneStatus;
    }
    void tryMicrophone(std::function<void()> done) override { m_trials.push_back(std::move(done)); }
    void microphoneOpened() override { ++openedDictations; }
    AuthorizationStatus speech() override { return speechStatus; }
    bool accessibilityEnabled() override { return enabled; }
    bool accessibilityRunning() override { return running; }
    void turnOnAccessibility(std::function<void(bool)> done) override { m_turnOns.push_back(std::move(done)); }
    std::optional<QString> typingUnavailable() const override { return typing; }

    std::size_t pendingTrials() const { return m_trials.size(); }
    std::size_t pendingTurnOns() const { return m_turnOns.size(); }
    // Ends the oldest trial: the microphone opened (authorized) or not (denied).
    void endTrial(bool opened)
    {
        // A trial has to be pending, since front() on an empty vector is undefined;
        // pendingTrials() tells.
        microphoneStatus = opened ? CaptureAuthorization::authorized : CaptureAuthorization::denied;
        auto done = std::move(m_trials.front());
        // Removed before the callback runs, so one that starts another trial appends to a settled
        // list and pendingTrials() no longer counts this one.
        m_trials.erase(m_trials.begin());
        done();
    }
    // Answers the oldest request to turn accessibility on.
    void answerTurnOn(bool nowEnabled)
    {
        enabled = nowEnabled;
        auto done = std::move(m_turnOns.front());
        m_turnOns.erase(m_turnOns.begin());
        // The callback hears the value just stored in `enabled`; `running` stays as the test set
        // it.
        done(nowEnabled);
    }

private:
    std::vector<std::function<void()>> m_trials;
    std::vector<std::function<void(bool)>> m_turnOns;
};

} // namespace cantomelle::test
