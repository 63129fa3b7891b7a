#pragma once

#include "librarypages/LibraryDraft.h"
#include "librarypages/LibraryRow.h"
#include "personalize/RuleDraft.h"
#include "store/LibraryData.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace cantomelle {

class HapticPerformer;
class LibraryStore;
class UserDefaults;

// What the Dictionary page (words) or the Snippets page edits, and how: the draft the
// workspace keeps for the page, the visible list, and every action of the page. Every change
// goes through the store; a failed one is reported in the store's error and the page puts its
// list back. A save reports to the draft, so a page made while it runs shows it running and
// then its end. Main thread only.
class PersonalizeLibrary final : public QObject {
    Q_OBJECT

public:
    struct Services {
        LibraryStore& store;
        UserDefaults& defaults;
        HapticPerformer& haptics;
        // Stops the correction learner's read-back that is waiting, if any.
        std::function<void()> cancelLearning;
    };

    PersonalizeLibrary(Services services, bool isWord, LibraryDraft& draft, QObject* parent = nullptr);

    bool isWord() const { return m_isWord; }
    LibraryStore& store() const { return m_services.store; }
    const RuleDraft& draft() const { return m_draft.rule(); }
    // Typing into the two fields.
    void setFirst(const QString& text);
    void setSecond(const QString& text);
    // Both fields hold more than white space.
    bool canSave() const;
    // The primary button: savable, the library not busy and no change of this page running.
    bool saveEnabled() const;
    bool saved() const { return m_saved; }

    // The two settings of the Dictionary page, on until turned off.
    bool learning() const;
    void setLearning(bool on);
    bool nearMatch() const;
    void setNearMatch(bool on);
    std::optional<QString> learningError() const;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // Dictionary: the words in speech-priority order, then the learned spellings; Snippets:
    // the snippets in stored order. Only those that hold the query, when there is one.
    std::vector<LibraryRow> visibleRows() const;
    // The first word in speech-priority order.
    std::optional<QUuid> topWord() const;
    // The library is busy, or a change of this page is running.
    bool changesLocked() const;
    // False until the store has read the library the list shows.
    bool listLoaded() const;
    // A change of this page runs, or a save of its draft.
    bool working() const { return m_working || m_draft.saving(); }
    // "Move to top" of a word that is not first already, while changes are not locked.
    bool canMoveToTop(const QUuid& id) const;

    // The primary button: adds the draft as a new entry or saves the edited one.
    void save();
    // Loads an entry into the draft, or asks first when the draft has content.
    void beginEdit(const LibraryRow& row);
    void cancelDraft();
    void discardDraft();
    void keepEditing();
    bool discardAsked() const { return m_discard; }

    void requestDelete(const QUuid& id);
    void deleteEntry();
    void keepEntry();
    const std::optional<QUuid>& deleting() const { return m_deleting; }

    void moveToTop(const QUuid& id);

Q_SIGNALS:
    // Anything the page shows changed: the draft, the list, the flags, the settings.
    void changed();
    // The entries, the query or the lock changed: the list shows them anew.
    void listChanged();
    // The draft was replaced from outside the fields (an edit loaded, a save, a discard).
    void draftReplaced();
    void discardRequested();
    void deleteRequested();

private:
    using ListSnapshot = std::variant<std::vector<WordEntry>, std::vector<Snippet>>;

    bool isLearnedHint(const QUuid& id) const;
    bool duplicates(const QString& spoken) const;
    // The draft saved into the library as the store holds it when the change applies.
    std::function<void(LibraryData&)> draftChange(const QString& spoken) const;
    ListSnapshot list() const;
    void showList();
    void setWorking(bool working);
    void replaceDraft(RuleDraft draft);
    void playHaptic(bool saving);

    // Told whether a change succeeded once it has ended; it holds no strong link to the page.
    using Ended = std::function<void(bool succeeded)>;
    // Locks the changes for a save of the draft; its end goes to the draft, which outlives the page.
    Ended beginSave();
    Ended beginRemove();
    // What the page shows once a save of its draft, its own or an earlier page's, has ended.
    void showSaveEnd(bool succeeded, bool emptied);
    void finishRemove(bool succeeded);
    static QCoro::Task<void> writeLibrary(LibraryStore& store, ListSnapshot before, Ended ended);
    // A write of the learned spellings; its failure's sentence goes to the store's error.
    static QCoro::Task<void> writeLearned(LibraryStore& store, QCoro::Task<void> write, Ended ended);
    static QCoro::Task<void> prioritize(QPointer<PersonalizeLibrary> self, LibraryStore& store, QUuid id);
    // Puts the page's own list back as it was, leaving the rest of the library as it is now.
    static void restore(LibraryStore& store, const ListSnapshot& before);

    Services m_services;
    bool m_isWord = true;
    LibraryDraft& m_draft;
    std::optional<QUuid> m_deleting;
    std::optional<RuleDraft> m_pendingEdit;
    bool m_discard = false;
    bool m_saved = false;
    bool m_working = false;
    QString m_query;
};

} // namespace cantomelle
