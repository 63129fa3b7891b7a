/*
 * Logs each editor call with its session and whatever `watch` returned at that moment, an empty
 * string when no `watch` is set, while `hasGrant` tracks the effect on the grant.
 */
#include "FakeEditor.h"

#include "livecleanup/cloud/CloudEditingError.h"

namespace cantomelle::test {

void FakeEditor::setSession(std::optional<CloudEditingSession> session)
{
    hasGrant = false;
    calls.push_back({ "setSession", std::move(session), watch ? watch() : QString() });
}

bool FakeEditor::renewSession(std::optional<CloudEditingSession> session)
{
    // Logged before the throw, so a rejected renewal still shows in `calls` and leaves `hasGrant`
    // untouched.
    calls.push_back({ "renewSession", std::move(session), watch ? watch() : QString() });
    if (rejectsRenewal)
        throw CloudEditingError(CloudEditingError::Kind::notAuthorized);
    // A renewal can drop a grant but not create one.
    hasGrant = hasGrant && keepsGrant;
    return keepsGrant;
}

void FakeEditor::grantConsent(QUuid, QUuid, bool)
{
    hasGrant = true;
    calls.push_back({ "grantConsent", std::nullopt, watch ? watch() : QString() });
}

void FakeEditor::clearGrant()
{
    hasGrant = false;
    calls.push_back({ "clearGrant", std::nullopt, watch ? watch() : QString() });
}

} // namespace cantomelle::test
