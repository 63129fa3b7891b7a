/*
 * Checks a store of typed settings kept in a JSON file: values and their types after reopening,
 * the difference between a missing key and one of another type, change signals, and what happens
 * to a file that cannot be read. Persistence is tested by opening a second store on the same file.
 * A damaged file is found while the store is being constructed; it is moved aside under a new
 * name, a warning is logged, and the store carries on with a fresh file.
 */
#include "runtime/AtomicFile.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(UserDefaultsTest, EveryTypeSurvivesARestart)
{
    test::TemporaryUserDefaults defaults;
    defaults->setBoolean(QStringLiteral("flag"), true);
    // This is 2^53 + 1, the first whole number a double cannot hold. Had it passed through one, it
    // would come back ending in 992.
    defaults->setInteger(QStringLiteral("count"), 9007199254740993LL);
    defaults->setReal(QStringLiteral("window"), 0.35);
    // A real without a fraction could be read back from JSON as an integer, so the type is checked
    // after reopening as well as the values.
    defaults->setReal(QStringLiteral("whole"), 2.0);
    defaults->setString(QStringLiteral("name"), QStringLiteral("é/\"x\""));
    // The length is given because the data starts with a zero byte, where a plain string would
    // end.
    defaults->setData(QStringLiteral("blob"), QByteArray("\0\1\2", 3));
    defaults->setArray(QStringLiteral("list"), Json::array({1, "two"}));
    defaults->setDictionary(QStringLiteral("map"), Json{{"k", false}});

    auto again = defaults.reopened();
    EXPECT_EQ(again->boolean(QStringLiteral("flag")).value, true);
    EXPECT_EQ(again->integer(QStringLiteral("count")).value, 9007199254740993LL);
    EXPECT_EQ(again->real(QStringLiteral("window")).value, 0.35);
    EXPECT_EQ(again->typeOf(QStringLiteral("whole")), UserDefaults::Type::real);
    EXPECT_EQ(again->string(QStringLiteral("name")).value, QStringLiteral("é/\"x\""));
    EXPECT_EQ(again->data(QStringLiteral("blob")).value, QByteArray("\0\1\2", 3));
    EXPECT_EQ(again->array(QStringLiteral("list")).value, Json::array({1, "two"}));
    EXPECT_EQ(again->dictionary(QStringLiteral("map")).value, (Json{{"k", false}}));
}

TEST(UserDefaultsTest, AnAbsentKeyDiffersFromAKeyOfAnotherType)
{
    test::TemporaryUserDefaults defaults;
    defaults->setString(QStringLiteral("key"), QStringLiteral("yes"));
    // A read has three outcomes: a value, a key that holds another type, or no key at all. Callers
    // can thus tell a wrongly typed entry from one never set, for which valueOr supplies the
    // fallback.
    const auto asBool = defaults->boolean(QStringLiteral("key"));
    EXPECT_TRUE(asBool.wrongType);
    EXPECT_FALSE(asBool.isAbsent());
    const auto missing = defaults->boolean(QStringLiteral("other"));
    EXPECT_TRUE(missing.isAbsent());
    EXPECT_FALSE(missing.valueOr(false));

    defaults->setInteger(QStringLiteral("n"), 3);
    EXPECT_EQ(defaults->real(QStringLiteral("n")).value, 3.0) << "integers read as numbers";
    EXPECT_TRUE(defaults->integer(QStringLiteral("key")).wrongType);
}

TEST(UserDefaultsTest, SignalsEachChangeAndRemoval)
{
    test::TemporaryUserDefaults defaults;
    QSignalSpy spy(defaults.get(), &UserDefaults::changed);
    defaults->setBoolean(QStringLiteral("a"), true);
    defaults->remove(QStringLiteral("a"));
    // Removing a key that is already gone changes nothing and must stay silent, so the spy holds
    // two signals: the set and the first removal.
    defaults->remove(QStringLiteral("a"));
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[1][0].toString(), QStringLiteral("a"));
    EXPECT_FALSE(defaults.reopened()->contains(QStringLiteral("a")));
}

// One unreadable file: its raw bytes, and a name that becomes the suffix of the test's name.
struct DamagedDefaults {
    const char* name;
    QByteArray bytes;
};

class UserDefaultsDamagedTest : public testing::TestWithParam<DamagedDefaults> { };

TEST_P(UserDefaultsDamagedTest, IsKeptBesideTheNewFileWhichSavesAgain)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("defaults.json"));
    ASSERT_TRUE(writeFileAtomically(path, GetParam().bytes).ok());
    // Has to exist before the store is made, because the constructor reads the file and logs the
    // warning.
    test::ExpectWarning damaged(QStringLiteral("User defaults damaged"));
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.isReadable());
    ASSERT_TRUE(defaults.setAsideFile().has_value());
    const QString kept = *defaults.setAsideFile();
    EXPECT_EQ(QFileInfo(kept).dir(), QFileInfo(path).dir());
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("defaults.damaged-"))) << kept.toStdString();
    QFile original(kept);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), GetParam().bytes);
    EXPECT_EQ(damaged.seen(), 1);

    defaults.setBoolean(QStringLiteral("a"), true);
    // Opened while the first store is still alive, so setBoolean must already have written the
    // file rather than leaving that to the destructor.
    UserDefaults again(path);
    EXPECT_EQ(again.boolean(QStringLiteral("a")).value, true) << "saved to a new file";
    EXPECT_FALSE(again.setAsideFile().has_value());
}

TEST(UserDefaultsTest, ASecondDamagedFileInTheSameSecondIsKeptToo)
{
    test::TemporaryFolder folder;
    const QString path = folder.file(QStringLiteral("defaults.json"));
    test::ExpectWarning damaged(QStringLiteral("User defaults damaged"));
    QStringList kept;
    // Each round puts a new damaged file at the same path, which is free because the round before
    // moved its file away. The rounds follow each other so closely that a name made from the time
    // in seconds would repeat, and the second file would replace the first.
    for (const QByteArray& bytes : { QByteArray("{one"), QByteArray("{two") }) {
        ASSERT_TRUE(writeFileAtomically(path, bytes).ok());
        UserDefaults defaults(path);
        ASSERT_TRUE(defaults.setAsideFile().has_value());
        kept.append(*defaults.setAsideFile());
    }
    ASSERT_NE(kept[0], kept[1]);
    QFile first(kept[0]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("{one"));
    EXPECT_EQ(damaged.seen(), 2);
}

QByteArray nestedValue(int depth)
{
    // Depth 2 gives {"list":{"type":"array","value":[[]]}}. The brackets balance, so the text is
    // well-formed JSON and its depth is the only ground for refusing it.
    return R"({"list":{"type":"array","value":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}}";
}

// The two cases fail in different ways: one is not JSON at all, the other is correct JSON nested
// 100000 arrays deep.
INSTANTIATE_TEST_SUITE_P(Files, UserDefaultsDamagedTest,
    testing::Values(DamagedDefaults { "NotJson", "{not json" }, DamagedDefaults { "NestedTooDeep", nestedValue(100'000) }),
    [](const testing::TestParamInfo<DamagedDefaults>& info) { return std::string(info.param.name); });

} // namespace
