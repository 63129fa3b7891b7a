/*
 * Answers whether a note or a single text holds a folded query, keeping the folded forms between
 * calls. A note is folded on its first match and again when its update time differs; pruning is
 * left to the caller through keepOnly().
 */
#include "notes/NoteSearchIndex.h"

#include <QSet>

namespace cantomelle {

NoteSearchIndex::NoteSearchIndex(QLocale locale) : m_fold(std::move(locale))
{
}

QString NoteSearchIndex::fold(const QString& text) const
{
    return m_fold(text);
}

const NoteSearchIndex::Folded& NoteSearchIndex::foldedOf(const SavedNote& note)
{
    auto found = m_folded.find(note.id);
    // The update time is the only sign of a change: an edit that left it alone would still be
    // searched by its old text.
    if (found == m_folded.end() || found->updatedAt != note.updatedAt)
        found = m_folded.insert(note.id, Folded { note.updatedAt, fold(note.title), fold(note.body), fold(note.thoughts) });
    // The reference points into the hash and is good only until the next insertion or removal.
    return *found;
}

bool NoteSearchIndex::matches(const SavedNote& note, const QStringMatcher& matcher)
{
    const Folded& folded = foldedOf(note);
    // The fields are searched one by one, so a query cannot match across the end of one and the
    // start of the next.
    return matcher.indexIn(folded.title) >= 0 || matcher.indexIn(folded.body) >= 0
        || matcher.indexIn(folded.thoughts) >= 0;
}

bool NoteSearchIndex::textMatches(const QString& text, const QString& foldedQuery)
{
    if (text != m_text) {
        m_text = text;
        m_foldedText = fold(text);
    }
    return m_foldedText.contains(foldedQuery);
}

void NoteSearchIndex::keepOnly(const std::vector<SavedNote>& notes)
{
    // Skips building the set on most searches; entries of removed notes may stay, but never more
    // entries than the library has notes.
    if (m_folded.size() <= qsizetype(notes.size()))
        return;
    QSet<QUuid> kept;
    for (const SavedNote& note : notes)
        kept.insert(note.id);
    for (auto entry = m_folded.begin(); entry != m_folded.end();) {
        if (kept.contains(entry.key()))
            ++entry;
        else
            entry = m_folded.erase(entry);
    }
}

} // namespace cantomelle
