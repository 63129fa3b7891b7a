#include "SyncClientFixture.h"

#include "personalize/WritingPreferenceStore.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"
#include "support/sync/PropertyCheck.h"
#include "sync/client/MakeSyncBindings.h"
#include "sync/engine/SyncDiskStore.h"
#include "sync/engine/SyncPrivacyConflictReview.h"
#include "syncrecords/SyncPrivacyReceipt.h"
#include "sync/links/LibraryItemValues.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdio.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

// Two devices of one account over HTTPS, each a real library store with its client and the
// program's bindings, driven in the program's pass order by random people, some of whose
// devices die inside a sync: from a chosen state write on, every write of the device's state
// file fails before its rename, so what the step wrote before (the library file, the
// archive) stays and the state does not, as a kill leaves it; the device is then opened again
// from its files, nothing of its memory kept.

namespace {

// State writes the device under test may still make before it dies; negative: no kill armed.
std::atomic<int> g_writesBeforeKill { -1 };

int renameUntilKilled(int fromFolder, const char* from, int toFolder, const char* to)
{
    int left = g_writesBeforeKill.load();
    while (left > 0 && !g_writesBeforeKill.compare_exchange_weak(left, left - 1)) { }
    if (left == 0) {
        errno = EIO;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

// Items and dictations numbered in the order made, so that a seed replays the same ids.
int g_made = 0;
QUuid nextID() { return uuid(10'000 + ++g_made); }

enum class Kind { word, snippet, spelling };
constexpr std::array kKinds { Kind::word, Kind::snippet, Kind::spelling };

// What a person may type for an item: its key (the spoken form, the phrase, the spelling) and
// its text. Keys differ in case and spaces only, so that both devices meet on them.
QString keyText(Kind kind, int key)
{
    static const QStringList words { QStringLiteral("kube"), QStringLiteral(" Kube"), QStringLiteral("helm") };
    static const QStringList phrases { QStringLiteral("sig"), QStringLiteral("SIG "), QStringLiteral("addr") };
    static const QStringList spellings { QStringLiteral("Kubectl"), QStringLiteral("kubectl"), QStringLiteral("Zorblat") };
    const QStringList& list = kind == Kind::word ? words : kind == Kind::snippet ? phrases : spellings;
    return list[key % list.size()];
}

QString normalized(const QString& text) { return text.trimmed().toLower(); }

QString itemText(Kind kind, int value)
{
    return (kind == Kind::word ? QStringLiteral("Written %1") : QStringLiteral("Snippet text %1")).arg(value);
}

std::optional<Kind> kindOf(const SyncValue& value)
{
    switch (value.kind()) {
    case SyncValue::Kind::vocabulary:
        return Kind::word;
    case SyncValue::Kind::snippet:
        return Kind::snippet;
    case SyncValue::Kind::learnedSpelling:
        return Kind::spelling;
    default:
        return std::nullopt;
    }
}

// A value's key and text as the person typed them.
std::pair<QString, QString> typed(const SyncValue& value)
{
    if (const auto* word = std::get_if<SyncValue::Vocabulary>(&value.payload()))
        return { normalized(word->spoken), word->written };
    if (const auto* snippet = std::get_if<SyncValue::Snippet>(&value.payload()))
        return { normalized(snippet->phrase), snippet->text };
    if (const auto* spelling = std::get_if<SyncValue::LearnedSpelling>(&value.payload()))
        return { normalized(spelling->written), spelling->written };
    return {};
}

struct Step {
    enum Action { item, remove, dictate, archive, deleteEverywhere, sync, count };
    int action;
    int device;
    int kind;
    int key;
    int value;
    // Sync: the state write at which the device dies, none from 9 on. Deletions, by its rest
    // of 3: 0 applied as the pass finds it, 1 kept on the device, 2 removed from it. Archive:
    // odd also imported on the other computer, and with a rest of 3 by 4 chosen there too.
    int choice;
};

std::ostream& operator<<(std::ostream& out, const Step& s)
{
    static const char* names[] = { "item", "remove", "dictate", "archive", "deleteEverywhere", "sync" };
    return out << names[s.action] << "(device " << s.device << ", kind " << s.kind << ", key " << s.key << ", value "
               << s.value << ", choice " << s.choice << ")";
}

// One computer of the account: a real library store on its own home, its client and the
// program's bindings, reopened from its files after a kill.
class Peer {
public:
    Peer(QString home, QUrl origin, HttpTrust trust, CloudEditingSession session)
        : m_home(std::move(home))
        , m_origin(std::move(origin))
        , m_trust(std::move(trust))
        , m_session(std::move(session))
        , m_defaults(m_home + QStringLiteral("/defaults.json"))
        , m_location { m_home, kFolder }
    {
        open();
    }
    ~Peer() { close(); }

    void open()
    {
        store = std::make_unique<LibraryStore>(
            m_home + QStringLiteral("/Cantomelle/mac-library.json"), m_notifications, m_checker, m_defaults);
        test::waitFor(store->writesFinished());
        client = SyncClient::make(
            SyncConfiguration::standard(kSyncKey, kFolder, m_origin, m_location, HttpExchange(m_trust)), m_session);
        const UserDefaults& defaults = m_defaults;
        const WritingPreferenceLocation where = m_location;
        WritingStoreLoader loader = [&defaults, where] {
            return std::optional(WritingPreferenceStore::standard(defaults, where));
        };
        bindings.emplace(makeSyncBindings(store.get(), std::move(loader), &m_notifications));
        if (m_dictationOrigin)
            store->setSyncHistoryOrigin([origin = m_dictationOrigin] { return origin; });
    }

    void close()
    {
        bindings.reset();
        client.reset();
        if (store) {
            test::waitFor(store->writesFinished());
            store.reset();
        }
        test::runUntilIdle();
    }

    // The process dies: nothing in memory survives, the files are what is left.
    void kill()
    {
        close();
        g_writesBeforeKill = -1;
        open();
    }

    void enable()
    {
        for (const SyncScope scope : { SyncScope::library, SyncScope::history })
            test::waitFor(client->enableScope(scope));
        m_dictationOrigin = client->captureSyncOrigin(test::waitFor(client->readState()));
        store->setSyncHistoryOrigin([origin = m_dictationOrigin] { return origin; });
    }

    // Each scope in the program's pass order: recover, decisions, stage, pass, apply. True when
    // anything moved. With `killAt`, the device dies at that state write from now.
    bool round(int killAt = 0)
    {
        if (killAt > 0) {
            SyncDiskCalls calls = SyncDiskCalls::system();
            calls.renameat = renameUntilKilled;
            // The queue's own store: the client hands it out read-only.
            const_cast<SyncDiskStore&>(client->store()->store()).setCallsForTesting(calls);
            g_writesBeforeKill = killAt - 1;
        }
        try {
            const bool moved = passes();
            // Armed past the round's last write: the device dies once the round is done.
            if (killAt > 0)
                kill();
            return moved;
        } catch (...) {
            if (killAt == 0)
                throw;
            RC_LOG() << "  killed at " << killAt << std::endl;
            kill();
            return true;
        }
    }

    // The conflicts of the last passes settled by the person's choices; true when one was.
    bool settle(const std::function<bool()>& chooseCloud)
    {
        bool settled = false;
        const SyncDeviceState state = test::waitFor(client->readState());
        std::set<QUuid> open = conflicts;
        for (const auto& [id, conflict] : state.replica.conflicts)
            open.insert(id);
        for (const QUuid& id : open)
            settled |= settleOne(id, chooseCloud());
        for (const auto& [id, deletion] : state.privacyDeletions) {
            // A deletion the server refused since the record moved on: asked again over it.
            if (deletion.receipt && deletion.receipt->status == SyncPrivacyReceipt::Status::conflict) {
                try {
                    const SyncPrivacyConflictReview review = test::waitFor(client->privacyConflictReview(deletion));
                    test::waitFor(client->resolvePrivacyConflict(review));
                    RC_LOG() << "  asked again " << id.toString().toStdString() << std::endl;
                    settled = true;
                } catch (...) {
                    // Answered meanwhile.
                }
                continue;
            }
            // Deletions this device asked for that its copy kept from applying by themselves.
            if (!failedDeletions.contains(id))
                continue;
            settled |= resolveDeletion(deletion, chooseCloud() ? SyncPrivacyLocalChoice::removeFromDevice
                                                               : SyncPrivacyLocalChoice::keepOnDevice);
        }
        return settled;
    }

    // The person's choice, or the other one when this device refuses it (a record deleted
    // everywhere cannot be kept over by this device's copy): false when neither settles it,
    // as when it was settled meanwhile or is no longer the device's to settle.
    bool settleOne(const QUuid& id, bool cloudFirst)
    {
        for (const bool cloud : { cloudFirst, !cloudFirst }) {
            try {
                const auto review = bindings->decisions.review;
                const SyncConflictReview reviewed = test::waitFor(review(client, id, {}));
                const auto decide = cloud ? bindings->decisions.useCloud : bindings->decisions.useLocal;
                test::waitFor(decide(client, reviewed, {}));
                RC_LOG() << "  settled " << id.toString().toStdString() << (cloud ? " cloud" : " local") << std::endl;
                return true;
            } catch (const std::exception& e) {
                RC_LOG() << "  settling " << id.toString().toStdString() << " refused " << e.what() << std::endl;
            }
        }
        return false;
    }

    bool resolveDeletion(const SyncPrivacyDeletion& deletion, SyncPrivacyLocalChoice choice)
    {
        try {
            const auto review = bindings->reviewPrivacyLocal;
            const SyncPrivacyLocalReview reviewed = test::waitFor(review(client, deletion, {}));
            const auto resolve = bindings->resolvePrivacyLocal;
            test::waitFor(resolve(client, reviewed, choice, {}));
            failedDeletions.erase(deletion.recordID);
            RC_LOG() << "  resolved " << deletion.recordID.toString().toStdString() << " " << int(choice) << std::endl;
            if (choice == SyncPrivacyLocalChoice::keepOnDevice && reviewed.local.value)
                kept.insert(deletion.recordID);
            return true;
        } catch (...) {
            return false;
        }
    }

    LibraryData libraryWithSpellings() const
    {
        LibraryData library = store->data();
        library.syncLearnedSpellings = store->learnedHints();
        return library;
    }

    std::vector<CaptureResult> archived()
    {
        const std::set<QUuid> ids = test::waitFor(store->archive().allIDs());
        return test::waitFor(store->archive().records(ids));
    }

    std::unique_ptr<LibraryStore> store;
    std::shared_ptr<SyncClient> client;
    std::optional<SyncBindings> bindings;
    // Conflicts the passes reported, for the person to settle.
    std::set<QUuid> conflicts;
    // Deletions asked for here that the pass could not apply by itself.
    std::set<QUuid> failedDeletions;
    // Records whose deletion the person chose to keep a copy of here.
    std::set<QUuid> kept;
    // Older dictations imported here and never chosen for sync: they stay in this archive
    // whatever the account does with the other computer's copy.
    std::set<QUuid> importedOnly;

private:
    bool passes()
    {

        bool moved = test::waitFor(client->resumePrivacyDeletions()) > 0;
        conflicts.clear();
        for (const SyncScope scope : { SyncScope::library, SyncScope::history }) {
            const auto recover = bindings->decisions.recover;
            const LibrarySyncOutcome recovered = test::waitFor(recover(client, scope, {}));
            const int decided = test::waitFor(client->store()->update(client->lease()->fence(), {},
                [this, scope](SyncDeviceState& state) { return client->applyRemoteDecisions(state, scope); }));
            int staged = 0;
            if (scope == SyncScope::library) {
                const auto stage = bindings->stageLibrary;
                const LibrarySyncOutcome outcome = test::waitFor(stage(client, {}));
                staged = outcome.changed;
                conflicts.insert(outcome.conflicts.begin(), outcome.conflicts.end());
            } else {
                const auto stage = bindings->stageHistory;
                staged = test::waitFor(stage(client, {}));
            }
            const SyncPassResult result = test::waitFor(client->runPass(scope));
            moved |= applyCompletedDeletions();
            const auto apply = scope == SyncScope::library ? bindings->applyLibrary : bindings->applyHistory;
            const LibrarySyncOutcome applied = test::waitFor(apply(client, {}));
            conflicts.insert(applied.conflicts.begin(), applied.conflicts.end());
            conflicts.insert(recovered.conflicts.begin(), recovered.conflicts.end());
            moved |= recovered.changed + decided + staged + applied.changed > 0 || result == SyncPassResult::moreWork;
        }
        return moved;
    }

    bool applyCompletedDeletions()
    {
        bool applied = false;
        const SyncDeviceState state = test::waitFor(client->readState());
        for (const auto& [id, deletion] : state.privacyDeletions) {
            if (!deletion.receipt
                || (deletion.receipt->status != SyncPrivacyReceipt::Status::deleted
                    && deletion.receipt->status != SyncPrivacyReceipt::Status::purged))
                continue;
            try {
                const auto apply = bindings->applyPrivacy;
                test::waitFor(apply(client, deletion, {}));
                RC_LOG() << "  deletion applied " << id.toString().toStdString() << std::endl;
                failedDeletions.erase(id);
                applied = true;
            } catch (const std::exception& e) {
                RC_LOG() << "  deletion " << id.toString().toStdString() << " refused " << e.what() << std::endl;
                failedDeletions.insert(id); // this device's copy differs: the person decides
            }
        }
        return applied;
    }

    QString m_home;
    QUrl m_origin;
    HttpTrust m_trust;
    CloudEditingSession m_session;
    UserDefaults m_defaults;
    WritingPreferenceLocation m_location;
    NotificationCenter m_notifications;
    test::FakeSpellChecker m_checker;
    std::optional<CaptureSyncOrigin> m_dictationOrigin;
};

// What the people did, for the judgement at the end.
struct Intent {
    // Per kind, every text typed under each key.
    std::map<std::pair<Kind, QString>, std::set<QString>> typed;
    // Keys removed or deleted everywhere at some point: their items may be gone.
    std::set<std::pair<Kind, QString>> released;
    // Dictations made, and those deleted everywhere.
    std::map<QUuid, QString> dictated;
    std::set<QUuid> releasedDictations;
};

class StoreSyncConvergence : public SyncClientTest {
protected:
    std::unique_ptr<Peer> peer(const test::TemporaryFolder& home)
    {
        return std::make_unique<Peer>(
            home.path(), backend.url(QString()), HttpTrust { { backend.certificate() } }, session(QUuid::createUuid()));
    }

    // The library device A ends with. The person settles each conflict as `chooseCloud` says,
    // by default at random.
    LibraryData runCase(
        const std::vector<Step>& steps, std::function<bool()> chooseCloud = [] { return *rc::gen::arbitrary<bool>(); })
    {
        g_made = 0;
        // The account empty again: nothing of an earlier case is left on the server.
        server.edit([this](test::SyncServerModel& model) { model = test::SyncServerModel(account); });
        std::array<test::TemporaryFolder, 2> homes;
        std::array<std::unique_ptr<Peer>, 2> peers { peer(homes[0]), peer(homes[1]) };
        for (auto& peer : peers)
            peer->enable();
        Intent intent;
        int dictations = 0;
        // What both devices hold synced before the people start: one item of each kind and
        // a dictation, all made on A.
        for (int kind = 0; kind < 3; ++kind)
            perform(*peers[0], nullptr, Step { Step::item, 0, kind, 2, 0, 0 }, intent, dictations);
        perform(*peers[0], nullptr, Step { Step::dictate, 0, 0, 0, 5, 0 }, intent, dictations);
        for (auto& peer : peers)
            RC_ASSERT(peer->round());
        for (const Step& step : steps) {
            RC_LOG() << step << std::endl;
            perform(*peers[std::size_t(step.device)], &*peers[std::size_t(1 - step.device)], step, intent, dictations);
        }
        quiesce(peers, chooseCloud);
        judge(peers, intent);
        return peers[0]->store->data();
    }

    // Both devices in turn until neither moves, the people settling what the passes set aside.
    static void quiesce(std::array<std::unique_ptr<Peer>, 2>& peers, const std::function<bool()>& chooseCloud)
    {
        int quiet = 0;
        for (int round = 0; quiet < 2; ++round) {
            RC_ASSERT(round < 16);
            Peer& peer = *peers[std::size_t(round % 2)];
            const bool moved = peer.round();
            const bool settled = peer.settle(chooseCloud);
            quiet = moved || settled ? 0 : quiet + 1;
        }
    }

    static void importArchived(Peer& peer, const CaptureResult& capture, bool include)
    {
        test::waitFor(peer.store->archive().insert({ capture }));
        (void)test::waitFor(peer.store->sync().recountImported());
        if (!include) {
            peer.importedOnly.insert(capture.id);
            return;
        }
        const auto review = peer.bindings->reviewArchive;
        const HistorySelectionReview page = test::waitFor(review(peer.client, 0, {}));
        const auto including = peer.bindings->includeArchive;
        test::waitFor(including(peer.client, page, sync::UuidSet { capture.id }, {}));
    }

    void perform(Peer& peer, Peer* other, const Step& s, Intent& intent, int& dictations)
    {
        const Kind kind = kKinds[s.kind];
        const QString key = keyText(kind, s.key);
        switch (s.action) {
        case Step::item:
            putItem(peer, kind, key, itemText(kind, s.value));
            intent.typed[{ kind, normalized(key) }].insert(kind == Kind::spelling ? key : itemText(kind, s.value));
            break;
        case Step::remove:
            removeItem(peer, kind, key);
            intent.released.insert({ kind, normalized(key) });
            break;
        case Step::dictate: {
            CaptureResult capture;
            capture.id = nextID();
            capture.text = QStringLiteral("Dictation %1").arg(++dictations);
            capture.createdAt = clock.date() - s.value;
            capture.cleanupState = QStringLiteral("cleaned");
            peer.store->beginCapture(capture.id);
            RC_ASSERT(test::waitFor(peer.store->commitDictation(capture)));
            RC_ASSERT(test::waitFor(peer.store->save()));
            intent.dictated.emplace(capture.id, capture.text.toString());
            break;
        }
        case Step::archive: {
            CaptureResult capture;
            capture.id = nextID();
            capture.text = QStringLiteral("Imported %1").arg(++dictations);
            capture.createdAt = clock.date() - 86'400 - s.value;
            capture.cleanupState = QStringLiteral("cleaned");
            importArchived(peer, capture, true);
            // The same older history imported on the other computer too, and maybe chosen
            // there as well.
            if (other && s.choice % 2 == 1)
                importArchived(*other, capture, s.choice % 4 == 3);
            intent.dictated.emplace(capture.id, capture.text.toString());
            break;
        }
        case Step::deleteEverywhere:
            deleteEverywhere(peer, s, intent);
            break;
        case Step::sync:
            // One sync in three dies on the way.
            (void)peer.round(s.choice < 9 ? s.choice : 0);
            break;
        }
    }

    static void putItem(Peer& peer, Kind kind, const QString& key, const QString& text)
    {
        if (kind == Kind::spelling) {
            std::vector<WordEntry> spellings = peer.store->learnedHints();
            if (std::none_of(spellings.begin(), spellings.end(),
                    [&](const WordEntry& w) { return normalized(w.written) == normalized(key); }))
                spellings.insert(spellings.begin(), WordEntry { nextID(), key, key });
            test::waitFor(peer.store->writeLearnedSpellings(std::move(spellings)));
            return;
        }
        LibraryData library = peer.store->data();
        if (kind == Kind::word) {
            const auto found = std::find_if(library.words.begin(), library.words.end(),
                [&](const WordEntry& w) { return normalized(w.spoken) == normalized(key); });
            if (found == library.words.end())
                library.words.push_back(WordEntry { nextID(), key, text });
            else
                found->written = text;
        } else {
            const auto found = std::find_if(library.snippets.begin(), library.snippets.end(),
                [&](const Snippet& s) { return normalized(s.phrase) == normalized(key); });
            if (found == library.snippets.end())
                library.snippets.push_back(Snippet { nextID(), key, text });
            else
                found->text = text;
        }
        peer.store->setData(std::move(library));
        RC_ASSERT(test::waitFor(peer.store->save()));
    }

    static void removeItem(Peer& peer, Kind kind, const QString& key)
    {
        const auto matches = [&](const QString& text) { return normalized(text) == normalized(key); };
        // A copy kept here that the person now removes is theirs to lose.
        for (const auto& [id, value] : LibrarySync::libraryValues(peer.libraryWithSpellings())) {
            if (kindOf(value) == kind && matches(typed(value).first))
                peer.kept.erase(id);
        }
        if (kind == Kind::spelling) {
            std::vector<WordEntry> spellings = peer.store->learnedHints();
            std::erase_if(spellings, [&](const WordEntry& w) { return matches(w.written); });
            test::waitFor(peer.store->writeLearnedSpellings(std::move(spellings)));
            return;
        }
        LibraryData library = peer.store->data();
        std::erase_if(library.words, [&](const WordEntry& w) { return kind == Kind::word && matches(w.spoken); });
        std::erase_if(library.snippets, [&](const Snippet& s) { return kind == Kind::snippet && matches(s.phrase); });
        peer.store->setData(std::move(library));
        RC_ASSERT(test::waitFor(peer.store->save()));
    }

    // The person asks the account to delete one of its records, picked among those the
    // device's replica holds active, and maybe says at once what to do with the copy here.
    static void deleteEverywhere(Peer& peer, const Step& s, Intent& intent)
    {
        const SyncDeviceState state = test::waitFor(peer.client->readState());
        std::vector<const SyncRecord*> active;
        for (const auto& [id, record] : state.replica.records) {
            if (record.isActive() && (record.kind == SyncValue::Kind::dictation || kindOf(*record.value()))
                && !state.privacyDeletions.contains(id))
                active.push_back(&record);
        }
        if (active.empty())
            return;
        const SyncRecord& record = *active[std::size_t(s.key + s.value) % active.size()];
        RC_LOG() << "  deleting " << record.id.toString().toStdString() << " " << (record.value() ? record.value()->toJson().dump() : "") << std::endl;
        try {
            const SyncDeletionReview review = peer.client->deletionReview(state, record.id);
            test::waitFor(peer.client->requestDeletion(review));
        } catch (...) {
            return; // refused before anything was sent
        }
        if (const std::optional<Kind> kind = kindOf(*record.value()))
            intent.released.insert({ *kind, typed(*record.value()).first });
        else
            intent.releasedDictations.insert(record.id);
        const SyncDeviceState after = test::waitFor(peer.client->readState());
        const auto deletion = after.privacyDeletions.find(record.id);
        if (s.choice % 3 == 0 || deletion == after.privacyDeletions.end())
            return;
        (void)peer.resolveDeletion(deletion->second,
            s.choice % 3 == 1 ? SyncPrivacyLocalChoice::keepOnDevice : SyncPrivacyLocalChoice::removeFromDevice);
    }

    using Key = std::pair<Kind, QString>;

    // Every item and dictation of a device but the copies kept on either device alone, the
    // items that share a kept copy's key (the copy holds the key there), and the dictations
    // deleted everywhere that this archive holds without having chosen them: by id, the value.
    static std::map<QUuid, std::string> shared(const LibraryData& library, const std::vector<CaptureResult>& archived,
        const std::set<QUuid>& keptAnywhere, const std::set<Key>& keptKeys, const std::set<QUuid>& importedOnly)
    {
        std::map<QUuid, std::string> values;
        for (const auto& [id, value] : LibrarySync::libraryValues(library)) {
            if (!keptAnywhere.contains(id) && !keptKeys.contains({ *kindOf(value), typed(value).first }))
                values.emplace(id, value.toJson().dump());
        }
        const auto addCapture = [&](const CaptureResult& capture) {
            if (!keptAnywhere.contains(capture.id))
                values.emplace(capture.id, capture.text.toString().toStdString());
        };
        std::for_each(library.history.begin(), library.history.end(), addCapture);
        for (const CaptureResult& capture : archived) {
            if (!importedOnly.contains(capture.id))
                addCapture(capture);
        }
        return values;
    }

    void judge(std::array<std::unique_ptr<Peer>, 2>& peers, const Intent& intent)
    {
        std::array<std::map<QUuid, std::string>, 2> values;
        std::set<QUuid> keptAnywhere;
        std::set<Key> keptKeys;
        for (const auto& peer : peers) {
            keptAnywhere.insert(peer->kept.begin(), peer->kept.end());
            for (const auto& [id, value] : LibrarySync::libraryValues(peer->libraryWithSpellings())) {
                if (peer->kept.contains(id))
                    keptKeys.insert({ *kindOf(value), typed(value).first });
            }
        }
        for (std::size_t i = 0; i < 2; ++i) {
            Peer& peer = *peers[i];
            // Every file loads, and holds what the store held.
            const LibraryData held = peer.libraryWithSpellings();
            peer.kill();
            const LibraryData library = peer.libraryWithSpellings();
            RC_ASSERT(library == held);
            RC_LOG() << "device " << i << " library " << library.toJson(PrivateStorage::on).dump() << std::endl;
            const SyncDeviceState state = test::waitFor(peer.client->store()->load());
            RC_ASSERT(state.replica.pending.empty());
            const std::vector<CaptureResult> archived = peer.archived();

            // Nothing twice: one item per key and kind, one capture per id.
            std::set<std::pair<Kind, QString>> keys;
            for (const auto& [id, value] : LibrarySync::libraryValues(library)) {
                const std::optional<Kind> kind = kindOf(value);
                RC_ASSERT(kind.has_value());
                RC_ASSERT(keys.insert({ *kind, typed(value).first }).second);
                RC_ASSERT(intent.typed.contains({ *kind, typed(value).first }));
                RC_ASSERT(intent.typed.at({ *kind, typed(value).first }).contains(typed(value).second));
            }
            std::set<QUuid> captures;
            for (const CaptureResult& capture : library.history)
                RC_ASSERT(captures.insert(capture.id).second);
            for (const CaptureResult& capture : archived)
                RC_ASSERT(captures.insert(capture.id).second);

            // Nothing a person kept lost: every key typed and never removed is here, and every
            // dictation never deleted everywhere.
            for (const auto& [key, texts] : intent.typed) {
                if (!intent.released.contains(key))
                    RC_ASSERT(keys.contains(key));
            }
            for (const auto& [id, text] : intent.dictated) {
                if (!intent.releasedDictations.contains(id))
                    RC_ASSERT(captures.contains(id));
            }
            for (const QUuid& id : peer.kept) {
                const bool inLibrary = LibrarySync::libraryValues(library).contains(id);
                RC_ASSERT(inLibrary || captures.contains(id));
            }
            // An import never chosen here is not the account's to delete.
            std::set<QUuid> importedOnly;
            for (const QUuid& id : peer.importedOnly) {
                RC_ASSERT(captures.contains(id));
                if (intent.releasedDictations.contains(id))
                    importedOnly.insert(id);
            }
            values[i] = shared(library, archived, keptAnywhere, keptKeys, importedOnly);
        }
        RC_ASSERT(values[0] == values[1]);
    }
};

// The device's own process killed wherever its sync stands: a few steps in, the kill lands
// inside the next one, between its writes or within one.
TEST_F(StoreSyncConvergence, ADeviceKilledInsideItsSyncLoadsAgainAndItsNextPassesFinishTheStep)
{
    std::array<test::TemporaryFolder, 2> homes;
    const CloudEditingSession killed = session(QUuid::createUuid());
    const HttpTrust trust { { backend.certificate() } };
    Peer(homes[0].path(), backend.url(QString()), trust, killed).enable();
    const QString pem = homes[1].write(QStringLiteral("backend.pem"), backend.certificate().toPem());
    test::SpawnedChild child;
    ASSERT_TRUE(child.start(CANTOMELLE_STORE_SYNC_KILL_CHILD,
        { homes[0].path().toUtf8(), backend.url(QString()).toString().toUtf8(), pem.toUtf8(),
            killed.accessToken.toUtf8(), killed.sessionID.toString(QUuid::WithoutBraces).toUtf8(),
            QByteArray::number(killed.expiresAt, 'f', 3), kSyncKey.toUtf8(), kFolder.toUtf8() }));
    ASSERT_TRUE(test::processEventsUntil([&] { return child.output().contains("step 2\n") || !child.running(); }, 60000));
    ASSERT_TRUE(child.running()) << child.output().toStdString();
    child.kill();
    ASSERT_TRUE(test::processEventsUntil([&] { return !child.running(); }, 60000));
    ASSERT_TRUE(child.killed()) << child.output().toStdString();

    std::array<std::unique_ptr<Peer>, 2> peers { std::make_unique<Peer>(
                                                      homes[0].path(), backend.url(QString()), trust, killed),
        peer(homes[1]) };
    const std::vector<WordEntry> made = peers[0]->store->data().words;
    ASSERT_GE(made.size(), 3u) << "the words of the steps that ended are in the library file";
    (void)test::waitFor(peers[0]->client->store()->load());
    peers[1]->enable();
    quiesce(peers, [] { return false; });
    std::array<std::vector<QString>, 2> spoken;
    for (std::size_t i = 0; i < 2; ++i) {
        for (const WordEntry& word : peers[i]->store->data().words)
            spoken[i].push_back(word.spoken);
        std::sort(spoken[i].begin(), spoken[i].end());
        EXPECT_EQ(std::adjacent_find(spoken[i].begin(), spoken[i].end()), spoken[i].end()) << "a word twice";
        for (const WordEntry& word : made)
            EXPECT_TRUE(std::binary_search(spoken[i].begin(), spoken[i].end(), word.spoken)) << word.spoken.toStdString();
    }
    EXPECT_EQ(spoken[0], spoken[1]);
    EXPECT_TRUE(test::waitFor(peers[0]->client->store()->load()).replica.pending.empty());
}

// An older dictation imported on both computers and chosen for sync on B only, then deleted
// everywhere from B: A's import was never the account's, so it stays while B's goes.
TEST_F(StoreSyncConvergence, AnImportChosenOnOneDeviceAndDeletedEverywhereThereStaysWhereNeverChosen)
{
    const std::vector<Step> steps { Step { Step::archive, 1, 0, 0, 0, 5 }, Step { Step::sync, 1, 0, 0, 0, 9 },
        // The fifth active record, after the three items and the dictation both devices start with.
        Step { Step::deleteEverywhere, 1, 0, 0, 4, 0 } };
    test::checkProperty([&] { runCase(steps); }, 1, test::CaseCount::exactly);
}

// B removes the snippet "addr" and types it again, which makes a new record with the same
// phrase, while A edits the old one; A's edit reaches the account first, and the person
// settles B's conflict on the old record before B's next pass. Either way one "addr" is left:
// the synced edit replaces the retyped snippet, or the retyped snippet stands and the old
// record is deleted over A's edit.
TEST_F(StoreSyncConvergence, ARetypedItemMeetingAnEditOfTheOneItReplacedIsSettledEitherWay)
{
    struct Case {
        bool cloud;
        QString text;
    };
    const Case cases[] = { { true, QStringLiteral("Snippet text 2") }, { false, QStringLiteral("Snippet text 1") } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cloud ? "synced copy" : "this device's copy");
        const std::vector<Step> steps { Step { Step::remove, 1, 1, 2, 0, 0 }, Step { Step::item, 1, 1, 2, 1, 0 },
            Step { Step::item, 0, 1, 2, 2, 0 }, Step { Step::sync, 0, 0, 0, 0, 9 } };
        LibraryData library;
        test::checkProperty([&] { library = runCase(steps, [&] { return c.cloud; }); }, 1, test::CaseCount::exactly);
        const auto addr = std::find_if(library.snippets.begin(), library.snippets.end(),
            [](const Snippet& s) { return s.phrase == QStringLiteral("addr"); });
        ASSERT_NE(addr, library.snippets.end());
        EXPECT_EQ(addr->text.toStdString(), c.text.toStdString());
    }
}

// B types "kube" and A types it too before B syncs; A then deletes its "kube" everywhere and
// keeps it here. B's "kube" reaching A leaves A's kept copy in place.
TEST_F(StoreSyncConvergence, ACopyKeptOnADeviceStaysWhenTheOtherDeviceSendsItsKey)
{
    const std::vector<Step> steps { Step { Step::item, 1, 0, 0, 0, 0 }, Step { Step::item, 0, 0, 0, 0, 0 },
        Step { Step::sync, 0, 0, 0, 0, 9 },
        // The fifth active record, after the three items and the dictation both devices start with.
        Step { Step::deleteEverywhere, 0, 0, 2, 2, 1 } };
    test::checkProperty([&] { (void)runCase(steps); }, 1, test::CaseCount::exactly);
}

TEST_F(StoreSyncConvergence, BothDevicesEndWithTheSameItemsNoneTwiceNoneLost)
{
    // Full-size ranges from the first case: the property's size would keep early cases at zero.
    const auto action = rc::gen::weightedElement<int>({ { 3, Step::item }, { 1, Step::remove }, { 1, Step::dictate },
        { 1, Step::archive }, { 2, Step::deleteEverywhere }, { 3, Step::sync } });
    const auto step = rc::gen::resize(100,
        rc::gen::construct<Step>(action, rc::gen::inRange(0, 2), rc::gen::inRange(0, 3),
            rc::gen::inRange(0, 3), rc::gen::inRange(0, 4), rc::gen::inRange(0, 24)));
    test::checkProperty(
        [&] {
            const int count = *rc::gen::resize(100, rc::gen::inRange(1, 13));
            runCase(*rc::gen::container<std::vector<Step>>(std::size_t(count), step));
        },
        10);
}

} // namespace
