/*
 * Declares the texts of the library pages in two groups: a struct whose fields differ between
 * words and snippets, picked through `of()`, and a namespace of constants that do not depend on
 * the kind of page.
 */
#pragma once

#include <QString>

namespace cantomelle {

// The words of the Dictionary page, or of the Snippets page: one view type shows both.
struct LibraryPageTexts {
    QString title;
    QString subtitle;
    // `first` stands for the spoken phrase or trigger and `second` for the text that is written in
    // its place, as in the two fields of the draft.
    QString firstLabel;
    QString firstPlaceholder;
    QString firstAccessibleName;
    QString secondLabel;
    QString secondPlaceholder;
    QString secondAccessibleName;
    QString addButton;
    QString listTitle;
    QString searchPlaceholder;
    // `PersonalizeLibrary::save()` puts this into the store's error when another entry has the
    // same phrase, ignoring case.
    QString duplicate;

    static const LibraryPageTexts& of(bool isWord);
};

namespace LibraryPageSentences {
// `inline` gives the whole program one object per sentence, however many source files include the
// header.
inline const QString saveChanges = QStringLiteral("Save changes");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString saved = QStringLiteral("Saved");
inline const QString draftsStay = QStringLiteral("Drafts stay here when you switch pages.");
inline const QString edit = QStringLiteral("Edit");
inline const QString moveToTop = QStringLiteral("Move to top");
inline const QString remove = QStringLiteral("Delete");
// The trailing space is part of the text, so that a name can follow it directly.
inline const QString actionsFor = QStringLiteral("Actions for ");
inline const QString learnedHint = QStringLiteral("Learned speech hint");
inline const QString emptyLibrary = QStringLiteral("Add your first entry to make dictation yours.");
inline const QString noMatch = QStringLiteral("No entries match your search.");
// Becomes the store's error when a move to the top fails, in place of the message the exception
// carries.
inline const QString priorityFailed = QStringLiteral("Couldn\u2019t update speech hint priority.");
inline const QString discardTitle = QStringLiteral("Discard this unfinished edit?");
inline const QString discardMessage
    = QStringLiteral("Your current draft has not been saved. Switching pages keeps it here.");
inline const QString discardChanges = QStringLiteral("Discard changes");
inline const QString keepEditing = QStringLiteral("Keep editing");
inline const QString deleteTitle = QStringLiteral("Delete this entry?");
inline const QString deleteMessage = QStringLiteral("This removes the entry from this computer\u2019s library.");
inline const QString keepEntry = QStringLiteral("Keep entry");
inline const QString nearMatch = QStringLiteral("Fix near-misses of my words");
inline const QString nearMatchCaption = QStringLiteral(
    "When English dictation hears \u201cTelnicks\u201d and you saved \u201cTelnyx\u201d, Cantomelle types your "
    "spelling. A real word is never changed on its own.");
} // namespace LibraryPageSentences

} // namespace cantomelle
