#include "net/AccountError.h"
#include "runtime/RawValueEnum.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"
#include "support/sync/PropertyCheck.h"

#include <rapidcheck/state.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

constexpr std::array kScopes { SyncScope::library, SyncScope::history, SyncScope::preferences };

// Account a is the loopback server's; the server refuses every request of account b.
enum class Account { a, b };

std::set<SyncScope> intersection(const std::set<SyncScope>& left, const std::set<SyncScope>& right)
{
    std::set<SyncScope> both;
    for (const SyncScope scope : left)
        if (right.contains(scope))
            both.insert(scope);
    return both;
}

bool within(const std::set<SyncScope>& part, const std::set<SyncScope>& whole)
{
    return intersection(part, whole) == part;
}

std::string shown(const std::set<SyncScope>& scopes)
{
    std::string text = "{";
    for (const SyncScope scope : scopes)
        text += std::string(text.size() > 1 ? "," : "") + std::string(utf8RawValue(scope));
    return text + "}";
}

// What the failure line shows, as far as the machine predicts it.
enum class Shown { nothing, reviewChanged, refused };

// What the sync model should show after each step.
struct Expected {
    struct Confirmation {
        int client = 0;
        SyncScope scope = SyncScope::library;
        // Taken since the last operation, pause and switch.
        bool fresh = true;
    };

    // Every client handed out, by number, and whose it is.
    std::vector<Account> clients;
    std::optional<int> current;
    // What each account's device state has on; b's requests are refused, so its stays empty.
    std::map<Account, std::set<SyncScope>> deviceEnabled;
    std::map<Account, std::set<SyncScope>> pauseRequests;
    std::map<Account, std::set<SyncScope>> remembered;
    std::set<SyncScope> unconfirmed;
    std::set<SyncScope> enabled;
    Shown failure = Shown::nothing;
    std::vector<Confirmation> confirmations;

    std::optional<Account> account() const
    {
        return current ? std::optional(clients[std::size_t(*current)]) : std::nullopt;
    }

    // Every operation, pause and switch draws a new generation.
    void newGeneration()
    {
        for (Confirmation& confirmation : confirmations)
            confirmation.fresh = false;
    }

    // An operation's body has done its work on `account`'s device state.
    void disabled(Account owner, SyncScope scope)
    {
        if (owner == Account::a)
            deviceEnabled[owner].erase(scope);
    }
    void enabledOn(Account owner, SyncScope scope)
    {
        if (owner == Account::a)
            deviceEnabled[owner].insert(scope);
    }

    // The state read after a current operation, and its failure: b's server refuses to turn a
    // scope on; turning one off is the device's own, and a pass of a scope b has off ends quietly.
    void published(Account owner, bool turnsOn = false)
    {
        enabled = deviceEnabled[owner];
        unconfirmed = intersection(unconfirmed, enabled);
        pauseRequests[owner] = unconfirmed;
        failure = owner == Account::b && turnsOn ? Shown::refused : Shown::nothing;
    }

    // The local half of a pause.
    void pausedHere(SyncScope scope)
    {
        newGeneration();
        unconfirmed.insert(scope);
        if (const std::optional<Account> owner = account()) {
            pauseRequests[*owner].insert(scope);
            remembered[*owner].insert(scope);
        }
        enabled.erase(scope);
    }

    // The local half of an accepted confirmation.
    void turningOn(SyncScope scope)
    {
        remembered[*account()].erase(scope);
        enabled.erase(scope);
        newGeneration();
        failure = Shown::nothing;
    }

    void switched(std::optional<Account> to)
    {
        newGeneration();
        if (to) {
            clients.push_back(*to);
            current = int(clients.size()) - 1;
            unconfirmed = pauseRequests[*to];
        } else {
            current.reset();
            unconfirmed.clear();
        }
        enabled.clear();
        failure = Shown::nothing;
    }

    // What the "Turn on" button offers.
    bool offersTurnOn(SyncScope scope) const
    {
        return current && !enabled.contains(scope) && !unconfirmed.contains(scope);
    }
};

// Who asked for the held writing choice that a publish shows.
struct Stamp {
    QUuid generation;
    QUuid client;
};

// How the bindings answer: each held choice a fresh stamp; while deaf, an answer comes even
// after its caller gave up, as a store already at work finishes anyway.
struct Answering {
    std::map<QUuid, Stamp> stamps;
    bool deaf = false;

