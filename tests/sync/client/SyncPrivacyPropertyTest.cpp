// Two devices of one account, each with its real store and sync model, deleting words
// everywhere, restoring them, keeping or removing their own copies and downloading them again,
// while replies go missing and devices are killed and reopened from their files. Once
// everything has settled, what each device holds must follow what the user chose.
#include "SyncClientFixture.h"

#include "runtime/Json.h"
#include "support/Fixtures.h"
#include "support/sync/PropertyCheck.h"
#include "support/sync/SyncDevice.h"

#include <array>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace std::chrono_literals;

namespace {

constexpr int kWords = 2;

struct Step {
    enum class Kind { deleteEverywhere, editAndDelete, restore, keepHere, removeHere, removeKept, download, pass, kill };
    Kind kind = Kind::pass;
    int device = 0;
    int word = 1;
    // The server's replies are cut off mid-body while the step runs: it acts, the device never hears.
    bool lostReplies = false;
};

const char* nameOf(Step::Kind kind)
{
    constexpr std::array names { "deleteEverywhere", "editAndDelete", "restore", "keepHere", "removeHere",
        "removeKept", "download", "pass", "kill" };
    return names[std::size_t(kind)];
}

std::ostream& operator<<(std::ostream& out, const Step& step)
{
    return out << nameOf(step.kind) << "(" << "AB"[step.device] << ", word " << step.word
               << (step.lostReplies ? ", replies lost" : "") << ")";
}

rc::Gen<Step> anyStep()
{
    return rc::gen::apply(
        [](int kind, int device, int word, bool lost) { return Step { Step::Kind(kind), device, word, lost }; },
        // Deletions and the choices after them most often; a kill now and then.
        rc::gen::weightedElement<int>({ { 2, 0 }, { 3, 1 }, { 3, 2 }, { 3, 3 }, { 1, 4 }, { 2, 5 }, { 1, 6 }, { 2, 7 }, { 1, 8 } }),
        rc::gen::resize(rc::kNominalSize, rc::gen::inRange(0, 2)),
        rc::gen::resize(rc::kNominalSize, rc::gen::inRange(1, kWords + 1)),
        rc::gen::weightedElement<bool>({ { 1, true }, { 3, false } }));
}

template <class T> std::optional<T> outcome(QCoro::Task<T>&& task)
{
    try {
        return test::waitFor(std::move(task));
    } catch (...) {
        return std::nullopt;
    }
}

bool attempt(QCoro::Task<bool>&& task)
{
    return outcome(std::move(task)).value_or(false);
}

// What the user did, as far as the end state depends on it.
struct Journal {
    // Per device, the records whose own copy the user chose to keep there.
    std::array<sync::UuidSet, 2> keptHere;
    // Per device, the records whose kept copy the user removed there and did not download
    // again: they stay off that device even when restored elsewhere.
    std::array<sync::UuidSet, 2> removedHere;
    // Texts of copies kept on a device: they must never reach the server again.
    std::set<QString> keptTexts;
    // Per device, each deletion request seen in its state: its record and base revision, and
    // whether the server answered it with a conflict.
    struct Request {
        QUuid recordID;
        qint64 baseRevision = 0;
        bool conflicted = false;
    };
    std::array<std::map<QUuid, Request>, 2> requests;
    int edits = 0;
};

class SyncPrivacyProperty : public SyncClientTest {
protected:
    void SetUp() override
    {
        SyncClientTest::SetUp();
        // Sessions outlive every case's passes on the manual clock.
        expiresAt = clock.date() + 365.0 * 24 * 3600;
    }

public:
    HttpTrust trust() const { return HttpTrust { { backend.certificate() } }; }

    void startDevice(int d)
    {
        devices[d].emplace(homes[d]->path(), kFolder);
        const CloudEditingSession signedIn = session(uuid(1000 + ++sessions));
        tokens[signedIn.accessToken.toStdString()] = d;
        devices[d]->start({ kSyncKey, backend.url(QString()), trust(), signedIn, {} });
    }

    bool started(int d) const
    {
        return devices[d]->settled()
            && devices[d]->model->enabledScopes() == std::set { SyncScope::library, SyncScope::preferences };
    }

