/*
 * Checks how SyncConfiguration::standard turns a key, a folder name, an origin and an application
 * data location into a configuration, or refuses them with AccountError. One parameterised suite
 * varies the folder name and expects the disk to stay untouched. The other first prepares real
 * folders, links or files and varies what the factory finds there. A last test leaves out the base
 * path of the location.
 */
#include "sync/client/SyncConfiguration.h"

#include "net/AccountError.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace cantomelle;

namespace {

const QString kKey = QStringLiteral("sb_publishable_planted_sync_key_5d2e");
const QUrl kOrigin(QStringLiteral("https://backend.example"));

struct NameRow {
    // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    QString folderName;
    bool accepted;
};

class SyncConfigurationName : public ::testing::TestWithParam<NameRow> {
protected:
    test::TemporaryFolder temp;
};

TEST_P(SyncConfigurationName, IsAcceptedOnlyWhenItIsAPlainFolderName)
{
    // The location carries the same folder name as the argument, so a row tests the name itself
    // and not a disagreement between the two.
    const WritingPreferenceLocation location { temp.path(), GetParam().folderName };
    if (GetParam().accepted) {
        const SyncConfiguration made = SyncConfiguration::standard(kKey, GetParam().folderName, kOrigin, location);
        // For the name "a-1.b" the root is <temp>/a-1.b/personal-sync-v1.
        EXPECT_EQ(made.root.toLocalFile(), temp.path() + u'/' + GetParam().folderName + QStringLiteral("/personal-sync-v1"));
        EXPECT_EQ(made.origin, kOrigin);
        EXPECT_TRUE(made.transport);
    } else {
        // Caught by hand because the kind matters as well as the type; another exception type
        // escapes and fails the test.
        try {
            SyncConfiguration::standard(kKey, GetParam().folderName, kOrigin, location);
            ADD_FAILURE() << "accepted";
        } catch (const AccountError& error) {
            EXPECT_EQ(error.kind(), AccountError::Kind::invalidConfiguration);
        }
    }
    // The predicate has to give the same answer as the factory for each row.
    EXPECT_EQ(SyncConfiguration::isValidFolderName(GetParam().folderName), GetParam().accepted);
    // Nothing is made on disk.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

// The length limit lies between 200 and 201 letters. "." and ".." use only a character that other
// names may contain, yet are refused, since as path components they mean the folder itself and its
// parent. The row ending in a line feed catches a pattern whose end anchor also matches before a
// final line break.
INSTANTIATE_TEST_SUITE_P(Names, SyncConfigurationName,
    ::testing::Values(NameRow { "bundle_identifier", QStringLiteral("org.cantomelle.Cantomelle"), true },
        NameRow { "letters_200", QString(200, u'a'), true },
        NameRow { "letters_201", QString(201, u'a'), false },
        NameRow { "digits_and_hyphen", QStringLiteral("a-1.b"), true },
        NameRow { "empty", QString(), false },
        NameRow { "with_a_space", QStringLiteral("org cantomelle"), false },
        NameRow { "underscore", QStringLiteral("org_cantomelle"), false },
        NameRow { "slash", QStringLiteral("org/cantomelle"), false },
        NameRow { "non_ascii_letter", QStringLiteral("org.cantomell\u00e9"), false },
        NameRow { "line_feed", QStringLiteral("org\ncantomelle"), false },
        NameRow { "carriage_return_line_feed", QStringLiteral("org\r\n"), false },
        NameRow { "dot", QStringLiteral("."), false },
        NameRow { "dot_dot", QStringLiteral(".."), false }),
    [](const auto& info) { return std::string(info.param.name); });

struct RootRow {
    const char* name;
    // Prepares the application folder or the root under `temp` in the folder "org.cantomelle.Test".
    std::function<void(const QString& application)> prepare;
    bool accepted;
};

class SyncConfigurationRoot : public ::testing::TestWithParam<RootRow> {
protected:
    test::TemporaryFolder temp;
};

TEST_P(SyncConfigurationRoot, MustBeThisUsersOwnFolderOrAbsent)
{
    const QString application = temp.path() + QStringLiteral("/org.cantomelle.Test");
    GetParam().prepare(application);
    // ASSERT and SKIP inside a helper leave only that helper, so the test has to stop here itself
    // when the preparation did not succeed.
    if (IsSkipped() || HasFatalFailure())
        return;
    const WritingPreferenceLocation location { temp.path(), QStringLiteral("org.cantomelle.Test") };
    bool accepted = true;
    try {
        SyncConfiguration::standard(kKey, QStringLiteral("org.cantomelle.Test"), kOrigin, location);
    } catch (const AccountError& error) {
        EXPECT_EQ(error.kind(), AccountError::Kind::invalidConfiguration);
        accepted = false;
    }
    EXPECT_EQ(accepted, GetParam().accepted);
}

void makeFolder(const QString& path)
{
    // ASSERT macros return without a value, which is why these helpers return void.
    ASSERT_TRUE(QDir().mkpath(path));
}

void link(const QString& target, const QString& path)
{
    // The target comes first and the new link second, as in symlink itself.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

// Another user's folder: only root can give one away.
void giveAway(const QString& path)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
}

// Each refused row spoils one thing. In the link rows the target is a real folder of this user, so
// the link alone is the cause. makeFolder also creates missing parents, so "root_of_another_user"
// keeps an application folder of this user and gives away just the root inside it.
INSTANTIATE_TEST_SUITE_P(Roots, SyncConfigurationRoot,
    ::testing::Values(RootRow { "nothing_yet", [](const QString&) {}, true },
        RootRow { "own_folders", [](const QString& a) { makeFolder(a + QStringLiteral("/personal-sync-v1")); }, true },
        RootRow { "root_is_a_link",
            [](const QString& a) {
                makeFolder(a + QStringLiteral("/elsewhere"));
                link(a + QStringLiteral("/elsewhere"), a + QStringLiteral("/personal-sync-v1"));
            },
            false },
        RootRow { "application_folder_is_a_link",
            [](const QString& a) {
                makeFolder(a + QStringLiteral("-real"));
                link(a + QStringLiteral("-real"), a);
            },
            false },
        RootRow { "root_is_a_file",
            [](const QString& a) {
                makeFolder(a);
                QFile file(a + QStringLiteral("/personal-sync-v1"));
                // Opening for writing creates the file, so a plain file stands where the root
                // folder would be.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            },
            false },
        RootRow { "root_of_another_user",
            [](const QString& a) {
                makeFolder(a + QStringLiteral("/personal-sync-v1"));
                giveAway(a + QStringLiteral("/personal-sync-v1"));
            },
            false },
        RootRow { "application_folder_of_another_user",
            [](const QString& a) {
                makeFolder(a);
                giveAway(a);
            },
            false }),
    [](const auto& info) { return std::string(info.param.name); });

// The folder name is one that the suite above accepts, which leaves the missing base path as the
// reason for the refusal.
TEST(SyncConfiguration, WithoutAnApplicationDataFolderIsRefused)
{
    EXPECT_THROW(SyncConfiguration::standard(kKey, QStringLiteral("org.cantomelle.Test"), kOrigin,
                     WritingPreferenceLocation { QString(), QStringLiteral("org.cantomelle.Test") }),
        AccountError);
}

} // namespace