    CancelToken heard(CancelToken token) const { return deaf ? CancelToken() : std::move(token); }
};

// The model under test with its bindings and clients, and the first broken rule seen when it
// announced a change (no assertion may throw from inside its signal).
struct Machine {
    std::function<std::shared_ptr<SyncClient>(Account)> makeClient;
    SyncPauseMemory memory = SyncPauseMemory::memoryOnly();
    FakeSyncBindings fake;
    std::unique_ptr<SyncModel> model = std::make_unique<SyncModel>();
    std::vector<std::shared_ptr<SyncClient>> clients;
    std::shared_ptr<Answering> answering = std::make_shared<Answering>();
    // The confirmations taken, in the order of the expected ones.
    std::vector<SyncModel::Confirmation> taken;
    std::optional<QUuid> lastHeld;
    std::string fault;

    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The clients' reads still under way end before their folder is removed.
    ~Machine()
    {
        model.reset();
        processEventsUntil([this] {
            return std::all_of(clients.begin(), clients.end(), [](const auto& client) { return client.use_count() == 1; });
        });
    }

    QUuid accountOf(Account owner) const
    {
        return owner == Account::a ? SyncModelFixture::account : SyncModelFixture::otherAccount;
    }

    void note(const std::string& broken)
    {
        if (fault.empty())
            fault = broken;
    }

    // Every change the model announces belongs to its current client and generation.
    void onChanged()
    {
        const std::shared_ptr<SyncClient>& client = model->client();
        if (model->accountID() != (client ? std::optional(client->accountID()) : std::nullopt))
            note("the account shown is not the current client's");
        const std::optional<QUuid> held = model->heldWritingChoiceID();
        if (!held || held == lastHeld)
            return;
        lastHeld = held;
        const auto stamp = answering->stamps.find(*held);
        if (stamp == answering->stamps.end())
            return note("a held choice nobody asked for was shown");
        if (!client || stamp->second.client != client->identity())
            note("a state read for another client was published");
        else if (stamp->second.generation != model->generation())
            note("a state read under a stale generation was published");
        if (!within(model->unconfirmedPauses(), model->enabledScopes()))
            note("a published state left an unconfirmed pause of a scope it has off: "
                + shown(model->unconfirmedPauses()) + " over " + shown(model->enabledScopes()));
    }
};

// The fake's held writing choice, answered as a fresh stamp noting the generation and client
// it was asked under.
QCoro::Task<std::optional<QUuid>> stamped(SyncBindings::Step<std::optional<QUuid>> inner,
    std::shared_ptr<Answering> answering, QPointer<SyncModel> model, std::shared_ptr<SyncClient> client,
    CancelToken token)
{
    const Stamp asked { model ? model->generation() : QUuid(), client->identity() };
    QCoro::Task<std::optional<QUuid>> asking = inner(client, answering->heard(std::move(token)));
    co_await std::move(asking);
    const QUuid stamp = QUuid::createUuid();
    answering->stamps.emplace(stamp, asked);
    co_return stamp;
}

QCoro::Task<SyncWritingChoiceReview> reviewed(SyncBindings::Step<SyncWritingChoiceReview> inner,
    std::shared_ptr<Answering> answering, std::shared_ptr<SyncClient> client, CancelToken token)
{
    QCoro::Task<SyncWritingChoiceReview> reading = inner(std::move(client), answering->heard(std::move(token)));
    co_return co_await std::move(reading);
}

void settle(QCoro::Task<void>& task)
{
    RC_ASSERT(processEventsUntil([&] { return task.isReady(); }));
}

bool settled(QCoro::Task<bool>& task)
{
    RC_ASSERT(processEventsUntil([&] { return task.isReady(); }));
    return test::waitFor(task);
}

using Command = rc::state::Command<Expected, Machine>;

