/*
 * Carries out saving, deleting and moving entries to the top. Ordinary saves and deletes copy the
 * page's list, change the store's data at once and write it in a detached coroutine, with changes
 * locked meanwhile; a failed write puts the copy back. Learned spellings and priority go through
 * store calls that report failure by exception, so no copy is taken for them. The coroutines are
 * static and hold the store by reference, so the store must outlive them. The page or the draft is
 * reached through a `QPointer`, which turns null when its object is destroyed.
 */
#include "librarypages/LibraryPageTexts.h"
#include "librarypages/PersonalizeLibrary.h"

#include "recordingfeedback/RecordingFeatureSettings.h"
#include "platform/HapticPerformer.h"
#include "runtime/TaskHandle.h"
#include "store/LibraryStore.h"

#include <algorithm>

namespace cantomelle {

// The page's own changes of the library. Each runs to its end even when the page is left
// meanwhile: a failure still puts the list back and still reaches the store's error, and a
// save still empties the draft it saved.

void PersonalizeLibrary::save()
{
    if (!saveEnabled())
        return;
    const RuleDraft& draft = m_draft.rule();
    // Only the phrase is trimmed: " canto mell " is stored as "canto mell", while the second field
    // is stored as typed.
    const QString spoken = draft.first.trimmed();
    // An edited learned spelling becomes a dictionary word through a single store call. It returns
    // before the duplicate test and the list copy, which belong to the path below.
    if (m_isWord && draft.editing && isLearnedHint(*draft.editing)) {
        spawnDetached(
            [ended = beginSave(), &store = m_services.store, id = *draft.editing, spoken, written = draft.second] {
                return writeLearned(store, store.addLearnedSpellingToDictionary(id, spoken, written), ended);
            });
        return;
    }
    if (duplicates(spoken)) {
        m_services.store.setError(LibraryPageTexts::of(m_isWord).duplicate);
        return;
    }
    // The copy must precede `changeData()`, or a failed write would restore the list with the
    // change still in it.
    ListSnapshot before = list();
    m_services.store.changeData(draftChange(spoken));
    // `beginSave()` runs while the captures are built, so the page is locked before the write
    // starts.
    spawnDetached([ended = beginSave(), &store = m_services.store, before = std::move(before)] {
        return writeLibrary(store, before, ended);
    });
}

bool PersonalizeLibrary::duplicates(const QString& spoken) const
{
    // The entry being edited is left out, so changing its letter case or its second field passes.
    // For a new entry `editing` is empty and differs from every id. A stored "Canto Mell" clashes
    // with a new "canto mell".
    auto same = [&](const QUuid& id, const QString& stored) {
        return id != m_draft.rule().editing && stored.compare(spoken, Qt::CaseInsensitive) == 0;
    };
    const LibraryData& data = m_services.store.data();
    if (m_isWord)
        return std::any_of(
            data.words.begin(), data.words.end(), [&](const WordEntry& w) { return same(w.id, w.spoken); });
    return std::any_of(
        data.snippets.begin(), data.snippets.end(), [&](const Snippet& s) { return same(s.id, s.phrase); });
}

std::function<void(LibraryData&)> PersonalizeLibrary::draftChange(const QString& spoken) const
{
    const RuleDraft& draft = m_draft.rule();
    // Everything is captured by value, so the change does not depend on the draft staying as it
    // is.
    return [isWord = m_isWord, editing = draft.editing, spoken, second = draft.second](LibraryData& data) {
        if (isWord) {
            auto found = std::find_if(data.words.begin(), data.words.end(),
                [&](const WordEntry& w) { return editing && w.id == *editing; });
            // An edited id that is no longer in the list falls to the `else`, so the draft is
            // added under a fresh id rather than lost. New words go to the front, new snippets to
            // the end.
            if (found != data.words.end())
                *found = WordEntry { found->id, spoken, second };
            else
                data.words.insert(data.words.begin(), WordEntry { QUuid::createUuid(), spoken, second });
        } else {
            auto found = std::find_if(data.snippets.begin(), data.snippets.end(),
                [&](const Snippet& s) { return editing && s.id == *editing; });
            if (found != data.snippets.end())
                *found = Snippet { found->id, spoken, second };
            else
                data.snippets.push_back(Snippet { QUuid::createUuid(), spoken, second });
        }
    };
}

// The variant's type records which of the two lists was copied, and `restore()` goes by it.
PersonalizeLibrary::ListSnapshot PersonalizeLibrary::list() const
{
    const LibraryData& data = m_services.store.data();
    if (m_isWord)
        return data.words;
    return data.snippets;
}

void PersonalizeLibrary::restore(LibraryStore& store, const ListSnapshot& before)
{
    // The list is replaced as a whole, so the copy has to be current; the lock keeps this page
    // from changing the list during the write.
    store.changeData([before](LibraryData& data) {
        if (const auto* words = std::get_if<std::vector<WordEntry>>(&before))
            data.words = *words;
        else
            data.snippets = std::get<std::vector<Snippet>>(before);
    });
}

PersonalizeLibrary::Ended PersonalizeLibrary::beginSave()
{
    // The draft is marked as saving first, because `showList()` makes views read the lock and
    // `working()` asks the draft.
    m_draft.beginSave();
    showList();
    return [draft = QPointer(&m_draft)](bool succeeded) {
        if (draft)
            draft->endSave(succeeded);
    };
}

PersonalizeLibrary::Ended PersonalizeLibrary::beginRemove()
{
    setWorking(true);
    // A removal locks through the page's own `m_working`, so its end goes to the page. If the page
    // is gone, the write still finishes and this callback does nothing.
    return [self = QPointer(this)](bool succeeded) {
        if (self)
            self->finishRemove(succeeded);
    };
}

void PersonalizeLibrary::showSaveEnd(bool succeeded, bool emptied)
{
    // Sent before the badge is set, so that a field refilled by this signal cannot clear the badge
    // again.
    if (emptied)
        Q_EMIT draftReplaced();
    if (succeeded) {
        m_saved = true;
        playHaptic(true);
    }
    showList();
}

void PersonalizeLibrary::finishRemove(bool succeeded)
{
    if (succeeded)
        playHaptic(false);
    setWorking(false);
}

void PersonalizeLibrary::playHaptic(bool saving)
{
    if (hapticsEnabled(m_services.defaults))
        m_services.haptics.perform(saving ? HapticPattern::levelChange : HapticPattern::alignment);
}

QCoro::Task<void> PersonalizeLibrary::writeLibrary(LibraryStore& store, ListSnapshot before, Ended ended)
{
    // A failed save has set the store's own sentence already, or none when it was refused.
    auto saving = store.save();
    const LibraryWriteResult saved = co_await std::move(saving);
    // The data in memory already holds the change, so a failed write has to take it back. This
    // comes before `ended`, so the page unlocks over the restored list.
    if (!saved)
        restore(store, before);
    ended(bool(saved));
}

QCoro::Task<void> PersonalizeLibrary::writeLearned(LibraryStore& store, QCoro::Task<void> write, Ended ended)
{
    std::optional<QString> failed;
    // Failure arrives as an exception here, unlike the result that `writeLibrary()` tests. Its
    // message is kept and becomes the store's error before `ended` unlocks the page.
    try {
        co_await write;
    } catch (const LibraryStoreError& error) {
        failed = error.message();
    }
    if (failed)
        store.setError(*failed);
    ended(!failed);
}

void PersonalizeLibrary::deleteEntry()
{
    if (!m_deleting)
        return;
    // The target is cleared before the running change is tested for, so a refused delete leaves
    // none behind and has to be requested again.
    const QUuid id = *std::exchange(m_deleting, std::nullopt);
    // The rows offer no "Delete" while another change runs.
    if (working()) {
        Q_EMIT changed();
        return;
    }
    Ended ended = beginRemove();
    if (m_isWord && isLearnedHint(id)) {
        spawnDetached([ended = std::move(ended), &store = m_services.store, id] {
            return writeLearned(store, store.removeLearnedSpelling(id), ended);
        });
        return;
    }
    ListSnapshot before = list();
    m_services.store.changeData([isWord = m_isWord, id](LibraryData& data) {
        if (isWord)
            std::erase_if(data.words, [&](const WordEntry& word) { return word.id == id; });
        else
            std::erase_if(data.snippets, [&](const Snippet& snippet) { return snippet.id == id; });
    });
    spawnDetached([ended = std::move(ended), &store = m_services.store, before = std::move(before)] {
        return writeLibrary(store, before, ended);
    });
}

void PersonalizeLibrary::moveToTop(const QUuid& id)
{
    if (!canMoveToTop(id))
        return;
    setWorking(true);
    spawnDetached([self = QPointer(this), &store = m_services.store, id] { return prioritize(self, store, id); });
}

QCoro::Task<void> PersonalizeLibrary::prioritize(QPointer<PersonalizeLibrary> self, LibraryStore& store, QUuid id)
{
    bool failed = false;
    try {
        co_await store.setSpeechPriority(id);
    } catch (const LibraryStoreError&) {
        failed = true;
    }
    if (failed)
        store.setError(LibraryPageSentences::priorityFailed);
    // Unlocks after success and failure alike; `moveToTop()` set the flag, and nothing else on
    // this path clears it.
    if (self)
        self->setWorking(false);
}

} // namespace cantomelle
