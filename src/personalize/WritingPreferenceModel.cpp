/*
 * Keeps the last read preference for a page and sends its edits to the store. A request makes a
 * store on the calling thread, moves it into a job on the serial queue, and resumes after the wait
 * to publish the outcome. Edits carry the revision of the current snapshot, so they need a
 * successful load first and are refused if the stored state has moved on. After a failed edit the
 * stored state is read again, so the page does not keep showing a value that was not saved.
 */
#include "personalize/WritingPreferenceModel.h"

#include "runtime/NotificationCenter.h"

namespace cantomelle {

namespace {

constexpr QLatin1String automaticID("automatic");

QString loadFailed()
{
    return QStringLiteral("Couldn\u2019t load your style. Try again. Dictation will keep the recognized text.");
}

} // namespace

WritingPreferenceModel::WritingPreferenceModel(StoreFactory store, NotificationCenter& notifications, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_notifications(notifications)
{
}

QString WritingPreferenceModel::selectedStyleID() const
{
    // The automatic flag is tested first because the state still carries a fixed style while it is
    // on.
    if (!m_snapshot)
        return {};
    return m_snapshot->automatic ? QString(automaticID) : rawValue(m_snapshot->style);
}

bool WritingPreferenceModel::takeBacks() const
{
    return !m_snapshot || m_snapshot->takeBacksLeftOut();
}

bool WritingPreferenceModel::socialEmojis() const
{
    return !m_snapshot || m_snapshot->addsSocialEmojis();
}

void WritingPreferenceModel::load()
{
    (void)loadInBackground(QPointer<WritingPreferenceModel>(this), makeStore());
}

// Turns a throwing factory into an empty result, which the coroutines then report like any other
// failure.
std::optional<WritingPreferenceStore> WritingPreferenceModel::makeStore() const
{
    try {
        return m_store();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Static and given a QPointer because the model may be destroyed while the read is pending. The
// pointer is used before the wait to reach the queue, and must be tested again after it. Without a
// store there is no wait, and the failure is published at once.
QCoro::Task<void> WritingPreferenceModel::loadInBackground(
    QPointer<WritingPreferenceModel> self, std::optional<WritingPreferenceStore> store)
{
    std::optional<WritingPreferenceState> loaded;
    if (store) {
        // Exceptions are caught inside the job because load() discards the task, so nobody could
        // receive them.
        auto read = [store = std::move(*store)]() -> std::optional<WritingPreferenceState> {
            try {
                return store.load();
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
        // Started in its own statement: GCC 12 destroys a temporary of a co_await expression twice.
        auto reading = self->m_queue.run(std::move(read));
        loaded = co_await reading;
    }
    if (!self)
        co_return;
    if (loaded)
        self->publish(std::move(loaded), std::nullopt);
    else
        self->publish(std::nullopt, loadFailed());
}

void WritingPreferenceModel::choose(const QString& styleID)
{
    // Without a snapshot there is no revision to guard the edit with, and apply() would
    // dereference an empty optional. The choice itself is not remembered for after the load.
    if (!m_snapshot) {
        load();
        return;
    }
    const std::optional<WritingPreferenceStyle> fixed = fromRawValue<CleanupStyle>(styleID);
    if (!fixed && styleID != automaticID)
        return;
    apply(
        [fixed](WritingPreferenceState& state) {
            // A fixed choice replaces the style and turns automatic off. Choosing "automatic" only
            // sets the flag, so the earlier style and the local choice mark stay as they were.
            if (fixed) {
                state.style = *fixed;
                state.hasLocalChoice = true;
            }
            state.automatic = !fixed;
        },
        {QStringLiteral("Your style changed elsewhere. Check the current choice and choose again."),
         QStringLiteral("Couldn\u2019t confirm that change. Check the current choice and try again.")});
}

void WritingPreferenceModel::setTakeBacks(bool on)
{
    changeOption([on](WritingPreferenceState& state) { state.leaveOutTakeBacks = on; });
}

void WritingPreferenceModel::setSocialEmojis(bool on)
{
    changeOption([on](WritingPreferenceState& state) { state.socialEmojis = on; });
}

void WritingPreferenceModel::changeOption(const WritingPreferenceStore::Change& change)
{
    if (!m_snapshot) {
        load();
        return;
    }
    apply(change, {QStringLiteral("This setting changed elsewhere. Check it and choose again."),
                   QStringLiteral("Couldn\u2019t confirm that change. Check the setting and try again.")});
}

void WritingPreferenceModel::apply(WritingPreferenceStore::Change change, const Sentences& sentences)
{
    // Copied now, on the calling side, because the guard runs later on the worker and m_snapshot
    // may have been replaced by then.
    const QUuid seen = m_snapshot->revision;
    WritingPreferenceStore::Change guarded = [seen, change = std::move(change)](WritingPreferenceState& working) {
        // Compared inside the transaction and before the change. If the page showed revision A and
        // the store now holds B, this throws and the edit is not applied to B.
        if (working.revision != seen)
            throw WritingPreferenceError(WritingPreferenceFailure::staleRevision);
        change(working);
    };
    (void)applyInBackground(QPointer<WritingPreferenceModel>(this), makeStore(), std::move(guarded), sentences);
}

QCoro::Task<void> WritingPreferenceModel::applyInBackground(QPointer<WritingPreferenceModel> self,
    std::optional<WritingPreferenceStore> store, WritingPreferenceStore::Change change, Sentences sentences)
{
    // Stays at its defaults when no store could be made, which clears the snapshot and shows the
    // "failed" sentence.
    Applied applied;
    if (store) {
        auto write = [store = std::move(*store), change = std::move(change)] { return transact(store, change); };
        auto writing = self->m_queue.run(std::move(write));
        applied = co_await writing;
    }
    if (!self)
        co_return;
    if (applied.stored) {
        // Published before the notification goes out, so an observer that reads this model already
        // finds the new state.
        self->publish(std::move(applied.state), std::nullopt);
        self->m_notifications.post(Notifications::writingPreferencesChanged);
        co_return;
    }
    // Show what is stored now, not what the user tried to set.
    self->publish(std::move(applied.state), applied.stale ? sentences.stale : sentences.failed);
}

WritingPreferenceModel::Applied WritingPreferenceModel::transact(
    const WritingPreferenceStore& store, const WritingPreferenceStore::Change& change)
{
    Applied applied;
    try {
        applied.state = store.transact(false, change);
        applied.stored = true;
        return applied;
    } catch (const WritingPreferenceError& error) {
        // Other store failures leave this false and get the "failed" sentence, including
        // commitUncertain, where the reload below may well return the new value.
        applied.stale = error.failure() == WritingPreferenceFailure::staleRevision;
    } catch (const std::exception&) {
    }
    // If this read fails too, the state stays empty and the next edit starts a load instead.
    try {
        applied.state = store.load();
    } catch (const std::exception&) {
    }
    return applied;
}

// Replaces both values before the signal, so a slot does not see a new snapshot beside an old
// message.
void WritingPreferenceModel::publish(std::optional<WritingPreferenceState> snapshot, std::optional<QString> message)
{
    m_snapshot = std::move(snapshot);
    m_message = std::move(message);
    Q_EMIT changed();
}

} // namespace cantomelle