// After every step: what the model shows is what was expected, and the pause rules hold.
void compare(const Expected& expected, Machine& machine)
{
    SyncModel& model = *machine.model;
    RC_ASSERT(machine.fault == std::string());
    RC_ASSERT(!model.loading());
    RC_ASSERT(!model.changing().has_value());
    const std::optional<Account> owner = expected.account();
    RC_ASSERT(model.accountID() == (owner ? std::optional(machine.accountOf(*owner)) : std::nullopt));
    RC_ASSERT(shown(model.unconfirmedPauses()) == shown(expected.unconfirmed));
    RC_ASSERT(shown(model.enabledScopes()) == shown(expected.enabled));
    for (const Account each : { Account::a, Account::b }) {
        const std::set<SyncScope> remembered = machine.memory.paused(machine.accountOf(each));
        RC_ASSERT(shown(remembered) == shown(expected.remembered.count(each) ? expected.remembered.at(each)
                                                                             : std::set<SyncScope>()));
    }
    if (owner)
        RC_ASSERT(within(model.unconfirmedPauses(), machine.memory.paused(machine.accountOf(*owner))));
    const std::optional<SyncModelFailure> failure = model.failure();
    switch (expected.failure) {
    case Shown::nothing:
        RC_ASSERT(!failure.has_value());
        break;
    case Shown::reviewChanged:
        RC_ASSERT(failure == SyncModelFailure::reviewChanged);
        break;
    case Shown::refused:
        RC_ASSERT(failure.has_value());
        RC_ASSERT(failure != SyncModelFailure::reviewChanged);
        break;
    }
}

// What a client switch hands the model.
enum class Switch { toA, toB, toNone, same };

std::ostream& operator<<(std::ostream& out, Switch to)
{
    constexpr std::array names { "new client of a", "new client of b", "none", "the same client" };
    return out << names[std::size_t(to)];
}

struct UseClient : Command {
    Switch to = *rc::gen::element(Switch::toA, Switch::toB, Switch::toNone, Switch::same);

    bool changes(const Expected& s0) const { return to != Switch::same && (to != Switch::toNone || s0.current); }

    void apply(Expected& s0) const override
    {
        if (changes(s0))
            s0.switched(to == Switch::toNone ? std::nullopt
                                             : std::optional(to == Switch::toA ? Account::a : Account::b));
    }

    void run(const Expected& s0, Machine& machine) const override
    {
        perform(machine, to);
        compare(nextState(s0), machine);
    }

    static void perform(Machine& machine, Switch to)
    {
        switch (to) {
        case Switch::same:
            machine.model->useClient(machine.model->client());
            break;
        case Switch::toNone:
            machine.model->useClient(nullptr);
            break;
        case Switch::toA:
        case Switch::toB:
            machine.clients.push_back(machine.makeClient(to == Switch::toA ? Account::a : Account::b));
            machine.model->useClient(machine.clients.back());
            break;
        }
    }

    void show(std::ostream& out) const override { out << "useClient(" << to << ")"; }
};

struct Pause : Command {
    SyncScope scope = *rc::gen::elementOf(kScopes);

    void apply(Expected& s0) const override
    {
        const std::optional<Account> owner = s0.account();
        s0.pausedHere(scope);
        if (owner) {
            s0.disabled(*owner, scope);
            s0.published(*owner);
        }
    }

    void run(const Expected& s0, Machine& machine) const override
    {
        QCoro::Task<void> pausing = machine.model->pauseScope(scope);
        settle(pausing);
        compare(nextState(s0), machine);
    }

    void show(std::ostream& out) const override { out << "pause(" << utf8RawValue(scope) << ")"; }
};

// The user is asked to confirm turning a scope on; the answer may come much later.
struct TakeConfirmation : Command {
    SyncScope scope = *rc::gen::elementOf(kScopes);

    void checkPreconditions(const Expected& s0) const override { RC_PRE(s0.offersTurnOn(scope)); }

    void apply(Expected& s0) const override { s0.confirmations.push_back({ *s0.current, scope, true }); }

    void run(const Expected& s0, Machine& machine) const override
    {
        const SyncModel& model = *machine.model;
        machine.taken.push_back({ model.client()->identity(), model.generation(), scope });
        compare(nextState(s0), machine);
    }

    void show(std::ostream& out) const override
    {
        out << "takeConfirmation(" << utf8RawValue(scope) << ")";
    }
};

struct ApplyConfirmation : Command {
    int pick = *rc::gen::inRange(0, 1000);

    void checkPreconditions(const Expected& s0) const override { RC_PRE(!s0.confirmations.empty()); }

