/*
 * Tests that a count is written in the default locale's digits and grouping, followed by the
 * singular or plural form that the locale's rules choose.
 */
#include "runtime/CountedNoun.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

class CountedNounTest : public ::testing::Test {
protected:
    // The default locale belongs to the whole process, so it is put back for later tests.
    void TearDown() override { QLocale::setDefault(m_before); }
    // A default-constructed QLocale is the default at that moment, before the test changes it.
    QLocale m_before;
};

TEST_F(CountedNounTest, TheLocalesPluralRulesPickTheForm)
{
    struct Case {
        const char* locale;
        qint64 count;
        const char* expected;
    };
    // French takes the singular for 0 where English takes the plural.
    for (const Case& c :
        { Case { "en_US", 0, "0 dictations" }, Case { "en_US", 1, "1 dictation" }, Case { "en_US", 2, "2 dictations" },
            Case { "en_US", 1201, "1,201 dictations" }, Case { "fr_FR", 0, "0 dictation" },
            Case { "fr_FR", 1, "1 dictation" }, Case { "fr_FR", 2, "2 dictations" }, Case { "C", 1, "1 dictation" } }) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(countedNoun(c.count, QStringLiteral("dictation"), QStringLiteral("dictations")),
            QString::fromUtf8(c.expected))
            << c.locale << " " << c.count;
    }
}

} // namespace
} // namespace cantomelle::test
