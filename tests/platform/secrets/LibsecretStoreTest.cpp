/*
 * Checks how libsecret and D-Bus errors are turned into the few kinds a caller acts on, and that
 * the store answers unavailable when there is no session bus. The mapping is tested from a table,
 * without any service. The missing bus is tested in a child process, which runs this same binary
 * with a filter for the one disabled test.
 */
#include "platform/linux/LibsecretStore.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QCoreApplication>

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = SecretStoreError::Kind;

namespace {

struct ErrorCase {
    const char* name;
    GQuark domain;
    int code;
    Kind expected;
};

// GoogleTest finds this by argument lookup and prints a failing row by its name instead of as raw
// bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class LibsecretError : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(LibsecretError, MeansWhatTheCallerActsOn)
{
    // The message carries an object path on purpose: the sentence made for the person must not
    // repeat it.
    GError* error
        = g_error_new_literal(GetParam().domain, GetParam().code, "object path /org/freedesktop/secrets/x?q=1");
    const SecretStoreError mapped = secretStoreErrorFor(error);
    // The error is freed before the mapped result is read, so the result must not point into it.
    g_error_free(error);
    EXPECT_EQ(mapped.kind, GetParam().expected);
    EXPECT_FALSE(mapped.sentence.isEmpty());
    EXPECT_FALSE(mapped.sentence.contains(QLatin1String("/org/freedesktop")));
}

// Domain and code decide together. A call cancelled at its time limit counts as locked, the kind
// the store contract also expects of an unanswered call.
INSTANTIATE_TEST_SUITE_P(Table, LibsecretError,
    ::testing::Values(ErrorCase { "no_owner", G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER, Kind::unavailable },
        ErrorCase { "service_unknown", G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, Kind::unavailable },
        ErrorCase { "no_bus", G_IO_ERROR, G_IO_ERROR_NOT_FOUND, Kind::unavailable },
        ErrorCase { "no_login_collection", G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, Kind::locked },
        ErrorCase { "collection_locked", SECRET_ERROR, SECRET_ERROR_IS_LOCKED, Kind::locked },
        ErrorCase { "cancelled_at_the_limit", G_IO_ERROR, G_IO_ERROR_CANCELLED, Kind::locked },
        ErrorCase { "access_denied", G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, Kind::failed },
        ErrorCase { "protocol", SECRET_ERROR, SECRET_ERROR_PROTOCOL, Kind::failed }),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Run in a child whose session bus does not exist.
TEST(LibsecretWithoutService, DISABLED_AnswersUnavailable)
{
    // The DISABLED_ prefix keeps this body out of ordinary runs, where a working bus could answer.
    LibsecretStore store;
    const SecretStore::Done stored
        = test::waitFor(store.store({ QStringLiteral("org.cantomelle.contract"), QStringLiteral("a") },
            QStringLiteral("Cantomelle test"), "secret", Seconds(10.0)));
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().kind, Kind::unavailable);
    EXPECT_FALSE(stored.error().sentence.isEmpty());
    const SecretStore::Found found = test::waitFor(
        store.lookup({ QStringLiteral("org.cantomelle.contract"), QStringLiteral("a") }, Seconds(10.0)));
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().kind, Kind::unavailable);
}

TEST(LibsecretWithoutService, AnswersUnavailable)
{
    const TemporaryFolder folder;
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The child inherits the environment, so the address is changed before it starts. It is put
    // back before the assertions, because a failing one returns at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.file(QStringLiteral("no-bus")).toUtf8());
    const int status = runChildProcess(QCoreApplication::applicationFilePath().toUtf8(),
        { "--gtest_filter=LibsecretWithoutService.DISABLED_AnswersUnavailable", "--gtest_also_run_disabled_tests" });
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    // The exit status means something just when the child exited normally and was not ended by a
    // signal. It is 0 when the filtered test passed.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
