/*
 * Keeps one JSON file and its decoded document in step, with file work done off the calling
 * thread. Each operation copies what its worker needs out of the shared `State`, and `open`,
 * `reload` and `write` install the result only after the await succeeds. `read` decodes the file
 * afresh and leaves `State` alone.
 */
#include "context/PersonalContextStore.h"

#include "context/ContextError.h"
#include "context/ContextExport.h"
#include "context/ContextStorageError.h"
#include "context/PersonalContextFile.h"

#include <QDir>

namespace cantomelle {

QCoro::Task<std::unique_ptr<PersonalContextStore>> PersonalContextStore::open(
    QString file, std::chrono::milliseconds lockPatience)
{
    // A relative path would depend on the working directory. The throw happens inside a coroutine,
    // so the caller meets it when awaiting the task.
    if (file.isEmpty() || !QDir::isAbsolutePath(file))
        throw ContextStorageFailure(ContextStorageError::invalidFile);
    auto state = std::make_shared<State>();
    state->file = QDir::cleanPath(file);
    state->lockPatience = lockPatience;
    auto read = [file = state->file] { return PersonalContextFile::load(file); };
    PersonalContextFile::Contents contents = co_await state->queue.run(std::move(read));
    state->document = std::move(contents.document);
    state->baseline = std::move(contents.bytes);
    co_return std::unique_ptr<PersonalContextStore>(new PersonalContextStore(std::move(state)));
}

QCoro::Task<void> PersonalContextStore::reload()
{
    // This local copy keeps the state and its queue alive if the store is destroyed during the
    // await.
    const std::shared_ptr<State> state = m_state;
    auto read = [file = state->file] { return PersonalContextFile::load(file); };
    PersonalContextFile::Contents contents = co_await state->queue.run(std::move(read));
    state->document = std::move(contents.document);
    state->baseline = std::move(contents.bytes);
}

QCoro::Task<void> PersonalContextStore::write(Change change)
{
    const std::shared_ptr<State> state = m_state;
    // Taken before the state is copied, so the second of two overlapping writes starts from the
    // first one's document and baseline. The turn lasts until both are updated below.
    const SerialQueue::Turn turn = co_await state->queue.take();
    auto work = [file = state->file, baseline = state->baseline, document = state->document,
                    patience = state->lockPatience, change = std::move(change)]() mutable {
        change(document);
        QByteArray bytes = PersonalContextFile::write(file, baseline, document, patience);
        return PersonalContextFile::Contents { std::move(document), std::move(bytes) };
    };
    PersonalContextFile::Contents written = co_await runInBackground(std::move(work));
    state->document = std::move(written.document);
    state->baseline = std::move(written.bytes);
}

} // namespace cantomelle

namespace cantomelle {

namespace {

// The entries the user looked at are still at the revisions they saw.
void checkExpectedRevisions(
    const PersonalContext& document, const std::set<QUuid>& selected, const std::map<QUuid, qint64>& expected)
{
    // Fails on a differing key set, a changed revision or a vanished entry. With A expected at 3,
    // finding A at 4 throws `reviewRequired`; `found` catches an entry no longer in the document.
    std::set<QUuid> keys;
    for (const auto& [id, revision] : expected)
        keys.insert(id);
    std::size_t found = 0;
    bool current = keys == selected;
    for (const ContextEntry& entry : document.entries) {
        if (!selected.contains(entry.id))
            continue;
        ++found;
        const auto wanted = expected.find(entry.id);
        current = current && wanted != expected.end() && wanted->second == entry.revision;
    }
    if (!current || found != selected.size())
        throw ContextFailure(ContextError::reviewRequired);
}

} // namespace

QCoro::Task<ContextExport> PersonalContextStore::read(std::set<QUuid> selected,
    std::optional<std::map<QUuid, qint64>> expected, ContextSourceSet current, double time)
{
    const std::shared_ptr<State> state = m_state;
    auto work = [file = state->file, patience = state->lockPatience, selected = std::move(selected),
                    expected = std::move(expected), current = std::move(current), time] {
        // The check and the export use this one loaded document, so no edit can fall between them.
        const PersonalContext document = PersonalContextFile::loadLocked(file, patience);
        if (expected)
            checkExpectedRevisions(document, selected, *expected);
        return document.makeExport(selected, current, time);
    };
    co_return co_await state->queue.run(std::move(work));
}

} // namespace cantomelle
