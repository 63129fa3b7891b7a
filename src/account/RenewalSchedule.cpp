/*
 * Works out when a session should next be renewed from its expiry and from a waiting window kept
 * after failures. noteFailure and deferAtLeast set the window, reset clears it, and delay and
 * holdsBack read it. The caller passes in the current time, so no clock is read here.
 */
#include "account/RenewalSchedule.h"

#include <algorithm>
#include <array>

namespace cantomelle {

namespace {

constexpr std::array<double, 3> kBackoff { 30, 120, 600 };

bool transientFailure(const AccountState& state)
{
    return state.kind() == AccountState::Kind::failed
        && (state.error() == AccountError::Kind::offline || state.error() == AccountError::Kind::unavailable);
}

} // namespace

bool RenewalSchedule::isDue(const AccountState& state, double now)
{
    // An expired session gives a negative difference and is due as well.
    return state.kind() == AccountState::Kind::signedIn && state.expiresAt() - now <= lead;
}

bool RenewalSchedule::isLive(const AccountState& state, double now)
{
    return state.kind() == AccountState::Kind::signedIn && state.expiresAt() > now;
}

double RenewalSchedule::sleepFor(double delay)
{
    return std::clamp(delay, 0.0, longestSleep);
}

std::optional<double> RenewalSchedule::delay(const AccountState& state, bool savedConnectionMayExist, double now) const
{
    double delay = 0;
    // With an expiry at 1000 and now at 600 the delay is 100. It can be negative when renewal is
    // overdue; sleepFor raises that to zero.
    if (state.kind() == AccountState::Kind::signedIn)
        delay = state.expiresAt() - now - lead;
    else if (!transientFailure(state) || !savedConnectionMayExist || !m_nextAllowed)
        return std::nullopt;
    if (m_nextAllowed)
        delay = std::max(delay, *m_nextAllowed - now);
    return delay;
}

bool RenewalSchedule::holdsBack(double now) const
{
    return m_nextAllowed && now < *m_nextAllowed;
}

void RenewalSchedule::noteFailure(double now)
{
    ++m_failures;
    // The first failure gives index 0, and from the third on it stays at 2, so the wait remains
    // 600 seconds.
    const std::size_t step = std::size_t(std::min<int>(m_failures, int(kBackoff.size()))) - 1;
    m_nextAllowed = now + kBackoff[step];
}

void RenewalSchedule::reset()
{
    m_failures = 0;
    m_nextAllowed.reset();
}

void RenewalSchedule::deferAtLeast(double now, double seconds)
{
    // Only ever moves the end later: a window ending at 500 stays when 100 seconds are asked for
    // at 300.
    m_nextAllowed = std::max(m_nextAllowed.value_or(now), now + seconds);
}

} // namespace cantomelle
