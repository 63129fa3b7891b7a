/*
 * Checks which words block an incoming one, by asking for a duplicate in a library that holds a
 * single word. Each pair is asked twice: under a new identifier, where an equal key blocks, and
 * under the held word's own, where it never does.
 */
#include "sync/links/LibraryDuplicates.h"
#include "LinksFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// A word is held by another item when its spoken form, trimmed and lowered, is the value's.
TEST(LibraryDuplicatesTest, AnotherWordHoldsTheSpokenFormTrimmedAndLowered)
{
    struct Case {
        const char* held;
        const char* incoming;
        bool duplicate;
    };
    // Only case and outer whitespace are levelled: \"  Kube\t\" and \"KUBE\" both become kube.
    // Accents still count, and STRASSE lowers to strasse, which is not straße.
    const Case cases[] = {
        { "kube", "kube", true },
        { "  Kube\t", "KUBE", true },
        { "kube", "kubes", false },
        { "kubes", "kube", false },
        { "Kubé", "KUBÉ", true },
        { "Kubé", "kube", false },
        { "STRASSE", "straße", false },
        { "Straße", "STRASSE", false },
        { "İstanbul", "İstanbul", true },
        { "Istanbul", "istanbul", true },
        { "", "kube", false },
    };
    for (const Case& c : cases) {
        LibraryData library;
        library.words.push_back(WordEntry { uuid(1), QString::fromUtf8(c.held), QStringLiteral("Held") });
        const SyncValue value(SyncValue::Vocabulary { QString::fromUtf8(c.incoming), QStringLiteral("Incoming") });
        EXPECT_EQ(LibrarySync::duplicateItemID(uuid(2), value, library).has_value(), c.duplicate)
            << c.held << " / " << c.incoming;
        EXPECT_FALSE(LibrarySync::duplicateItemID(uuid(1), value, library).has_value()) << "an item never blocks itself";
    }
}

} // namespace