    const Expected::Confirmation& chosen(const Expected& s0) const
    {
        return s0.confirmations[std::size_t(pick) % s0.confirmations.size()];
    }

    // Whether the model should turn the scope on.
    static bool accepted(const Expected& s0, const Expected::Confirmation& confirmation)
    {
        return s0.current == confirmation.client && confirmation.fresh;
    }

    void apply(Expected& s0) const override
    {
        const Expected::Confirmation confirmation = chosen(s0);
        if (s0.current != confirmation.client)
            return;
        if (!confirmation.fresh) {
            s0.failure = Shown::reviewChanged;
            return;
        }
        const Account owner = *s0.account();
        s0.turningOn(confirmation.scope);
        s0.enabledOn(owner, confirmation.scope);
        s0.published(owner, true);
    }

    void run(const Expected& s0, Machine& machine) const override
    {
        const std::size_t index = std::size_t(pick) % s0.confirmations.size();
        QCoro::Task<bool> applying = machine.model->applyConfirmation(machine.taken[index]);
        const bool turnedOn = settled(applying);
        RC_ASSERT(turnedOn == (accepted(s0, chosen(s0)) && s0.account() == Account::a));
        compare(nextState(s0), machine);
    }

    void show(std::ostream& out) const override { out << "applyConfirmation(#" << pick << ")"; }
};

struct SyncNow : Command {
    SyncScope scope = *rc::gen::elementOf(kScopes);

    static bool runs(const Expected& s0, SyncScope scope) { return s0.current && !s0.unconfirmed.contains(scope); }

    void apply(Expected& s0) const override
    {
        if (!runs(s0, scope))
            return;
        s0.newGeneration();
        s0.published(*s0.account());
    }

    void run(const Expected& s0, Machine& machine) const override
    {
        QCoro::Task<void> passing = machine.model->syncScopeNow(scope);
        settle(passing);
        compare(nextState(s0), machine);
    }

    void show(std::ostream& out) const override { out << "syncNow(" << utf8RawValue(scope) << ")"; }
};

// What overtakes a piece of work that is waiting for its answer.
enum class Overtaken { nothing, pause, toA, toB, toNone, cancelled };

std::ostream& operator<<(std::ostream& out, Overtaken by)
{
    constexpr std::array names { "nothing", "pause", "switch to a", "switch to b", "sign-out", "cancellation" };
    return out << names[std::size_t(by)];
}

// Overtaking: a pause of `other`, a client switch or the caller's cancellation, and nothing
// else published before the late answer comes.
void overtaken(Expected& s0, Overtaken by, SyncScope other)
{
    switch (by) {
    case Overtaken::pause:
        s0.pausedHere(other);
        s0.disabled(*s0.account(), other);
        s0.published(*s0.account());
        break;
    case Overtaken::toA:
        s0.switched(Account::a);
        break;
    case Overtaken::toB:
        s0.switched(Account::b);
        break;
    case Overtaken::toNone:
        s0.switched(std::nullopt);
        break;
    case Overtaken::nothing:
    case Overtaken::cancelled:
        break;
    }
}

// The work a late answer belongs to, awaited by the machine; `check` asserts its outcome.
template <class T> struct Waiting {
    QCoro::Task<T> task;
    std::function<void(QCoro::Task<T>&)> expect;
    bool isReady() const { return task.isReady(); }
    void check() { expect(task); }
};

// Holds the answers of the binding `name` while `start` begins the work, overtakes it, then
// lets the answer come late and waits for everything started to end.
template <class Start>
void answerLate(Machine& machine, const QString& name, bool deaf, Overtaken by, SyncScope other, Start start)
{
    SyncModel& model = *machine.model;
    machine.fake.hold(name);
    machine.answering->deaf = deaf;
    CancelToken caller;
    auto waiting = start(caller);
    RC_ASSERT(processEventsUntil([&] { return machine.fake.waiting(name) == 1; }));
    std::optional<QCoro::Task<void>> overtaking;
    switch (by) {
    case Overtaken::pause:
        overtaking.emplace(model.pauseScope(other));
        break;
    case Overtaken::toA:
    case Overtaken::toB:
        machine.clients.push_back(machine.makeClient(by == Overtaken::toA ? Account::a : Account::b));
        model.useClient(machine.clients.back());
        break;
    case Overtaken::toNone:
        model.useClient(nullptr);
        break;
    case Overtaken::cancelled:
        caller.cancel();
        break;
    case Overtaken::nothing:
        break;
    }
    machine.fake.release(name);
    RC_ASSERT(processEventsUntil([&] { return waiting.isReady(); }));
    machine.answering->deaf = false;
    if (overtaking)
        settle(*overtaking);
    waiting.check();
}

