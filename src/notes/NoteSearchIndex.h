#pragma once

#include "runtime/LocaleFold.h"
#include "store/SavedNote.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringMatcher>
#include <QUuid>

namespace cantomelle {

// The notes search compares text folded by the locale (LocaleFold). Each note's folded
// fields are kept until the note changes, so a keystroke folds only the query.
class NoteSearchIndex {
public:
    explicit NoteSearchIndex(QLocale locale = QLocale());

    QString fold(const QString& text) const;
    // True when the note's title, body or thoughts holds the folded query of `matcher`.
    bool matches(const SavedNote& note, const QStringMatcher& matcher);
    // True when `text` holds `foldedQuery`; the last text asked about is kept folded.
    bool textMatches(const QString& text, const QString& foldedQuery);
    // Forgets the notes that are no longer in the library.
    void keepOnly(const std::vector<SavedNote>& notes);

private:
    struct Folded {
        double updatedAt = 0;
        QString title;
        QString body;
        QString thoughts;
    };
    const Folded& foldedOf(const SavedNote& note);

    LocaleFold m_fold;
    QHash<QUuid, Folded> m_folded;
    QString m_text;
    QString m_foldedText;
};

} // namespace cantomelle
