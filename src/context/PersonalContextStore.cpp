#include "context/PersonalContextStore.h"

#include "context/ContextStorageError.h"
#include "context/PersonalContextFile.h"

#include <QDir>

namespace cantomelle {

QCoro::Task<std::unique_ptr<PersonalContextStore>> PersonalContextStore::open(
    QString file, std::chrono::milliseconds lockPatience)
{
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
    const std::shared_ptr<State> state = m_state;
    auto read = [file = state->file] { return PersonalContextFile::load(file); };
    PersonalContextFile::Contents contents = co_await state->queue.run(std::move(read));
    state->document = std::move(contents.document);
    state->baseline = std::move(contents.bytes);
}

QCoro::Task<void> PersonalContextStore::write(Change change)
{
    const std::shared_ptr<State> state = m_state;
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
