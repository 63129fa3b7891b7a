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
    try {
        publish(m_store().load(), std::nullopt);
    } catch (const std::exception&) {
        publish(std::nullopt, loadFailed());
    }
}

void WritingPreferenceModel::choose(const QString& styleID)
{
    if (!m_snapshot) {
        load();
        return;
    }
    const std::optional<WritingPreferenceStyle> fixed = fromRawValue<CleanupStyle>(styleID);
    if (!fixed && styleID != automaticID)
        return;
    apply(
        [fixed](WritingPreferenceState& state) {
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

void WritingPreferenceModel::apply(const WritingPreferenceStore::Change& change, const Sentences& sentences)
{
    const QUuid seen = m_snapshot->revision;
    bool stale = false;
    try {
        const WritingPreferenceState state = m_store().transact(false, [&](WritingPreferenceState& working) {
            if (working.revision != seen)
                throw WritingPreferenceError(WritingPreferenceFailure::staleRevision);
            change(working);
        });
        publish(state, std::nullopt);
        m_notifications.post(Notifications::writingPreferencesChanged);
        return;
    } catch (const WritingPreferenceError& error) {
        stale = error.failure() == WritingPreferenceFailure::staleRevision;
    } catch (const std::exception&) {
    }
    // Show what is stored now, not what the user tried to set.
    std::optional<WritingPreferenceState> reread;
    try {
        reread = m_store().load();
    } catch (const std::exception&) {
    }
    publish(std::move(reread), stale ? sentences.stale : sentences.failed);
}

void WritingPreferenceModel::publish(std::optional<WritingPreferenceState> snapshot, std::optional<QString> message)
{
    m_snapshot = std::move(snapshot);
    m_message = std::move(message);
    Q_EMIT changed();
}

} // namespace cantomelle
