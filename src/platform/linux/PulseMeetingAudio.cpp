/*
 * Finds out which applications are playing sound and creates the streams that record them. Both
 * lookups run on a worker thread with copies of what they need, under a time budget. Playing
 * streams come from the loop's list and are tied to window owners by walking up the process tree;
 * what cannot be placed marks the answer uncertain. The same walk later tells a recording stream
 * which players belong to its application.
 */
#include "platform/linux/PulseMeetingAudio.h"

#include "platform/linux/ProcessInfo.h"
#include "platform/linux/PulseMeetingStream.h"
#include "runtime/AnswerWithin.h"
#include "runtime/Background.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace cantomelle {

namespace {

void sortByName(std::vector<AudioApp>& apps)
{
    // Stable, so applications with the same name keep the order they were found in.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const AudioApp& a, const AudioApp& b) { return a.name.localeAwareCompare(b.name) < 0; });
}

} // namespace

PulseMeetingAudio::PulseMeetingAudio(std::shared_ptr<PulseLoop> loop, WindowOwners windowOwners)
    : m_loop(std::move(loop)), m_windowOwners(std::move(windowOwners))
{
}

std::vector<qint64> PulseMeetingAudio::ancestryOf(qint64 pid)
{
    std::vector<qint64> chain{pid};
    for (int hop = 0; hop < ancestorHops; ++hop) {
        const auto parent = ProcessInfo::of(chain.back()).parent;
        // Ends at process 1 or at an unknown parent: for 900, child of 500, child of 1, the chain
        // is 900, 500.
        if (!parent || *parent <= 1)
            break;
        chain.push_back(*parent);
    }
    return chain;
}

QCoro::Task<ActiveAudioAppsSnapshot> PulseMeetingAudio::activeApps() const
{
    // Not a coroutine itself: the lookup holds its own copies, never this object.
    QCoro::Task<ActiveAudioAppsSnapshot> lookup
        = runInBackground([loop = m_loop, owners = m_windowOwners, self = QCoreApplication::applicationPid()] {
              return snapshotOf(loop.get(), owners, self);
          });
    // The fallback is marked uncertain, so that its empty list is not read as nobody playing.
    return answerWithin(std::move(lookup), lookupBudget, ActiveAudioAppsSnapshot{{}, true});
}

QCoro::Task<std::vector<AudioApp>> PulseMeetingAudio::windowedApps() const
{
    QCoro::Task<std::vector<AudioApp>> lookup
        = runInBackground([owners = m_windowOwners, self = QCoreApplication::applicationPid()] {
              return windowedAppsOf(owners, self);
          });
    return answerWithin(std::move(lookup), lookupBudget, std::vector<AudioApp>{});
}

ActiveAudioAppsSnapshot PulseMeetingAudio::snapshotOf(const PulseLoop* loop, const WindowOwners& windowOwners, qint64 self)
{
    ActiveAudioAppsSnapshot snapshot;
    if (!loop || !loop->isConnected()) {
        snapshot.uncertain = true;
        return snapshot;
    }
    const auto owners = windowOwners ? windowOwners() : std::map<qint64, QString>{};
    std::set<qint64> listed;
    for (const auto& input : loop->sinkInputs()) {
        if (input.corked)
            continue;
        if (!input.pid) {
            snapshot.uncertain = true;
            continue;
        }
        if (*input.pid == self)
            continue;
        // The chain runs nearest first, so the closest window owner wins: a helper 900 without a
        // window, started by 500 which has one, is listed as 500.
        const auto chain = ancestryOf(*input.pid);
        const auto owner = std::find_if(chain.begin(), chain.end(), [&](qint64 pid) { return owners.contains(pid); });
        if (owner == chain.end()) {
            snapshot.uncertain = true;
            continue;
        }
        // Checked again for the owner, since a child process of this program may be the one
        // playing.
        if (*owner == self)
            continue;
        QString name = owners.at(*owner);
        if (name.isEmpty())
            name = input.applicationName;
        if (name.isEmpty()) {
            snapshot.uncertain = true;
            continue;
        }
        // Inserted only once a name is found, so a nameless stream does not keep a later, named
        // one of the same owner off the list. Further streams of a listed owner add nothing.
        if (listed.insert(*owner).second)
            snapshot.apps.push_back(AudioApp{*owner, name});
    }
    sortByName(snapshot.apps);
    return snapshot;
}

std::vector<AudioApp> PulseMeetingAudio::windowedAppsOf(const WindowOwners& windowOwners, qint64 self)
{
    std::vector<AudioApp> apps;
    for (const auto& [pid, name] : windowOwners ? windowOwners() : std::map<qint64, QString>{}) {
        if (pid != self && !name.isEmpty())
            apps.push_back(AudioApp{pid, name});
    }
    sortByName(apps);
    return apps;
}

std::optional<double> PulseMeetingAudio::launchDate(qint64 pid) const
{
    const ProcessInfo process = ProcessInfo::of(pid);
    if (!process.alive)
        return std::nullopt;
    // No value means the process is gone; 0 means it is alive but its start is not known.
    return process.launchDate.value_or(0);
}

std::unique_ptr<MeetingAudioStream> PulseMeetingAudio::makeStream(qint64 pid, const QString& microphone,
                                                                  MeetingAudioStream::SampleHandler onSamples,
                                                                  MeetingAudioStream::StopHandler onStop)
{
    // Matches an ancestor at any step of the chain, not just the nearest window owner. It is
    // called on the loop thread and reads the process tree anew each time, so processes started
    // later are recognised.
    auto belongs = [pid](qint64 player) {
        const auto chain = ancestryOf(player);
        return std::find(chain.begin(), chain.end(), pid) != chain.end();
    };
    return std::make_unique<PulseMeetingStream>(m_loop, std::move(belongs), microphone, std::move(onSamples),
                                                std::move(onStop));
}

} // namespace cantomelle
