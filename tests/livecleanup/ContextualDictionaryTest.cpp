/*
 * Checks the limits a word list must meet to become a dictionary: up to 256 entries, up to 256
 * UTF-8 bytes in a form, no blank form, no NUL, and up to 16384 bytes in all. Each table row
 * builds a list and expects either its entry count or the first error, with the index of the entry
 * at fault where there is one. A separate test pins down the JSON form.
 */
#include "livecleanup/cloud/ContextualDictionary.h"
#include "runtime/JsonWriter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace Qt::StringLiterals;
using Kind = ContextualDictionary::ValidationError::Kind;
using Error = ContextualDictionary::ValidationError;

namespace {

WordEntry word(QString spoken, QString written)
{
    return WordEntry { QUuid::createUuid(), std::move(spoken), std::move(written) };
}

std::vector<WordEntry> words(int count)
{
    std::vector<WordEntry> list;
    for (int index = 0; index < count; ++index)
        list.push_back(word(u"spoken %1"_s.arg(index), u"Written %1"_s.arg(index)));
    return list;
}

// `count` words of two 256-byte forms each.
std::vector<WordEntry> fullWords(int count)
{
    // One entry copied `count` times, id included, so the lists that pass also show that
    // duplicates are allowed. Each word weighs 512 bytes, and 32 of them make exactly 16384.
    return std::vector<WordEntry>(count, word(QString(256, u'a'), QString(256, u'b')));
}

struct DictionaryCase {
    const char* name;
    // A function, so that the list is built when the test runs and not while the suite is being
    // registered.
    std::function<std::vector<WordEntry>()> words;
    // The entry count on success.
    std::variant<std::size_t, Error> expected;
};

class DictionaryValidation : public ::testing::TestWithParam<DictionaryCase> { };

TEST_P(DictionaryValidation, PassesOrNamesTheFirstBrokenRule)
{
    const DictionaryCase& c = GetParam();
    const auto result = ContextualDictionary::validated(c.words());
    if (std::holds_alternative<Error>(c.expected)) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), std::get<Error>(c.expected));
    } else {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->entries.size(), std::get<std::size_t>(c.expected));
    }
}

// The 257 blank words break two rules and report the count, so that is checked before the entries.
// Length is measured in UTF-8 bytes: 100 euro signs are only 100 characters but 300 bytes, over
// the 256 allowed. The `_s` literal carries its length, so the NUL in the middle does not cut the
// string short.
INSTANTIATE_TEST_SUITE_P(Lists, DictionaryValidation,
    ::testing::Values(DictionaryCase { "TwoHundredFiftySixWords", [] { return words(256); }, std::size_t(256) },
        DictionaryCase { "TwoHundredFiftySevenBlankWords",
            [] { return std::vector<WordEntry>(257, word(u" "_s, u" "_s)); }, Error { Kind::tooManyEntries } },
        DictionaryCase { "ThreeHundredValidWords", [] { return words(300); }, Error { Kind::tooManyEntries } },
        DictionaryCase { "Empty", [] { return std::vector<WordEntry>(); }, std::size_t(0) },
        DictionaryCase { "WrittenFormOnlySpaces",
            [] {
                // Two good words come first, so the expected index 2 shows that entries are
                // counted from zero.
                auto list = words(3);
                list[2].written = u"   "_s;
                return list;
            },
            Error { Kind::invalidEntry, 2 } },
        DictionaryCase { "Alias256Bytes", [] { return std::vector { word(QString(256, u'a'), u"A"_s) }; },
            std::size_t(1) },
        DictionaryCase { "Alias257Bytes", [] { return std::vector { word(QString(257, u'a'), u"A"_s) }; },
            Error { Kind::invalidEntry, 0 } },
        DictionaryCase { "HundredThreeByteCharacters",
            [] { return std::vector { word(QString(100, QChar(u'€')), u"A"_s) }; }, Error { Kind::invalidEntry, 0 } },
        DictionaryCase { "PreferredWithNul",
            [] { return std::vector { word(u"a"_s, u"b\u0000c"_s) }; }, Error { Kind::invalidEntry, 0 } },
        DictionaryCase { "BlankAndOversized", [] { return std::vector { word(QString(300, u' '), u"A"_s) }; },
            Error { Kind::invalidEntry, 0 } },
        DictionaryCase { "Exactly16384Bytes", [] { return fullWords(32); }, std::size_t(32) },
        DictionaryCase { "TheWordThatMakes16385",
            [] {
                // 31 full words are 15872 bytes, and 511 more make 16383. The last word adds two,
                // which gives 16385, one byte over the limit.
                auto list = fullWords(31);
                list.push_back(word(QString(256, u'a'), QString(255, u'b')));
                list.push_back(word(u"a"_s, u"b"_s));
                return list;
            },
            Error { Kind::tooLarge } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContextualDictionary, SurroundingSpacesTravelAndTheEmptyOneIsAnEmptyArray)
{
    // Validation refuses a form that is only spaces, yet it does not trim the others: the alias
    // keeps its outer spaces in the JSON.
    const auto result = ContextualDictionary::validated({ word(u" kaz "_s, u"Kaz"_s) });
    ASSERT_TRUE(result);
    EXPECT_EQ(JsonWriter::writeOrThrow(result->toJson()), QByteArray(R"([{"alias":" kaz ","preferred":"Kaz"}])"));
    EXPECT_EQ(JsonWriter::writeOrThrow(ContextualDictionary::empty().toJson()), QByteArray("[]"));
    // Equal addresses mean that `empty()` hands out one shared object, not a new one on each call.
    EXPECT_EQ(&ContextualDictionary::empty(), &ContextualDictionary::empty());
}

} // namespace