    // Each case has words of its own, on the server and pulled by both devices. The devices
    // of the last case go on when it ended settled; after a failed one both start afresh.
    void begin()
    {
        server.setHostility({});
        journal = {};
        first += kWords;
        for (int w = 1; w <= kWords; ++w)
            putOnServer(first + w, vocabulary(QStringLiteral("Word%1").arg(first + w), QStringLiteral("word%1").arg(first + w)));
        requestsBefore = int(server.requests("cantomelle_sync_mutate").size());
        if (!std::exchange(clean, false)) {
            for (int d = 0; d < 2; ++d) {
                devices[d].reset();
                homes[d].emplace();
                startDevice(d);
            }
            RC_ASSERT(settle([&] { return started(0) && started(1); }));
        } else {
            passBoth();
        }
        RC_ASSERT(settle([&] { return holdsAll(0) && holdsAll(1) && idle(0) && idle(1); }));
    }

    void TearDown() override
    {
        for (auto& device : devices)
            device.reset();
        SyncClientTest::TearDown();
    }

    QUuid id(int w) const { return uuid(first + w); }

    bool settled() const { return devices[0]->settled() && devices[1]->settled(); }

    bool holdsAll(int d) const
    {
        for (int w = 1; w <= kWords; ++w)
            if (!word(d, w))
                return false;
        return true;
    }

    std::optional<WordEntry> word(int d, int w) const
    {
        for (const WordEntry& entry : devices[d]->store->data().words)
            if (entry.id == id(w))
                return entry;
        return std::nullopt;
    }

    SyncModel& model(int d) const { return *devices[d]->model; }

    bool idle(int d) const { return !model(d).loading() && !model(d).changing(); }

    // Until `done` holds with nothing left for the event loop or a worker. A model shows no
    // operation while an automatic pass reads the state before its first scope or goes from
    // one scope to the next, so `done` read once may hold in the middle of a pass.
    static bool settle(const std::function<bool()>& done)
    {
        for (int round = 0; round < 100; ++round) {
            if (!test::processEventsUntil(done))
                return false;
            test::runUntilIdle();
            if (done())
                return true;
        }
        return false;
    }

    // Both devices' loop passes, 30 s on, whether they went through or failed. The clock goes
    // on in jumps shorter than a request's idle timeout and only while neither device is busy:
    // a request in flight would otherwise see its timeouts pass and fail. The first jump lets
    // a change's nudge pass run.
    void passBoth()
    {
        const std::array before { model(0).generation(), model(1).generation() };
        for (const Seconds jump : { Seconds(2), Seconds(10), Seconds(10), Seconds(9) }) {
            RC_ASSERT(settle([&] { return idle(0) && idle(1); }));
            clock.advance(jump);
        }
        RC_ASSERT(settle([&] {
            return idle(0) && idle(1) && model(0).generation() != before[0] && model(1).generation() != before[1];
        }));
    }

    void run(const Step& step)
    {
        // A device killed loses what was on its way to it anyway.
        if (step.lostReplies && step.kind != Step::Kind::kill)
            server.setHostility({ test::SyncHostility::Kind::reset });
        act(step);
        server.setHostility({});
        RC_ASSERT(settle([&] { return idle(0) && idle(1); }));
        noteRequests();
    }

    void act(const Step& step)
    {
        const int d = step.device;
        const QUuid id = this->id(step.word);
        switch (step.kind) {
        case Step::Kind::deleteEverywhere:
        case Step::Kind::editAndDelete: {
            const std::optional<SyncDeletionReview> review = outcome(model(d).reviewDeletion(id));
            if (!review)
                return;
            if (step.kind == Step::Kind::editAndDelete)
                edit(d, step.word);
            attempt(model(d).confirmDeletion(*review));
            return;
        }
        case Step::Kind::restore:
            if (const std::optional<SyncRestoreReview> review = outcome(model(d).reviewRestore(id)))
                attempt(model(d).confirmRestore(*review));
            return;
        case Step::Kind::keepHere:
            chooseLocal(d, SyncPrivacyLocalChoice::keepOnDevice);
            return;
        case Step::Kind::removeHere:
            chooseLocal(d, SyncPrivacyLocalChoice::removeFromDevice);
            return;
        case Step::Kind::removeKept: {
            const std::optional<KeptCopyPage> page = outcome(model(d).keptCopiesPage(std::nullopt));
            if (!page || page->items.empty())
                return;
            const std::optional<KeptCopyReview> review = outcome(model(d).reviewKeptCopy(page->items.front()));
            if (review && attempt(model(d).removeKeptCopy(*review)))
                journal.removedHere[d].insert(review->copy.recordID);
            return;
        }
        case Step::Kind::download: {
            std::optional<SyncConflictReview> review = outcome(model(d).reviewConflict(id));
            if (!review || !review->record.isActive())
                return;
            review->deviceDownload = true;
            if (attempt(model(d).resolveConflict(*review, true)))
                journal.removedHere[d].erase(id);
            return;
        }
        case Step::Kind::pass:
            passBoth();
            return;
        case Step::Kind::kill:
            devices[d].reset();
            startDevice(d);
            RC_ASSERT(settle([&] { return started(d); }));
            return;
        }
    }

