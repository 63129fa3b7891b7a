/*
 * Checks that SharedOptional reads and compares as the std::optional it was made from, in the size
 * of one pointer. Copies share the held value, and resetting one leaves the other as it was.
 */
#include "runtime/SharedOptional.h"

#include <QString>

#include <gtest/gtest.h>

using namespace cantomelle;

static_assert(sizeof(SharedOptional<QString>) == sizeof(void*));

TEST(SharedOptionalTest, ReadsAsTheOptionalItHolds)
{
    // The empty string is there because it is present, and must not be taken for absent.
    const std::optional<QString> cases[] = { std::nullopt, QString(), QStringLiteral("origin") };
    for (const auto& held : cases) {
        const SharedOptional<QString> value(held);
        EXPECT_EQ(value.has_value(), held.has_value());
        EXPECT_EQ(value.toOptional(), held);
        EXPECT_TRUE(value == held);
        EXPECT_EQ(value.value_or(QStringLiteral("absent")), held.value_or(QStringLiteral("absent")));
        EXPECT_EQ(value == QStringLiteral("origin"), held == QStringLiteral("origin"));
    }
    EXPECT_THROW((void)SharedOptional<QString>().value(), std::bad_optional_access);
    EXPECT_TRUE(SharedOptional<QString>() == std::nullopt);
    EXPECT_FALSE(SharedOptional<QString>(QString()) == SharedOptional<QString>());
}

TEST(SharedOptionalTest, CopiesShareOneValueAndResetAlone)
{
    SharedOptional<QString> first = QStringLiteral("origin");
    SharedOptional<QString> copy = first;
    // The same address, not only the same text. The next line compares with a value made apart, so
    // equality must look at content too.
    EXPECT_EQ(&*copy, &*first);
    EXPECT_TRUE(copy == SharedOptional<QString>(QStringLiteral("origin"))) << "equal values compare equal";
    copy.reset();
    EXPECT_FALSE(copy);
    EXPECT_EQ(first, QStringLiteral("origin"));
}
