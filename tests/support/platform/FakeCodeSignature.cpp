/*
 * Answers signature checks from scripted values and records each check made. The test and the code
 * under test may be on different threads, so every method takes the one mutex before it touches
 * the shared fields.
 */
#include "support/platform/FakeCodeSignature.h"

namespace cantomelle::test {

std::optional<QString> FakeCodeSignature::check(const QString& folder, const std::vector<QString>& requirements) const
{
    std::lock_guard lock(m_mutex);
    m_asked.push_back({ folder, requirements });
    return m_detail;
}

std::optional<QString> FakeCodeSignature::ownDesignatedRequirement() const
{
    std::lock_guard lock(m_mutex);
    return m_own;
}

void FakeCodeSignature::failWith(std::optional<QString> detail)
{
    std::lock_guard lock(m_mutex);
    m_detail = std::move(detail);
}

void FakeCodeSignature::setOwnRequirement(std::optional<QString> requirement)
{
    std::lock_guard lock(m_mutex);
    m_own = std::move(requirement);
}

std::vector<FakeCodeSignature::Asked> FakeCodeSignature::asked() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made while the lock is held, so the caller can read it while further checks are
    // recorded.
    return m_asked;
}

} // namespace cantomelle::test
