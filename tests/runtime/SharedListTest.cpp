#include "runtime/SharedList.h"

#include <QString>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

SharedList<QString> letters()
{
    return SharedList<QString> { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
}

TEST(SharedListTest, ACopySharesEveryRecord)
{
    const SharedList<QString> list = letters();
    const SharedList<QString> copy = list;
    ASSERT_EQ(copy.size(), 3u);
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(copy.address(i), list.address(i));
    EXPECT_TRUE(copy.sharesRecordsWith(list));
}

TEST(SharedListTest, AChangeCopiesOnlyTheRecordItChanges)
{
    const SharedList<QString> held = letters();
    SharedList<QString> list = held;
    list.edit(1) += QStringLiteral("!");
    EXPECT_EQ(held[1], QStringLiteral("b"));
    EXPECT_EQ(list[1], QStringLiteral("b!"));
    EXPECT_NE(list.address(1), held.address(1));
    EXPECT_EQ(list.address(0), held.address(0));
    EXPECT_EQ(list.address(2), held.address(2));
    EXPECT_FALSE(list.sharesRecordsWith(held));
}

TEST(SharedListTest, ARecordNoOtherListHoldsIsChangedInPlace)
{
    SharedList<QString> list = letters();
    const QString* before = list.address(0);
    list.edit(0) = QStringLiteral("z");
    EXPECT_EQ(list.address(0), before);
}

TEST(SharedListTest, RemovingNothingKeepsTheListShared)
{
    const SharedList<QString> held = letters();
    SharedList<QString> list = held;
    EXPECT_EQ(list.eraseIf([](const QString& s) { return s == QStringLiteral("x"); }), 0u);
    EXPECT_EQ(list.eraseIf([](const QString& s) { return s == QStringLiteral("b"); }), 1u);
    EXPECT_EQ(list, (SharedList<QString> { QStringLiteral("a"), QStringLiteral("c") }));
    EXPECT_EQ(held, letters()) << "equal by content";
    EXPECT_EQ(held.size(), 3u);
}

TEST(SharedListTest, AnEmptyListTakesEveryChange)
{
    SharedList<QString> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.insert(list.begin(), QStringLiteral("b"));
    list.insert(list.begin(), QStringLiteral("a"));
    list.push_back(QStringLiteral("c"));
    EXPECT_EQ(list, letters());
    list.erase(list.begin(), list.end());
    EXPECT_TRUE(list.empty());
}

} // namespace
