/*
 * Checks how a model error becomes a short text key: the type name, then a dot and the case name,
 * or a number sign and the code. The key is reduced to plain ASCII characters and limited in
 * length.
 */
#include "cleanup/CleanupErrorKind.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct KindCase {
    LanguageModelError error;
    const char* kind;
};

// Prints the expected key as the parameter's description in test output.
std::ostream& operator<<(std::ostream& os, const KindCase& c)
{
    return os << c.kind;
}

class CleanupErrorKindTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(CleanupErrorKindTest, NamesTheFailureByTypeAndCase)
{
    EXPECT_EQ(cleanupErrorKind(GetParam().error), QString::fromUtf8(GetParam().kind));
}

using E = LanguageModelError;

// The fourth argument removes the case name when the third is false, giving "ToolError", but not
// when it is true. Disallowed characters are dropped and not replaced: "größe" becomes "gre". The
// length limit applies to the finished key, so the type of 90 letters pushes out its "#7".
INSTANTIATE_TEST_SUITE_P(Errors, CleanupErrorKindTest,
    ::testing::Values(
        KindCase { E::enumerationCase("GenerationError", "rateLimited", true), "GenerationError.rateLimited" },
        KindCase { E::enumerationCase("GenerationError", "rateLimited", true, true), "GenerationError.rateLimited" },
        KindCase { E::enumerationCase("ToolError", "timedOut", false), "ToolError.timedOut" },
        KindCase { E::enumerationCase("ToolError", "timedOut", false, true), "ToolError" },
        KindCase { E::coded("ModelFailure", 1), "ModelFailure#1" }, KindCase { E::coded("NSError", -3), "NSError#-3" },
        KindCase { E::assetsUnavailable(), "GenerationError.assetsUnavailable" },
        KindCase { E::enumerationCase("Wrapper<Inner, Other>", "failed", true), "WrapperInnerOther.failed" },
        KindCase { E::enumerationCase("Fehler_Überlauf", "größe", true), "Fehler_berlauf.gre" },
        KindCase { E::enumerationCase("Emoji😀Error", "case", true), "EmojiError.case" },
        KindCase { E::coded(QString(90, u'A'), 7),
            "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" }));

} // namespace
