/*
 * Builds the AppPlatform that a composition root runs on in tests, from fakes and from paths below
 * one temporary folder. Many of the factories append their name to `calls` when the root runs
 * them, so a test can read which ran and in what order. Fakes the root will own are handed over by
 * unique_ptr while a raw pointer stays behind in FakeAppPlatform, valid only as long as the root's
 * side keeps the object. The lambdas hold `this` or a reference to `calls`, so the FakeAppPlatform
 * must outlive the root and must not move.
 */
#include "FakeAppPlatform.h"

#include "app/CompositionRoot.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include "platform/linux/SwrAudioConverter.h"
#include "support/FakeAccessibility.h"
#include "support/FakeHapticPerformer.h"
#include "support/FakeLanguageModel.h"
#include "support/FakePermissionChecks.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeSpellChecker.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeCodeSignature.h"
#include "support/platform/FakeDesktopKeybindings.h"
#include "support/platform/FakeMeetingAudio.h"
#include "support/platform/FakeSecretStore.h"
#include "support/platform/FakeShortcutEventTap.h"
#include "support/platform/FakeUpdateFramework.h"

namespace cantomelle::test {

namespace {

// Hands every call to hot keys that outlive the root.
class ForwardingHotKeys final : public GlobalHotKeys {
public:
    explicit ForwardingHotKeys(GlobalHotKeys& target) : m_target(target) { }
    HotKeyRoad road() const override { return m_target.road(); }
    std::optional<QString> unavailableReason() const override { return m_target.unavailableReason(); }
    bool installHandler(Handler handler) override { return m_target.installHandler(std::move(handler)); }
    void removeHandler() override { m_target.removeHandler(); }
    // No coroutine itself: it passes on the target's task, so a registration still under way does
    // not need this wrapper to stay alive.
    QCoro::Task<HotKeyRegistration> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id) override
    {
        return m_target.registerHotKey(keyCode, modifiers, id);
    }
    void unregisterHotKey(HotKeyReference reference) override { m_target.unregisterHotKey(reference); }
    std::optional<QString> boundKeys() const override { return m_target.boundKeys(); }

private:
    GlobalHotKeys& m_target;
};

// Writes `name` down and makes a `T`.
template <class T, class Base = T> std::function<std::unique_ptr<Base>()> noted(QStringList& calls, const QString& name)
{
    // `calls` is captured by reference and `name` by value, since the name is a temporary at the
    // call sites. The entry is written when the factory runs, not when platform() builds it.
    return [&calls, name] {
        calls << name;
        return std::unique_ptr<Base>(std::make_unique<T>());
    };
}

} // namespace

void EndAfterWrites::operator()(CompositionRoot* root) const
{
    // The store is reached through `root`, so the wait has to come before the delete. A unique_ptr
    // never calls its deleter with null, hence no check.
    test::waitFor(root->store().writesFinished());
    delete root;
}

FakeAppPlatform::FakeAppPlatform() = default;

