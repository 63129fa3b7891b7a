/*
 * Checks that CloudEditorLink hands session and consent calls on to a CloudEditingProvider, and
 * what each call does once that provider is gone. The tests act through the link and read the
 * outcome from the provider.
 */
#include "account/CloudEditorLink.h"
#include "livecleanup/cloud/CloudEditingError.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

class EditorLink : public ManualClockTest {
protected:
    // Each session has the same account and sign-in, so a second one counts as a renewal. The
    // lifetime is added to the manual clock; 0 gives a session that expires at this very moment.
    CloudEditingSession session(double lifetime = 3600) const
    {
        return { account, signIn, QStringLiteral("usable.access-token_0123456789"), clock.date() + lifetime,
            std::nullopt };
    }

    TemporaryUserDefaults defaults;
    std::shared_ptr<CloudEditingProvider> provider = std::make_shared<CloudEditingProvider>(
        CloudTransport {}, CloudTransport {}, NotesAIOffMemory::overDefaults(*defaults));
    CloudEditorLink link { provider };
    QUuid account = QUuid::createUuid();
    QUuid signIn = QUuid::createUuid();
};

TEST_F(EditorLink, PassesTheFourCallsToTheProvider)
{
    link.setSession(session());
    ASSERT_TRUE(provider->session());
    link.grantConsent(account, signIn, true);
    ASSERT_TRUE(provider->consent());
    EXPECT_TRUE(link.renewSession(session(7200))) << "the same sign-in keeps its grant";
    EXPECT_EQ(provider->session()->expiresAt, clock.date() + 7200);
    link.clearGrant();
    EXPECT_FALSE(provider->consent());
    // An expired renewal throws and also costs the provider the session it held.
    EXPECT_THROW(link.renewSession(session(0)), CloudEditingError);
    EXPECT_FALSE(provider->session());
}

TEST_F(EditorLink, AGoneProviderHearsNothingAndGrantsNothing)
{
    // Drops the fixture's hold on the provider. After that, setSession and clearGrant do nothing,
    // renewSession answers false, and only grantConsent throws.
    provider.reset();
    link.setSession(session());
    EXPECT_FALSE(link.renewSession(session()));
    link.clearGrant();
    EXPECT_THROW(link.grantConsent(account, signIn, false), CloudEditingError);
}

} // namespace
