/*
 * Plays random steps on two devices that share one loopback server: local edits, sync passes,
 * reviews, late decisions, server writes and client restarts. Reviews are kept aside and decided
 * later, when the state may have moved on. For each decision stillMatches predicts the answer and
 * takeCloud gives the real one, and the two must agree. At the end the conflicts that are left are
 * settled and both replicas must equal the server's records.
 */
#include "SyncClientFixture.h"

#include "support/sync/PropertyCheck.h"
#include "sync/engine/EntryMatches.h"

#include <QCryptographicHash>

#include <iostream>
#include <map>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// One device: its own account folder and client, and a stand-in for its library.
struct Device {
    std::unique_ptr<test::TemporaryFolder> folder = std::make_unique<test::TemporaryFolder>();
    std::shared_ptr<SyncClient> client;
    // Belongs to the device and not to its client, so it survives when a restart replaces the
    // client.
    std::map<QUuid, SyncValue> library;
};

// A review with the index of the device that made it. The decision has to run on that device,
// whichever one the later step names.
struct Taken {
    std::size_t device;
    SyncConflictReview review;
};

class SyncDecisionsProperty : public SyncClientTest {
public:
    // Only the session is new: the folder stays the device's own, so a replacement client
    // continues from the state its predecessor left.
    std::shared_ptr<SyncClient> clientAt(const Device& device, int session)
    {
        return SyncClient::make(SyncConfiguration::standard(kSyncKey, kFolder, backend.url(QString()),
                                    WritingPreferenceLocation { device.folder->path(), kFolder },
                                    HttpExchange(HttpTrust { { backend.certificate() } })),
            this->session(uuid(session)));
    }

    // The fingerprint is the SHA-256 of the value's JSON in 64 hex digits, so an edit of the word
    // changes it. A record missing from the library gets a fixed fingerprint of the same length
    // and no value.
    static SyncLocalReview localOf(const Device& device, const QUuid& id)
    {
        const auto found = device.library.find(id);
        if (found == device.library.end())
            return SyncLocalReview { QString(64, u'0'), std::nullopt, false };
        const QByteArray digest
            = QCryptographicHash::hash(QByteArray(found->second.toJson().dump().c_str()), QCryptographicHash::Sha256);
        return SyncLocalReview { QString::fromLatin1(digest.toHex()), found->second, false };
    }

    static SyncDeviceState stateOf(Device& device) { return test::waitFor(device.client->readState()); }

    // The decision goes ahead exactly when the state still holds what the review recorded.
    static bool stillMatches(const Device& device, const SyncDeviceState& state, const SyncConflictReview& review)
    {
        const QUuid& id = review.record.id;
        return review.clientID == device.client->identity() && review.consentID == state.consentID
            && sync::entryMatches(state.replica.records, id, std::optional(review.record))
            && sync::entryMatches(state.replica.conflicts, id, review.conflict)
            && sync::entryMatches(state.remoteAdoptions, id, review.adoption) && !state.privacyDeletions.contains(id);
    }

    // Takes the cloud copy into the library; false when refused.
    static bool takeCloud(Device& device, const SyncConflictReview& review)
    {
        // Two updates, in this order: the first records the adoption, the second completes it and
        // writes the library through the callback. The local copy is read afresh, so an edit made
        // since the review can be noticed. Only SyncFailureError counts as a refusal; another
        // exception fails the property.
        const SyncClient& client = *device.client;
        const SyncLocalReview local = localOf(device, review.record.id);
        try {
            const SyncRemoteAdoption adoption = test::waitFor(client.store()->update(client.lease()->fence(), {},
                [&](SyncDeviceState& s) { return client.adoptConflictCloud(s, review, local); }));
            const SyncClient::LocalWrite write = [&](const SyncDeviceState& s, const SyncRemoteAdoption& taken) {
                device.library.insert_or_assign(taken.recordID, *s.replica.records.at(taken.recordID).value());
            };
            test::waitFor(client.store()->update(client.lease()->fence(), {},
                [&](SyncDeviceState& s) { client.recordLocalChange(s, adoption, write); }));
        } catch (const SyncFailureError&) {
            return false;
        }
        return true;
    }
};

