#pragma once

#include "personalize/WritingPreferenceStore.h"
#include "runtime/SerialQueue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace cantomelle {

class NotificationCenter;

// The Style page's view of the writing preference: the state last read, the page's choices
// as transactions guarded by the revision the user saw, and one sentence after a failure.
// Main thread only; the reads and transactions, which wait for the store's lock, run one at
// a time on a worker in the order asked, and each publishes once back.
class WritingPreferenceModel : public QObject {
    Q_OBJECT

public:
    // Makes a store afresh for every operation, or throws.
    using StoreFactory = std::function<WritingPreferenceStore()>;

    WritingPreferenceModel(StoreFactory store, NotificationCenter& notifications, QObject* parent = nullptr);

    // Absent before the first load and after a failed load.
    const std::optional<WritingPreferenceState>& snapshot() const { return m_snapshot; }
    // The sentence to show after a failure; absent when all is well.
    const std::optional<QString>& message() const { return m_message; }

    // "automatic", a style's raw value, or empty without a snapshot.
    QString selectedStyleID() const;
    // On without a snapshot and when never set.
    bool takeBacks() const;
    bool socialEmojis() const;

    // Reads the stored state; posts nothing.
    void load();
    // "automatic" or a style's raw value; anything else is ignored. Before the first load it
    // loads instead. Posts CantomelleWritingPreferencesChanged on success, even when the
    // choice was already stored.
    void choose(const QString& styleID);
    void setTakeBacks(bool on);
    void setSocialEmojis(bool on);

Q_SIGNALS:
    // The snapshot or the message changed.
    void changed();

private:
    struct Sentences {
        QString stale;
        QString failed;
    };

    struct Applied {
        std::optional<WritingPreferenceState> state;
        bool stored = false;
        bool stale = false;
    };

    void changeOption(const WritingPreferenceStore::Change& change);
    void apply(WritingPreferenceStore::Change change, const Sentences& sentences);
    // Nothing when the factory throws.
    std::optional<WritingPreferenceStore> makeStore() const;
    static QCoro::Task<void> loadInBackground(
        QPointer<WritingPreferenceModel> self, std::optional<WritingPreferenceStore> store);
    static QCoro::Task<void> applyInBackground(QPointer<WritingPreferenceModel> self,
        std::optional<WritingPreferenceStore> store, WritingPreferenceStore::Change change, Sentences sentences);
    // Worker: the transaction, or on its failure what is stored now.
    static Applied transact(const WritingPreferenceStore& store, const WritingPreferenceStore::Change& change);
    void publish(std::optional<WritingPreferenceState> snapshot, std::optional<QString> message);

    StoreFactory m_store;
    SerialQueue m_queue;
    NotificationCenter& m_notifications;
    std::optional<WritingPreferenceState> m_snapshot;
    std::optional<QString> m_message;
};

} // namespace cantomelle