// shortcutOwner and floatingWindows are copied here, so a test sets them before this call.
// insertionRoad, speechLocales and withMeetingAudio are read through `this` when the root asks, so
// later changes to them still count.
AppPlatform FakeAppPlatform::platform()
{
    return AppPlatform {
        .defaultsFile = file(QStringLiteral("config/defaults.json")),
        .libraryFile = file(QStringLiteral("data/Cantomelle/mac-library.json")),
        .noteImportFolder = file(QStringLiteral("cache/Cantomelle/NoteImport")),
        .keptClipboardFile = file(QStringLiteral("runtime/Cantomelle/kept-clipboard.json")),
        .shareInbox = ShareInbox(file(QStringLiteral("data/Cantomelle/group/ShareInbox"))),
        .writingPreferences
        = WritingPreferenceLocation { file(QStringLiteral("data")), QStringLiteral("cantomelle.test") },
        .inputDiagnosticLogging = false,
        .backend = BackendConfiguration::make(
            QString(), std::nullopt, QStringLiteral("http://127.0.0.1:9"), QStringLiteral("org.cantomelle.Cantomelle")),
        .httpTrust = {},
        // Nothing answers there: the tests that send give a loopback backend of their own.
        .openAIOrigin = QUrl(QStringLiteral("http://127.0.0.1:9")),
        .updateFolder = file(QStringLiteral("cache/Cantomelle/updates")),
        .makeSpellChecker = noted<FakeSpellChecker, SpellChecker>(calls, QStringLiteral("spellChecker")),
        .makeSecretStore = [] { return std::make_unique<FakeSecretStore>(); },
        .makeInputServices =
            [this] {
                calls << QStringLiteral("inputServices");
                LinuxInputServices services;
                services.hotKeys = std::make_unique<ForwardingHotKeys>(hotKeys);
                services.accessibility = std::make_unique<FakeAccessibilityClient>();
                services.workspace = std::make_unique<FakeWorkspace>();
                services.secureInput = std::make_unique<FakeSecureInput>();
                services.clipboard = std::make_unique<FakeClipboard>();
                services.keyboard = std::make_unique<FakeSyntheticKeyboard>();
                auto tap = std::make_unique<FakeShortcutEventTap>();
                // Taken before the move, which leaves `tap` empty.
                eventTap = tap.get();
                services.eventTap = std::move(tap);
                services.insertionRoad = [this] { return insertionRoad; };
                services.watchInsertionRoad = [this](QObject* receiver, std::function<void()> changed) {
                    // Entries are only ever added. The QPointer turns null when its receiver is
                    // destroyed, which is how setInsertionRoad() knows to skip it.
                    m_insertionRoadWatchers.emplace_back(receiver, std::move(changed));
                };
                return services;
            },
        .makeSoundOutput = noted<FakeSoundOutput, SoundOutput>(calls, QStringLiteral("soundOutput")),
        .makeHaptics = noted<FakeHapticPerformer, HapticPerformer>(calls, QStringLiteral("haptics")),
        .makeAudioHardware = [this]() -> std::unique_ptr<AudioHardware> {
            calls << QStringLiteral("audioHardware");
            auto hardware = std::make_unique<FakeAudioHardware>();
            hardware->addInput(1, QStringLiteral("mic-1"), QStringLiteral("Test Mic"));
            // Names the input added just above by its id, 1, so the root starts with one
            // microphone that is also the default.
            hardware->defaultDevice = 1;
            audioHardware = hardware.get();
            return hardware;
        },
        .makePermissions = noted<FakePermissions, SpeechAuthorization>(calls, QStringLiteral("permissions")),
        .makePermissionChecks
        = [this](UserDefaults&, const LinuxInputServices&, AudioHardware&) -> std::unique_ptr<PermissionChecks> {
            // The three arguments are ignored: the answers come from the fake, which a test steers
            // through `permissionChecks`.
            calls << QStringLiteral("permissionChecks");
            auto checks = std::make_unique<FakePermissionChecks>();
            permissionChecks = checks.get();
            return checks;
        },
        .makeLanguageModel = noted<FakeLanguageModel, LanguageModel>(calls, QStringLiteral("languageModel")),
        .makeNewerEngine =
            [this] {
                calls << QStringLiteral("newerEngine");
                return newerEngine.source();
            },
        .makeOlderEngine = [this]() -> SpeechRecognizerFactory {
            calls << QStringLiteral("olderEngine");
            return [this](const QLocale&) -> std::shared_ptr<SpeechRecognizer> {
                // Making the factory is noted once in `calls`, but each recognizer is only
                // counted: this inner lambda may run on a worker, where the atomic counter can be
                // changed and the plain QStringList cannot.
                ++olderEngineRecognizers;
                return std::make_shared<FakeSpeechRecognizer>();
            };
        },
        .makeNoteEngine = [this] { return noteEngine.source(); },
        .makeMeetingAudio = [this](const LinuxInputServices&) -> std::unique_ptr<MeetingAudio> {
            // Null means a session without meeting audio. `meetingAudio` then keeps its earlier
            // value, and in neither case is anything added to `calls`.
            if (!withMeetingAudio)
                return nullptr;
            auto audio = std::make_unique<FakeMeetingAudio>();
            meetingAudio = audio.get();
            return audio;
        },
        .supportedSpeechLocales = [this] { return speechLocales; },
        .warmUpSpeechEngines = [this] { calls << QStringLiteral("warmUp"); },
        .prepareSpeechHints = [this](QStringList hints) { speechHints.push_back(std::move(hints)); },
        .makeConverter = SwrAudioConverter::make,
        .makeCodeSignature =
            [this] {
                calls << QStringLiteral("codeSignature");
                // Shared with the root, so a test may go on using it after the root has gone. A
                // second call replaces it with a fresh one.
                codeSignature = std::make_shared<FakeCodeSignature>();
                return codeSignature;
            },
        .makeUpdateFramework = [this]() -> std::unique_ptr<UpdateFramework> {
            calls << QStringLiteral("updateFramework");
            auto framework = std::make_unique<FakeUpdateFramework>();
            updateFramework = framework.get();
            return framework;
        },
        .shortcutOwner = shortcutOwner,
        .toggleDictationCommand = QStringLiteral("cantomelle --toggle-dictation"),
        .makeDesktopKeybindings = [] { return std::make_unique<FakeDesktopKeybindings>(); },
        .floatingWindows = floatingWindows,
    };
}

void FakeAppPlatform::setInsertionRoad(std::optional<QString> road)
{
    // Stored before anyone is told, because a watcher that asks again reads this member. Watchers
    // are told even when the new value equals the old one.
    insertionRoad = std::move(road);
    for (const auto& [receiver, changed] : m_insertionRoadWatchers) {
        if (receiver)
            changed();
    }
}

} // namespace cantomelle::test
