/*
 * Keeps the state behind one library page, either words or snippets, and announces it through
 * signals. The draft lives in a `LibraryDraft` held by reference, the entries in the store, and
 * the query, parked edit, delete target and badge here. Actions change one of these and emit
 * `changed()`, preceded by `listChanged()` where the rows or the lock may differ; views can then
 * read the state back through the getters. Discarding and deleting take two steps: a request
 * signal asks the question, and a second call carries the answer.
 */
#include "librarypages/PersonalizeLibrary.h"

#include "personalize/DictionarySettings.h"
#include "runtime/CaseInsensitiveSearch.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

#include <algorithm>

namespace cantomelle {

PersonalizeLibrary::PersonalizeLibrary(Services services, bool isWord, LibraryDraft& draft, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_isWord(isWord), m_draft(draft)
{
    // The busy flag is part of the lock the list shows.
    connect(&m_services.store, &LibraryStore::changed, this, &PersonalizeLibrary::showList);
    connect(&m_services.store, &LibraryStore::busyChanged, this, &PersonalizeLibrary::showList);
    connect(&m_draft, &LibraryDraft::saveEnded, this, &PersonalizeLibrary::showSaveEnd);
    // The setters for these two settings emit nothing themselves and rely on this connection,
    // which also picks up changes made outside the page.
    connect(&m_services.defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == kLearnCorrectedSpellingsKey || key == kRepairNearMissSpellingsKey)
            Q_EMIT changed();
    });
}

void PersonalizeLibrary::setFirst(const QString& text)
{
    // Equal text returns before any signal, so a field that is filled from the draft and calls
    // back here starts no loop.
    if (m_draft.rule().first == text)
        return;
    m_draft.rule().first = text;
    // Emptying a field, as a save does, leaves the badge.
    if (!text.isEmpty())
        m_saved = false;
    Q_EMIT changed();
}

void PersonalizeLibrary::setSecond(const QString& text)
{
    if (m_draft.rule().second == text)
        return;
    m_draft.rule().second = text;
    if (!text.isEmpty())
        m_saved = false;
    Q_EMIT changed();
}

bool PersonalizeLibrary::canSave() const
{
    // Trimming serves the test alone; the draft keeps its spaces. A first field of two spaces with
    // a filled second one gives false.
    return !m_draft.rule().first.trimmed().isEmpty() && !m_draft.rule().second.trimmed().isEmpty();
}

bool PersonalizeLibrary::saveEnabled() const
{
    return canSave() && !changesLocked();
}

bool PersonalizeLibrary::learning() const
{
    return correctionLearningEnabled(m_services.defaults);
}

void PersonalizeLibrary::setLearning(bool on)
{
    // Learning is cancelled just on a real switch from on to off. `cancelLearning` may be empty,
    // and calling an empty `std::function` would throw, so it is tested below.
    if (on == learning())
        return;
    m_services.defaults.setBoolean(kLearnCorrectedSpellingsKey, on);
    // Turning it on needs nothing here: the learner reads the setting itself.
    if (!on && m_services.cancelLearning)
        m_services.cancelLearning();
}

bool PersonalizeLibrary::nearMatch() const
{
    return nearMissRepairEnabled(m_services.defaults);
}

void PersonalizeLibrary::setNearMatch(bool on)
{
    if (on != nearMatch())
        m_services.defaults.setBoolean(kRepairNearMissSpellingsKey, on);
}

std::optional<QString> PersonalizeLibrary::learningError() const
{
    return m_services.store.learningError();
}

void PersonalizeLibrary::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT listChanged();
    Q_EMIT changed();
}

std::vector<LibraryRow> PersonalizeLibrary::visibleRows() const
{
    // An empty query means no filter. The query is not trimmed, so a single space is searched for
    // as it stands.
    const std::optional<CaseInsensitiveSearch> search
        = m_query.isEmpty() ? std::nullopt : std::optional(CaseInsensitiveSearch(m_query));
    std::vector<LibraryRow> rows;
    auto add = [&](const QUuid& id, const QString& first, const QString& second, bool learned) {
        if (!search || search->isFoundIn(first) || search->isFoundIn(second))
            rows.push_back(LibraryRow { id, first, second, learned });
    };
    if (m_isWord) {
        for (const WordEntry& word : m_services.store.wordsInSpeechPriorityOrder())
            add(word.id, word.spoken, word.written, false);
        for (const WordEntry& word : m_services.store.learnedHints())
            add(word.id, word.spoken, word.written, true);
    } else {
        for (const Snippet& snippet : m_services.store.data().snippets)
            add(snippet.id, snippet.phrase, snippet.text, false);
    }
    return rows;
}