// An operation whose device state is read but not yet published when something overtakes it.
struct LateReply : Command {
    enum class First { pass, pause, turnOn };
    First first = *rc::gen::element(First::pass, First::pause, First::turnOn);
    SyncScope scope = *rc::gen::elementOf(kScopes);
    Overtaken by = *rc::gen::element(
        Overtaken::pause, Overtaken::toA, Overtaken::toB, Overtaken::toNone, Overtaken::cancelled);
    SyncScope other = *rc::gen::elementOf(kScopes);
    bool deaf = *rc::gen::arbitrary<bool>();

    void checkPreconditions(const Expected& s0) const override
    {
        RC_PRE(s0.current.has_value());
        if (first == First::pass)
            RC_PRE(!s0.unconfirmed.contains(scope));
        if (first == First::turnOn)
            RC_PRE(s0.offersTurnOn(scope));
        // Only a pass is awaited by a caller that can give up.
        if (by == Overtaken::cancelled)
            RC_PRE(first == First::pass);
    }

    void apply(Expected& s0) const override
    {
        const Account owner = *s0.account();
        switch (first) {
        case First::pass:
            s0.newGeneration();
            s0.failure = Shown::nothing;
            break;
        case First::pause:
            s0.pausedHere(scope);
            s0.disabled(owner, scope);
            s0.failure = Shown::nothing;
            break;
        case First::turnOn:
            s0.turningOn(scope);
            s0.enabledOn(owner, scope);
            break;
        }
        overtaken(s0, by, other);
    }

    void run(const Expected& s0, Machine& machine) const override
    {
        SyncModel& model = *machine.model;
        answerLate(machine, QStringLiteral("heldWritingChoice"), deaf, by, other, [&](CancelToken caller) {
            switch (first) {
            case First::pass:
                return Waiting<bool> { awaited(model.syncScopeNow(scope, caller)), [](auto&) { } };
            case First::pause:
                return Waiting<bool> { awaited(model.pauseScope(scope)), [](auto&) { } };
            case First::turnOn:
                break;
            }
            return Waiting<bool> { model.applyConfirmation({ model.client()->identity(), model.generation(), scope }),
                [](QCoro::Task<bool>& task) { RC_ASSERT(!test::waitFor(task)); } };
        });
        compare(nextState(s0), machine);
    }

    // A task of no result, as one answering false.
    static QCoro::Task<bool> awaited(QCoro::Task<void> task)
    {
        co_await std::move(task);
        co_return false;
    }

    void show(std::ostream& out) const override
    {
        constexpr std::array firsts { "pass", "pause", "turnOn" };
        out << "lateReply(" << firsts[std::size_t(first)] << " " << utf8RawValue(scope) << (deaf ? ", answered anyway" : "")
            << ", overtaken by " << by;
        if (by == Overtaken::pause)
            out << " " << utf8RawValue(other);
        out << ")";
    }
};

// A writing-choice review whose answer comes after something overtook it: only one that
// nothing overtook is shown.
struct LateReview : Command {
    Overtaken by = *rc::gen::element(
        Overtaken::nothing, Overtaken::pause, Overtaken::toA, Overtaken::toB, Overtaken::toNone, Overtaken::cancelled);
    SyncScope other = *rc::gen::elementOf(kScopes);
    bool deaf = *rc::gen::arbitrary<bool>();

    void checkPreconditions(const Expected& s0) const override { RC_PRE(s0.current.has_value()); }

    void apply(Expected& s0) const override { overtaken(s0, by, other); }

    void run(const Expected& s0, Machine& machine) const override
    {
        SyncModel& model = *machine.model;
        const Overtaken overtaker = by;
        answerLate(machine, QStringLiteral("reviewWritingChoice"), deaf, by, other, [&](CancelToken caller) {
            return Waiting<SyncWritingChoiceReview> { model.reviewWritingChoice(caller),
                [overtaker](QCoro::Task<SyncWritingChoiceReview>& task) { expectOutcome(task, overtaker); } };
        });
        compare(nextState(s0), machine);
    }

