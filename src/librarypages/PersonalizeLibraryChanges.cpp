#include "librarypages/LibraryPageTexts.h"
#include "librarypages/PersonalizeLibrary.h"

#include "recordingfeedback/RecordingFeatureSettings.h"
#include "platform/HapticPerformer.h"
#include "runtime/TaskHandle.h"
#include "store/LibraryStore.h"

#include <algorithm>

namespace cantomelle {

// The page's own changes of the library. Each runs to its end even when the page is left
// meanwhile: a failure still puts the list back and still reaches the store's error.

void PersonalizeLibrary::save()
{
    if (!saveEnabled())
        return;
    const QString spoken = m_draft.first.trimmed();
    if (m_isWord && m_draft.editing && isLearnedHint(*m_draft.editing)) {
        setWorking(true);
        spawnDetached([self = QPointer(this), &store = m_services.store, id = *m_draft.editing, spoken,
                          written = m_draft.second] {
            return writeLearned(self, store, store.addLearnedSpellingToDictionary(id, spoken, written), Change::save);
        });
        return;
    }
    if (duplicates(spoken)) {
        m_services.store.setError(LibraryPageTexts::of(m_isWord).duplicate);
        return;
    }
    ListSnapshot before = list();
    m_services.store.changeData(draftChange(spoken));
    setWorking(true);
    spawnDetached([self = QPointer(this), &store = m_services.store, before = std::move(before)] {
        return writeLibrary(self, store, before, Change::save);
    });
}

bool PersonalizeLibrary::duplicates(const QString& spoken) const
{
    auto same = [&](const QUuid& id, const QString& stored) {
        return id != m_draft.editing && stored.compare(spoken, Qt::CaseInsensitive) == 0;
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
    return [isWord = m_isWord, editing = m_draft.editing, spoken, second = m_draft.second](LibraryData& data) {
        if (isWord) {
            auto found = std::find_if(data.words.begin(), data.words.end(),
                [&](const WordEntry& w) { return editing && w.id == *editing; });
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

PersonalizeLibrary::ListSnapshot PersonalizeLibrary::list() const
{
    const LibraryData& data = m_services.store.data();
    if (m_isWord)
        return data.words;
    return data.snippets;
}

void PersonalizeLibrary::restore(LibraryStore& store, const ListSnapshot& before)
{
    store.changeData([before](LibraryData& data) {
        if (const auto* words = std::get_if<std::vector<WordEntry>>(&before))
            data.words = *words;
        else
            data.snippets = std::get<std::vector<Snippet>>(before);
    });
}

void PersonalizeLibrary::finishSave()
{
    replaceDraft(RuleDraft {});
    m_saved = true;
    playHaptic(true);
    setWorking(false);
}

void PersonalizeLibrary::playHaptic(bool saving)
{
    if (hapticsEnabled(m_services.defaults))
        m_services.haptics.perform(saving ? HapticPattern::levelChange : HapticPattern::alignment);
}

void PersonalizeLibrary::finish(Change change, bool succeeded)
{
    if (change == Change::save && succeeded) {
        finishSave();
        return;
    }
    if (succeeded)
        playHaptic(false);
    setWorking(false);
}

QCoro::Task<void> PersonalizeLibrary::writeLibrary(
    QPointer<PersonalizeLibrary> self, LibraryStore& store, ListSnapshot before, Change change)
{
    // A failed save has set the store's own sentence already, or none when it was refused.
    const LibraryWriteResult saved = co_await store.save();
    if (!saved)
        restore(store, before);
    if (self)
        self->finish(change, bool(saved));
}

QCoro::Task<void> PersonalizeLibrary::writeLearned(
    QPointer<PersonalizeLibrary> self, LibraryStore& store, QCoro::Task<void> write, Change change)
{
    std::optional<QString> failed;
    try {
        co_await write;
    } catch (const LibraryStoreError& error) {
        failed = error.message();
    }
    if (failed)
        store.setError(*failed);
    if (self)
        self->finish(change, !failed);
}

void PersonalizeLibrary::deleteEntry()
{
    if (!m_deleting)
        return;
    const QUuid id = *std::exchange(m_deleting, std::nullopt);
    // The rows offer no "Delete" while another change runs.
    if (m_working) {
        Q_EMIT changed();
        return;
    }
    setWorking(true);
    if (m_isWord && isLearnedHint(id)) {
        spawnDetached([self = QPointer(this), &store = m_services.store, id] {
            return writeLearned(self, store, store.removeLearnedSpelling(id), Change::remove);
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
    spawnDetached([self = QPointer(this), &store = m_services.store, before = std::move(before)] {
        return writeLibrary(self, store, before, Change::remove);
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
    if (self)
        self->setWorking(false);
}

} // namespace cantomelle