std::optional<QUuid> PersonalizeLibrary::topWord() const
{
    const std::vector<WordEntry> words = m_services.store.wordsInSpeechPriorityOrder();
    return words.empty() ? std::nullopt : std::optional(words.front().id);
}

bool PersonalizeLibrary::listLoaded() const
{
    return m_services.store.loaded();
}

// `saveEnabled()` and `canMoveToTop()` both rest on this test, so a new reason to lock the page
// belongs here.
bool PersonalizeLibrary::changesLocked() const
{
    // Until the library is read, the list it would change is not yet shown.
    return !listLoaded() || m_services.store.libraryBusy() || working();
}

bool PersonalizeLibrary::canMoveToTop(const QUuid& id) const
{
    // `topWord()` is empty when there are no words, and an empty optional differs from every id.
    return !changesLocked() && topWord() != id;
}

bool PersonalizeLibrary::isLearnedHint(const QUuid& id) const
{
    const std::vector<WordEntry>& learned = m_services.store.learnedHints();
    return std::any_of(learned.begin(), learned.end(), [&](const WordEntry& word) { return word.id == id; });
}

void PersonalizeLibrary::beginEdit(const LibraryRow& row)
{
    RuleDraft next { row.first, row.second, row.id };
    // The chosen row is parked until the question is answered: `discardDraft()` loads it,
    // `keepEditing()` drops it. The state is set before the signals, since a slot may read it or
    // answer at once.
    if (m_draft.rule().hasContent()) {
        m_pendingEdit = std::move(next);
        m_discard = true;
        Q_EMIT changed();
        Q_EMIT discardRequested();
        return;
    }
    replaceDraft(std::move(next));
}

void PersonalizeLibrary::cancelDraft()
{
    // Without this reset, `discardDraft()` would load a row parked earlier instead of the empty
    // draft that cancelling leads to.
    m_pendingEdit.reset();
    m_discard = true;
    Q_EMIT changed();
    Q_EMIT discardRequested();
}

void PersonalizeLibrary::discardDraft()
{
    // The parked edit is copied before it is reset. With entry A in the draft and B parked, B is
    // loaded; with nothing parked, the draft becomes empty.
    RuleDraft next = m_pendingEdit.value_or(RuleDraft {});
    m_pendingEdit.reset();
    m_discard = false;
    replaceDraft(std::move(next));
}

void PersonalizeLibrary::keepEditing()
{
    m_pendingEdit.reset();
    m_discard = false;
    Q_EMIT changed();
}

void PersonalizeLibrary::requestDelete(const QUuid& id)
{
    // The id is kept until `deleteEntry()` or `keepEntry()` consumes it; a second request replaces
    // it.
    m_deleting = id;
    Q_EMIT changed();
    Q_EMIT deleteRequested();
}

void PersonalizeLibrary::keepEntry()
{
    m_deleting.reset();
    Q_EMIT changed();
}

void PersonalizeLibrary::replaceDraft(RuleDraft draft)
{
    // As typing would: a field that gets non-empty text clears the badge.
    if ((draft.first != m_draft.rule().first && !draft.first.isEmpty())
        || (draft.second != m_draft.rule().second && !draft.second.isEmpty()))
        m_saved = false;
    // The badge test above compares with the old draft, so the assignment has to follow it.
    // Replacing a filled draft with an empty one leaves the badge as it is.
    m_draft.rule() = std::move(draft);
    Q_EMIT draftReplaced();
    Q_EMIT changed();
}

void PersonalizeLibrary::showList()
{
    Q_EMIT listChanged();
    Q_EMIT changed();
}

void PersonalizeLibrary::setWorking(bool working)
{
    // The flag is set before the signals, because their slots may read it through `working()`.
    m_working = working;
    showList();
}

} // namespace cantomelle
