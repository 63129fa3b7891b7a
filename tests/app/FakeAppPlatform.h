#pragma once

#include "app/AppPlatform.h"
#include "support/FakeDesktop.h"
#include "support/Fixtures.h"
#include "support/platform/FakeShortcutEventTap.h"
#include "support/platform/FakeSpeechEngines.h"

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace cantomelle {
class CompositionRoot;
}

namespace cantomelle::test {

// Like the program at quit, a root goes only once its store's writes have ended: the launch's
// own writes may still be running on the worker.
struct EndAfterWrites {
    void operator()(CompositionRoot* root) const;
};
using RootAfterWrites = std::unique_ptr<CompositionRoot, EndAfterWrites>;

class FakeAudioHardware;
class FakeCodeSignature;
class FakeUpdateFramework;
class FakeMeetingAudio;
class FakePermissionChecks;

// The composition root's platform over fakes and a temporary folder. It writes down which
// factory ran when, and keeps the hot keys outside the root so a test can see them after it.
class FakeAppPlatform {
public:
    FakeAppPlatform();

    AppPlatform platform();
    QString file(const QString& name) const { return folder.file(name); }

    TemporaryFolder folder;
    QStringList calls;
    FakeGlobalHotKeys hotKeys;
    // Made with the root's input services, and gone with them.
    FakeShortcutEventTap* eventTap = nullptr;
    FakeLiveTranscriberSource newerEngine;
    FakeLiveTranscriberSource noteEngine;
    // Counted on whichever thread asks: the language settings ask on a worker.
    std::atomic<int> olderEngineRecognizers = 0;
    std::vector<QString> speechLocales { QStringLiteral("en-US") };
    // Each list handed to the engines to prepare, oldest first.
    std::vector<QStringList> speechHints;
    // Owned by the root.
    FakePermissionChecks* permissionChecks = nullptr;
    // Set before the root is made: a scripted sound server for both-sides notes, owned by the root.
    bool withMeetingAudio = false;
    FakeMeetingAudio* meetingAudio = nullptr;
    FakeAudioHardware* audioHardware = nullptr;
    // The update gate's fakes: the root owns the framework.
    std::shared_ptr<FakeCodeSignature> codeSignature;
    FakeUpdateFramework* updateFramework = nullptr;
    // What the input services say about the road into other apps, read each time it is asked.
    std::optional<QString> insertionRoad;
    // Changes it and tells whoever watches it, as the desktop's answer does.
    void setInsertionRoad(std::optional<QString> road);
    // The session the root is built for: the program's own shortcut and managed capsule windows.
    ShortcutOwner shortcutOwner = ShortcutOwner::application;
    FloatingWindowsChoice floatingWindows;

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_insertionRoadWatchers;
};

} // namespace cantomelle::test
