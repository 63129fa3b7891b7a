/*
 * Holds two fixed sets of labels, one for words and one for snippets, and hands out a reference to
 * the one asked for, so that callers read the same fields for either kind of page.
 */
#include "librarypages/LibraryPageTexts.h"

namespace cantomelle {

const LibraryPageTexts& LibraryPageTexts::of(bool isWord)
{
    // Both sets are built on the first call, whichever is asked for, and live until the program
    // ends, so callers may keep the reference. The designated initializers must keep the order in
    // which the struct declares its fields.
    static const LibraryPageTexts words {
        .title = QStringLiteral("Your words, understood."),
        .subtitle = QStringLiteral("Teach Cantomelle the names and phrases you use."),
        .firstLabel = QStringLiteral("WHEN YOU SAY"),
        .firstPlaceholder = QStringLiteral("e.g. canto mell"),
        .firstAccessibleName = QStringLiteral("Spoken phrase"),
        .secondLabel = QStringLiteral("WRITE THIS"),
        .secondPlaceholder = QStringLiteral("e.g. Cantomelle"),
        .secondAccessibleName = QStringLiteral("Preferred spelling"),
        .addButton = QStringLiteral("Add word"),
        .listTitle = QStringLiteral("Dictionary"),
        .searchPlaceholder = QStringLiteral("Find a word"),
        .duplicate = QStringLiteral("That spoken phrase already exists."),
    };
    // `secondPlaceholder` is an empty string here: this set supplies no example text for the
    // expansion field.
    static const LibraryPageTexts snippets {
        .title = QStringLiteral("Say less. Write more."),
        .subtitle = QStringLiteral("Turn a short phrase into text you use often."),
        .firstLabel = QStringLiteral("TRIGGER PHRASE"),
        .firstPlaceholder = QStringLiteral("e.g. meeting follow up"),
        .firstAccessibleName = QStringLiteral("Trigger phrase"),
        .secondLabel = QStringLiteral("EXPAND TO"),
        .secondPlaceholder = QString(),
        .secondAccessibleName = QStringLiteral("Expansion"),
        .addButton = QStringLiteral("Add snippet"),
        .listTitle = QStringLiteral("Snippets"),
        .searchPlaceholder = QStringLiteral("Find a snippet"),
        .duplicate = QStringLiteral("That trigger phrase already exists."),
    };
    return isWord ? words : snippets;
}

} // namespace cantomelle
