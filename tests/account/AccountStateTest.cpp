/*
 * Checks equality of the two account state types and the mapping of caught exceptions to account
 * errors. Each row of the mapping table goes through both accountError, which gives an exception,
 * and accountErrorKind, which gives a plain kind. The two differ for a cancellation: the first
 * keeps it as Cancelled, the second has to name a kind and gives unavailable.
 */
#include "account/AccountState.h"
#include "net/AccountError.h"
#include "account/CleanupConsentState.h"
#include "net/HttpFailure.h"
#include "runtime/CancelToken.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cantomelle;
using Kind = AccountError::Kind;

namespace {

const QUuid kAccount = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

TEST(AccountState, EqualityComparesTheCaseAndItsPayload)
{
    EXPECT_EQ(AccountState::signedIn(kAccount, 100), AccountState::signedIn(kAccount, 100));
    // The expiry and the account are each varied alone, here 100 against 101, so an equality that
    // skipped either would be caught.
    EXPECT_NE(AccountState::signedIn(kAccount, 100), AccountState::signedIn(kAccount, 101));
    EXPECT_NE(AccountState::signedIn(kAccount, 100), AccountState::signedIn(QUuid::createUuid(), 100));
    EXPECT_NE(AccountState::failed(Kind::offline), AccountState::failed(Kind::unavailable));
    EXPECT_EQ(AccountState::failed(Kind::busy), AccountState::failed(Kind::busy));
    EXPECT_EQ(AccountState::working(), AccountState::working());
    EXPECT_NE(AccountState::working(), AccountState::signedOut());
    EXPECT_NE(AccountState::awaitingEmail(), AccountState::signingOut());
}

TEST(CleanupConsentState, EqualityComparesTheCaseAndItsPayload)
{
    // The flag is part of the value: two enabled states with different flags are not equal.
    EXPECT_NE(CleanupConsentState::enabled(true), CleanupConsentState::enabled(false));
    EXPECT_EQ(CleanupConsentState::enabled(true), CleanupConsentState::enabled(true));
    EXPECT_EQ(CleanupConsentState::failed(Kind::busy), CleanupConsentState::failed(Kind::busy));
    EXPECT_NE(CleanupConsentState::failed(Kind::busy), CleanupConsentState::failed(Kind::offline));
    EXPECT_EQ(CleanupConsentState::updating(), CleanupConsentState::updating());
    EXPECT_NE(CleanupConsentState::disabled(), CleanupConsentState::revocationPending());
}

struct MappingCase {
    const char* name;
    std::exception_ptr error;
    Kind mapped;
    // Says which exception type accountError must produce. `mapped` applies to a cancelled row as
    // well, through accountErrorKind.
    bool cancelled = false;
};

void PrintTo(const MappingCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountErrorMapping : public ::testing::TestWithParam<MappingCase> { };

TEST_P(AccountErrorMapping, MapsAsTheAccountCodeNeeds)
{
    const MappingCase& c = GetParam();
    // An exception_ptr doesn't show its type, so it is rethrown and the handler that catches it
    // tells which one it was. A third type would escape both handlers and fail the test.
    const std::exception_ptr mapped = accountError(c.error);
    try {
        std::rethrow_exception(mapped);
    } catch (const AccountError& error) {
        EXPECT_FALSE(c.cancelled);
        EXPECT_EQ(error.kind(), c.mapped);
    } catch (const Cancelled&) {
        EXPECT_TRUE(c.cancelled);
    }
    EXPECT_EQ(accountErrorKind(c.error), c.mapped);
}

HttpFailure failed(HttpFailure::Kind kind)
{
    return HttpFailure { kind };
}

// Of the transport failures only offline keeps a kind of its own; a timeout, a refusal and a TLS
// failure all become unavailable, as does a foreign exception. A cancelled exchange turns into
// Cancelled, so callers see a single form of cancellation.
INSTANTIATE_TEST_SUITE_P(Table, AccountErrorMapping,
    ::testing::Values(
        MappingCase { "account_error_unchanged", std::make_exception_ptr(AccountError(Kind::busy)), Kind::busy },
        MappingCase { "cancelled_unchanged", std::make_exception_ptr(Cancelled {}), Kind::unavailable, true },
        MappingCase { "exchange_cancelled", std::make_exception_ptr(failed(HttpFailure::Kind::cancelled)),
            Kind::unavailable, true },
        MappingCase { "offline", std::make_exception_ptr(failed(HttpFailure::Kind::offline)), Kind::offline },
        MappingCase { "timed_out", std::make_exception_ptr(failed(HttpFailure::Kind::timedOut)), Kind::unavailable },
        MappingCase { "refused", std::make_exception_ptr(failed(HttpFailure::Kind::refused)), Kind::unavailable },
        MappingCase { "tls", std::make_exception_ptr(failed(HttpFailure::Kind::tls)), Kind::unavailable },
        MappingCase { "anything_else", std::make_exception_ptr(std::runtime_error("x")), Kind::unavailable }),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

} // namespace