    // This device's copy of the word changed just before it is deleted everywhere.
    void edit(int d, int w)
    {
        LibraryData library = devices[d]->store->data();
        for (WordEntry& entry : library.words)
            if (entry.id == id(w))
                entry.written = QStringLiteral("Edited-%1-").arg(++journal.edits);
        devices[d]->store->setData(std::move(library));
        RC_ASSERT(test::waitFor(devices[d]->store->save()));
    }

    // The user answers every deletion that waits for a choice about this device's copy.
    void chooseLocal(int d, SyncPrivacyLocalChoice choice)
    {
        const sync::UuidSet waiting = model(d).privacyLocalFailures();
        for (const QUuid& requestID : waiting) {
            const std::vector<SyncPrivacyDeletion> requests = model(d).privacyRequests();
            const auto found = std::find_if(requests.begin(), requests.end(),
                [&](const SyncPrivacyDeletion& deletion) { return deletion.id == requestID; });
            if (found == requests.end())
                continue;
            const std::optional<SyncPrivacyLocalReview> review = outcome(model(d).reviewPrivacyLocal(*found));
            if (!review)
                continue;
            const bool keep = choice == SyncPrivacyLocalChoice::keepOnDevice && review->local.value;
            if (!attempt(model(d).resolvePrivacyLocal(
                    *review, keep ? choice : SyncPrivacyLocalChoice::removeFromDevice)))
                continue;
            if (keep) {
                journal.keptHere[d].insert(found->recordID);
                journal.keptTexts.insert(std::get<SyncValue::Vocabulary>(review->local.value->payload()).written);
            }
        }
    }

    void noteRequests()
    {
        for (int d = 0; d < 2; ++d) {
            const SyncDeviceState state = test::waitFor(devices[d]->client->readState());
            for (const auto& [recordID, deletion] : state.privacyDeletions) {
                Journal::Request& seen = journal.requests[d][deletion.id];
                seen.recordID = deletion.recordID;
                seen.baseRevision = deletion.baseRevision;
                seen.conflicted = seen.conflicted
                    || (deletion.receipt && deletion.receipt->status == SyncPrivacyReceipt::Status::conflict);
            }
        }
    }

    // What a round of quiescence may still change: the server's head and each device's words.
    std::string snapshot() const
    {
        std::string text = std::to_string(server.model().head());
        for (int d = 0; d < 2; ++d)
            for (const WordEntry& entry : devices[d]->store->data().words)
                text += " " + std::to_string(d) + entry.id.toString().toStdString() + entry.written.toStdString();
        return text;
    }

    // No reply is lost any more; the user retries saved requests, settles conflicts with the
    // synced copy and answers every waiting choice by removing this device's copy, until a
    // whole round of passes changes nothing on the server or either device.
    void quiesce()
    {
        server.setHostility({});
        for (int round = 0; round < 10; ++round) {
            const std::string before = snapshot();
            bool idle = true;
            for (int d = 0; d < 2; ++d) {
                test::waitFor(model(d).retryPrivacyRequests());
                for (const SyncPrivacyDeletion& deletion : std::vector(model(d).privacyRequests()))
                    if (deletion.receipt && deletion.receipt->status == SyncPrivacyReceipt::Status::conflict)
                        if (auto review = outcome(model(d).privacyConflictReview(deletion)))
                            attempt(model(d).resolvePrivacyConflict(*review));
                chooseLocal(d, SyncPrivacyLocalChoice::removeFromDevice);
                for (const QUuid& id : sync::UuidSet(model(d).conflictIDs()))
                    if (auto review = outcome(model(d).reviewConflict(id)))
                        attempt(model(d).resolveConflict(*review, true));
                noteRequests();
            }
            passBoth();
            noteRequests();
            for (int d = 0; d < 2; ++d)
                idle = idle && model(d).privacyRequests().empty() && model(d).conflictIDs().empty()
                    && model(d).needsAnotherPass().empty() && model(d).pendingCount() == 0;
            if (idle && snapshot() == before)
                return;
        }
        RC_FAIL("the devices did not settle: " + left());
    }