TEST_F(SyncDecisionsProperty, DecisionsApplyOnlyWhileTheirReviewMatchesAndBothDevicesSettleOnTheServer)
{
    // Printed so that a failing sequence can be run again with the same seed.
    std::cout << "seed " << rc::detail::configuration().testParams.seed << std::endl;
    // Declared outside the property so that the numbers go on rising from run to run and no
    // session is used twice.
    int sessions = 910;
    test::checkProperty(
        [&] {
            std::vector<Device> devices(2);
            for (Device& device : devices) {
                device.client = clientAt(device, ++sessions);
                test::waitFor(device.client->enableScope(SyncScope::library));
            }
            std::vector<Taken> taken;
            // The upper bounds are exclusive: kinds 0 to 5, devices 0 and 1, records 0 to 2.
            const auto steps = *rc::gen::container<std::vector<std::tuple<int, int, int>>>(
                rc::gen::tuple(rc::gen::inRange(0, 6), rc::gen::inRange(0, 2), rc::gen::inRange(0, 3)));
            // Numbers each attempted value, as in "w1" and then "s2", so that no two writes of a
            // run carry equal content.
            int written = 0;
            for (const auto& [kind, which, record] : steps) {
                Device& device = devices[std::size_t(which)];
                const QUuid id = uuid(100 + record);
                switch (kind) {
                case 0: {
                    const SyncValue value = vocabulary(QStringLiteral("w%1").arg(++written));
                    try {
                        test::waitFor(device.client->store()->update(device.client->lease()->fence(), {},
                            [&](SyncDeviceState& s) { s.stageLibraryPut(id, value); }));
                        // Reached only if staging succeeded, so a refused edit leaves the library
                        // as it was.
                        device.library.insert_or_assign(id, value);
                    } catch (const SyncFailureError&) {
                        // A conflicted or adopted record takes no new change until it is decided.
                    }
                    break;
                }
                case 1:
                    passUntilDone(*device.client);
                    break;
                case 2: {
                    const SyncDeviceState now = stateOf(device);
                    if (now.replica.conflicts.contains(id))
                        taken.push_back({ std::size_t(which),
                            test::waitFor(device.client->store()->read([&](const SyncDeviceState& s) {
                                return device.client->conflictReview(s, id, localOf(device, id));
                            })) });
                    break;
                }
                case 3: {
                    if (taken.empty())
                        break;
                    // Picks a review of arbitrary age: with written 4, record 2 and three reviews
                    // taken, 6 % 3 is 0, the oldest. Reviews are not removed, so one may be
                    // decided again after it was applied.
                    const Taken late = taken[std::size_t(written + record) % taken.size()];
                    Device& owner = devices[late.device];
                    const SyncDeviceState before = stateOf(owner);
                    // Worked out before takeCloud, which changes both the state and the library
                    // that this reads.
                    const bool matches = stillMatches(owner, before, late.review)
                        && localOf(owner, late.review.record.id) == late.review.local;
                    // Checks both directions: a stale review must be refused and a current one
                    // must be accepted.
                    RC_ASSERT(takeCloud(owner, late.review) == matches);
                    break;
                }
                case 4:
                    putOnServer(100 + record, vocabulary(QStringLiteral("s%1").arg(++written)));
                    break;
                default:
                    // The old lease is revoked before another client opens the same folder.
                    device.client->lease()->revoke();
                    device.client = clientAt(device, ++sessions);
                    break;
                }
                RC_ASSERT(stateOf(device).remoteAdoptions.size() <= SyncRemoteAdoption::mostPerState);
            }
            // Quiescence: every conflict left is settled with the cloud copy.
            for (int round = 0; round < 6; ++round) {
                for (Device& device : devices) {
                    // The pass before the decisions fetches what the server has now; the one after
                    // them sends or completes what they left.
                    passUntilDone(*device.client);
                    // The loop walks a snapshot that lives until the loop ends, so decisions may
                    // change the stored conflicts meanwhile.
                    for (const auto& [id, conflict] : stateOf(device).replica.conflicts) {
                        const SyncConflictReview review
                            = test::waitFor(device.client->store()->read([&](const SyncDeviceState& s) {
                                  return device.client->conflictReview(s, id, localOf(device, id));
                              }));
                        // The review was made just now from the current state, so a refusal here
                        // is a failure.
                        RC_ASSERT(takeCloud(device, review));
                    }
                    passUntilDone(*device.client);
                }
            }
            const sync::UuidMap<SyncRecord> served = server.model().records();
            for (Device& device : devices) {
                const SyncDeviceState settled = stateOf(device);
                // Settled means that no pending change, conflict or adoption is left, and that
                // each device also holds the records it never wrote itself.
                RC_ASSERT(settled.replica.pending.empty());
                RC_ASSERT(settled.replica.conflicts.empty());
                RC_ASSERT(settled.remoteAdoptions.empty());
                RC_ASSERT(settled.replica.records == served);
                device.client->lease()->revoke();
            }
            // Every run starts from an empty server.
            server.edit([](test::SyncServerModel& model) { model = test::SyncServerModel(model.accountID()); });
        },
        12);
}

} // namespace