    static void expectOutcome(QCoro::Task<SyncWritingChoiceReview>& task, Overtaken by)
    {
        std::optional<AccountError::Kind> refused;
        bool failed = false;
        try {
            test::waitFor(task);
        } catch (const AccountError& error) {
            refused = error.kind();
            failed = true;
        } catch (...) {
            failed = true;
        }
        // A cancelled caller may see its own cancellation; an overtaken review is refused.
        if (by == Overtaken::nothing)
            RC_ASSERT(!failed);
        else if (by == Overtaken::cancelled)
            RC_ASSERT(failed);
        else
            RC_ASSERT(refused == AccountError::Kind::invalidSession);
    }

    void show(std::ostream& out) const override
    {
        out << "lateReview(" << (deaf ? "answered anyway, " : "") << "overtaken by " << by;
        if (by == Overtaken::pause)
            out << " " << utf8RawValue(other);
        out << ")";
    }
};

class SyncModelStateMachineTest : public SyncModelFixture {
protected:
    // A client of `owner` whose state lives under `root`.
    std::shared_ptr<SyncClient> clientUnder(const QString& root, const QUuid& owner)
    {
        const double expiry = clock.date() + 3600;
        const QUuid session = QUuid::createUuid();
        const SyncConfiguration configuration = SyncConfiguration::standard(key, QStringLiteral("cantomelle.test"),
            backend.url(QString()), WritingPreferenceLocation { root, QStringLiteral("cantomelle.test") },
            HttpExchange(HttpTrust { { backend.certificate() } }));
        return SyncClient::make(configuration, CloudEditingSession { owner, session, token(owner, session, expiry), expiry });
    }
};

// Pauses, confirmations, passes, client switches and late answers in any order: the model
// shows what the rules say, keeps unconfirmed pauses only of scopes the device state has on,
// and never publishes a state read under a stale generation or for another client.
TEST_F(SyncModelStateMachineTest, PausesConfirmationsAndSwitchesKeepTheModelsRules)
{
    checkProperty(
        [this] {
            // Each case starts on fresh device states, with some of account a's scopes on.
            std::set<SyncScope> initiallyOn;
            for (const SyncScope scope : kScopes)
                if (*rc::gen::arbitrary<bool>())
                    initiallyOn.insert(scope);
            TemporaryFolder root;
            Machine machine;
            machine.makeClient = [this, &root](Account owner) {
                return clientUnder(root.path(), owner == Account::a ? account : otherAccount);
            };
            const std::shared_ptr<SyncClient> setup = machine.makeClient(Account::a);
            machine.clients.push_back(setup);
            for (const SyncScope scope : initiallyOn)
                test::waitFor(setup->enableScope(scope));
            setup->lease()->revoke();
            machine.model->setPauseMemory(machine.memory);
            SyncBindings bindings = machine.fake.bindings();
            bindings.heldWritingChoice = [inner = bindings.heldWritingChoice, answering = machine.answering,
                                             model = QPointer(machine.model.get())](
                                             std::shared_ptr<SyncClient> client, CancelToken token) {
                return stamped(inner, answering, model, std::move(client), std::move(token));
            };
            bindings.reviewWritingChoice = [inner = bindings.reviewWritingChoice, answering = machine.answering](
                                               std::shared_ptr<SyncClient> client, CancelToken token) {
                return reviewed(inner, answering, std::move(client), std::move(token));
            };
            machine.model->attachBindings(std::move(bindings));
            QObject::connect(machine.model.get(), &SyncModel::changed, [&machine] { machine.onChanged(); });

            Expected initial;
            initial.deviceEnabled[Account::a] = initiallyOn;
            initial.switched(Account::a);
            machine.clients.push_back(machine.makeClient(Account::a));
            machine.model->useClient(machine.clients.back());
            const auto commands = *rc::gen::resize(14,
                rc::state::gen::commands(initial,
                    rc::state::gen::execOneOfWithArgs<UseClient, Pause, TakeConfirmation, ApplyConfirmation, SyncNow,
                        LateReply, LateReview>()));
            rc::state::runAll(commands, initial, machine);
        },
        12);
}

} // namespace