    std::string left()
    {
        std::string text;
        for (int d = 0; d < 2; ++d)
            text += std::string(" ") + "AB"[d] + ": " + std::to_string(model(d).privacyRequests().size())
                + " requests, " + std::to_string(model(d).conflictIDs().size()) + " conflicts, "
                + std::to_string(model(d).pendingCount()) + " pending;";
        return text;
    }

    // The device's link and replica record of the word, and the server's history of it.
    std::string describe(int d, int w)
    {
        const SyncDeviceState state = test::waitFor(devices[d]->client->readState());
        std::string text;
        const LibraryData data = devices[d]->store->data();
        const auto link = data.localSyncLinks.find(id(w));
        if (link != data.localSyncLinks.end())
            text += std::string(" link: baseline ") + (link->second.baseline ? "yes" : "no") + ", marker "
                + (link->second.privacyMarker ? "yes" : "no") + ", kept "
                + (link->second.privacyMarker && link->second.privacyMarker->keptLocalCopy ? "yes" : "no")
                + ", removed " + (link->second.removedFromDevice ? "yes" : "no");
        else
            text += " no link";
        const auto record = state.replica.records.find(id(w));
        if (record != state.replica.records.end())
            text += ", replica revision " + std::to_string(record->second.revision) + (record->second.isActive() ? " active" : " gone");
        text += std::string(", failure ") + (model(d).failure() ? "yes" : "no") + ", local failures "
            + std::to_string(model(d).privacyLocalFailures().size()) + ", applied " + std::to_string(model(d).privacyApplied().size());
        text += ", server history:";
        const test::SyncServerModel held = server.model();
        for (const SyncRecord& r : held.historyOf(id(w)))
            text += " " + std::to_string(r.revision) + (r.isActive() ? "a" : r.isDeleted() ? "d" : "p");
        return text;
    }

    bool removedFromDevice(int d, int w) const
    {
        const LibraryData data = devices[d]->store->data();
        const auto link = data.localSyncLinks.find(id(w));
        return link != data.localSyncLinks.end() && link->second.removedFromDevice;
    }

    sync::UuidSet keptOn(int d)
    {
        std::optional<KeptCopyPage> page;
        try {
            page = test::waitFor(model(d).keptCopiesPage(std::nullopt));
        } catch (const std::exception& error) {
            RC_FAIL(std::string("no kept copies of ") + "AB"[d] + (model(d).loading() ? " (loading): " : ": ") + error.what());
        }
        sync::UuidSet ids;
        for (const KeptCopy& copy : page->items)
            ids.insert(copy.recordID);
        return ids;
    }

    void check()
    {
        const test::SyncServerModel held = server.model();
        for (int d = 0; d < 2; ++d) {
            const sync::UuidSet kept = keptOn(d);
            for (int w = 1; w <= kWords; ++w)
                if (kept.contains(id(w)) && !journal.keptHere[d].contains(id(w)))
                    RC_FAIL("a copy kept on " + std::string("AB").substr(std::size_t(d), 1) + " the user did not keep");
            for (int w = 1; w <= kWords; ++w) {
                const SyncRecord& record = held.records().at(id(w));
                const std::optional<WordEntry> local = word(d, w);
                const std::string where = std::string("AB").substr(std::size_t(d), 1) + ", word " + std::to_string(w);
                if (!record.isActive()) {
                    if (local && !kept.contains(id(w)))
                        RC_FAIL("deleted everywhere, yet still on " + where + ": " + local->written.toStdString()
                            + describe(d, w));
                    continue;
                }
                if (!local && removedFromDevice(d, w) && journal.removedHere[d].contains(id(w)))
                    continue;
                if (!local)
                    RC_FAIL("active on the server, yet missing on " + where + describe(d, w));
                const auto& synced = std::get<SyncValue::Vocabulary>(record.value()->payload());
                if (!kept.contains(id(w)) && local->written != synced.written)
                    RC_FAIL("a copy other than the synced one on " + where);
            }
        }
        checkMutations();
        checkDeletionIDs();
    }

