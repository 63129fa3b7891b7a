#pragma once

#include "account/AccountState.h"

#include <optional>

namespace cantomelle {

// When the account's session is renewed: 300 seconds before it expires, and after transient
// failures not before a window of 30, then 120, then 600 seconds has passed. Times are
// seconds since 2001-01-01 UTC.
class RenewalSchedule {
public:
    static constexpr double lead = 300;
    // The renewal timer never sleeps longer than a day at a time.
    static constexpr double longestSleep = 86'400;

    // Signed in with an expiry at most `lead` after `now`.
    static bool isDue(const AccountState& state, double now);
    // Signed in with an expiry later than `now`.
    static bool isLive(const AccountState& state, double now);
    // How long the timer sleeps for `delay`: never less than nothing, at most `longestSleep`.
    static double sleepFor(double delay);

    // The timer's delay in `state`, none when no timer is wanted: a signed-in session's lead
    // before expiry; a transient failure with a saved sign-in only while a window is open;
    // never earlier than the window's end.
    std::optional<double> delay(const AccountState& state, bool savedConnectionMayExist, double now) const;

    int failures() const { return m_failures; }
    const std::optional<double>& nextAllowed() const { return m_nextAllowed; }
    // A window is open at `now`.
    bool holdsBack(double now) const;

    // One more transient failure: the window grows to 30, 120, then 600 seconds from `now`.
    void noteFailure(double now);
    // A renewal succeeded, or the stored sign-in is gone: no count, no window.
    void reset();
    // Keeps the window open until at least `seconds` after `now`.
    void deferAtLeast(double now, double seconds);

private:
    int m_failures = 0;
    std::optional<double> m_nextAllowed;
};

} // namespace cantomelle