    // The device whose session's token the request bears.
    int senderOf(const test::LoopbackRequest& request) const
    {
        for (const auto& [name, value] : request.headers)
            if (QString::fromStdString(name).compare(QStringLiteral("Authorization"), Qt::CaseInsensitive) == 0)
                if (const auto found = tokens.find(value.substr(std::string("Bearer ").size())); found != tokens.end())
                    return found->second;
        RC_FAIL("a request of no device's session");
    }

    // No kept copy went up again, and no device sent one change under two request ids.
    void checkMutations()
    {
        std::map<std::string, std::set<std::string>> ids;
        const std::vector<test::LoopbackRequest> sent = server.requests("cantomelle_sync_mutate");
        for (std::size_t n = std::size_t(requestsBefore); n < sent.size(); ++n) {
            Json body = Json::parse(sent[n].body);
            const std::string requestID = body["request_id"].get<std::string>();
            for (const QString& text : journal.keptTexts)
                if (sent[n].body.find(text.toStdString()) != std::string::npos)
                    RC_FAIL("a kept copy went up again: " + sent[n].body);
            body.erase("request_id");
            const std::string device = std::string("AB").substr(std::size_t(senderOf(sent[n])), 1);
            ids[device + " " + body.dump()].insert(requestID);
        }
        for (const auto& [change, requestIDs] : ids)
            if (requestIDs.size() > 1)
                RC_FAIL("sent under " + std::to_string(requestIDs.size()) + " ids: " + change);
    }

    // A deletion request keeps its id until the server answers it with a conflict.
    void checkDeletionIDs()
    {
        for (int d = 0; d < 2; ++d) {
            std::map<std::pair<QUuid, qint64>, int> unconflicted;
            for (const auto& [id, request] : journal.requests[d])
                if (!request.conflicted)
                    ++unconflicted[{ request.recordID, request.baseRevision }];
            for (const auto& [key, count] : unconflicted)
                if (count > 1)
                    RC_FAIL(std::string("AB").substr(std::size_t(d), 1) + " sent one deletion under "
                        + std::to_string(count) + " ids");
        }
    }

    // What the case came to, shown with the property's result.
    void classify()
    {
        const test::SyncServerModel held = server.model();
        bool erased = false, restored = false;
        for (int w = 1; w <= kWords; ++w) {
            const std::vector<SyncRecord>& history = held.historyOf(id(w));
            const bool gone = std::any_of(history.begin(), history.end(), [](const SyncRecord& r) { return !r.isActive(); });
            erased = erased || gone;
            restored = restored || (gone && history.back().isActive());
        }
        RC_CLASSIFY(erased, "deleted everywhere");
        RC_CLASSIFY(restored, "restored");
        RC_CLASSIFY(!journal.keptHere[0].empty() || !journal.keptHere[1].empty(), "kept on a device");
    }

    // A case runs on the devices the last one left, so RapidCheck's re-run of a failing case
    // to describe it may pass: the first failure is kept with its steps as it happened.
    void runCase(const std::vector<Step>& steps)
    {
        try {
            begin();
            for (const Step& step : steps)
                run(step);
            quiesce();
            check();
        } catch (const rc::detail::CaseResult& result) {
            keepFailure(steps, result.description);
            throw;
        } catch (const std::exception& error) {
            keepFailure(steps, error.what());
            throw;
        }
        classify();
        clean = true;
    }

    void keepFailure(const std::vector<Step>& steps, const std::string& message)
    {
        if (!firstFailure.empty())
            return;
        std::ostringstream text;
        text << message << "\nafter";
        for (const Step& step : steps)
            text << " " << step;
        firstFailure = text.str();
        // Shown at once too: shrinking a case of this length takes long.
        std::cerr << "first failure: " << firstFailure << std::endl;
    }

    std::array<std::optional<test::TemporaryFolder>, 2> homes;
    std::array<std::optional<test::SyncDevice>, 2> devices;
    Journal journal;
    int first = 0;
    std::map<std::string, int> tokens;
    bool clean = false;
    int sessions = 0;
    int requestsBefore = 0;
    std::string firstFailure;
};

TEST_F(SyncPrivacyProperty, WhatIsDeletedEverywhereStaysOnlyWhereTheUserKeptIt)
{
    test::checkProperty(
        [this] {
            const auto steps = *rc::gen::resize(12, rc::gen::nonEmpty(rc::gen::container<std::vector<Step>>(anyStep())));
            runCase(steps);
        },
        12);
    EXPECT_EQ(firstFailure, "");
}

} // namespace
