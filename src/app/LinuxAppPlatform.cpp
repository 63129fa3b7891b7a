/*
 * Fills in the application's platform record for Linux, partly with values settled during the call
 * and partly with factories that the application runs later. The speech factories hold one decoder
 * by shared pointer, while the microphone and the cues reach one sound server loop through a weak
 * reference, so that loop lives only as long as something uses it. The session is probed once
 * during the call for the shortcut owner and the floating windows, and again when the input
 * services are made. The application object must exist before the call, because the program's path
 * and Qt's platform name are read at once.
 */
#include "app/AppPlatform.h"

#include "app/BuiltInStyleRuleCatalog.h"
#include "app/ToggleDictationCommand.h"
#include "app/UserFolders.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/linux/DesktopTextEditorOpener.h"
#include "platform/linux/FfmpegAudioFileReader.h"
#include "platform/linux/FfmpegAudioStreamExport.h"
#include "platform/linux/GSettingsPlace.h"
#include "platform/linux/GnomeKeybindings.h"
#include "platform/linux/HunspellSpellChecker.h"
#include "platform/linux/LibsecretStore.h"
#include "platform/linux/LinuxHapticPerformer.h"
#include "platform/linux/LinuxLanguageModel.h"
#include "platform/linux/LinuxPermissionChecks.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/LinuxSession.h"
#include "platform/linux/NoCodeSignature.h"
#include "platform/linux/NoUpdateFramework.h"
#include "platform/linux/NotificationAnnouncer.h"
#include "platform/linux/PortalColorScheme.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseLoop.h"
#include "platform/linux/PulseMeetingAudio.h"
#include "platform/linux/PulseSoundOutput.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/LogindWake.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11WindowOwners.h"
#include "runtime/BundleInfo.h"
#include "runtime/Logging.h"
#include "runtime/PrivateFolder.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

namespace cantomelle {

namespace {

// In the user's runtime folder, which only this user can enter.
// Build settings are text; the sign-in options read text as well as Booleans and numbers.
QVariantMap signInSettings()
{
    // A key without a value stays out of the map instead of going in empty, so with only the
    // client ID set the map has one entry.
    QVariantMap settings;
    for (const QString& key : { QStringLiteral("CantomelleSignInWithGoogle"), QStringLiteral("CantomelleGoogleClientID") }) {
        if (const std::optional<QString> value = BundleInfo::value(key))
            settings.insert(key, *value);
    }
    return settings;
}

std::optional<QString> keptClipboardFile()
{
    // Without a private folder there is no path at all, and no fallback to a shared place: what
    // the clipboard held may be personal.
    const std::optional<QString> folder = PrivateFolder::temporaryFolder(QStringLiteral("Cantomelle"));
    return folder ? std::optional(*folder + QStringLiteral("/kept-clipboard.json")) : std::nullopt;
}

// Tells who registers the global shortcuts. GNOME on X11 gives application, GNOME on Wayland gives
// gnome, and a Wayland desktop without a case of its own gives otherDesktop.
ShortcutOwner shortcutOwner(const LinuxSession& session)
{
    // This test comes first because on X11 a program can grab keys itself, whatever the desktop,
    // so the desktop matters for Wayland only.
    if (!session.wayland)
        return ShortcutOwner::application;
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a desktop added later. Until it has a case, it falls through to the return below.
    switch (session.desktop) {
    case LinuxSession::Desktop::gnome:
        return ShortcutOwner::gnome;
    case LinuxSession::Desktop::kde:
        return ShortcutOwner::kde;
    case LinuxSession::Desktop::sway:
        return ShortcutOwner::sway;
    case LinuxSession::Desktop::hyprland:
        return ShortcutOwner::hyprland;
    case LinuxSession::Desktop::other:
        break;
    }
    return ShortcutOwner::otherDesktop;
}

QString installedToggleCommand()
{
    // Empty when no such program is on PATH, and then the second argument below is empty too.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("cantomelle"));
    // Both paths are resolved through symbolic links, so that they can be compared as files and
    // not as spellings. With /usr/bin/cantomelle linking to /opt/cantomelle/cantomelle and the
    // latter running, both arguments are /opt/cantomelle/cantomelle.
    return toggleDictationCommand(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath(),
        onPath.isEmpty() ? QString() : QFileInfo(onPath).canonicalFilePath());
}

} // namespace

AppPlatform linuxAppPlatform(const QStringList& arguments)
{
    // One decoder that both engines borrow.
    auto decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    // One connection to the sound server for the microphone and the cues, made by the first
    // that asks; its thread is the microphone's capture thread.
    auto soundServer = [shared = std::make_shared<std::weak_ptr<PulseLoop>>()] {
        // All copies of this lambda point at the same weak reference, so the second caller finds
        // the loop that the first one started. The reference does not keep the loop alive: after
        // its last user lets go, lock() gives null and the next call starts a new one. Looking and
        // storing are separate steps without a lock, so calls must not overlap on different
        // threads.
        std::shared_ptr<PulseLoop> loop = shared->lock();
        if (!loop) {
            // Kept in a local shared pointer first, because a loop held by the weak reference
            // alone would end at once.
            loop = PulseLoop::start(QStringLiteral("Cantomelle"), PulseLoop::Follow::inputs, "microphone", lcRecognition());
            *shared = loop;
        }
        return loop;
    };
    // One probe serves both the shortcut owner and the floating windows, so the two choices rest
    // on the same picture of the session.
    const LinuxSession session = LinuxSession::probe();
    // Designated initializers must follow the order in which AppPlatform declares its fields, so a
    // new entry goes at its declared place and not at the end. The lambdas outlive this call: they
    // capture shared pointers by value and must not refer to the locals here.
    return AppPlatform {
        .defaultsFile = UserDefaults::standardFilePath(),
        .libraryFile = LibraryFiles::defaultLibraryPath(),
        .noteImportFolder = UserFolders::noteImportFolder(),
        .keptClipboardFile = keptClipboardFile(),
        .shareInbox = ShareInbox::standard(),
        .writingPreferences = WritingPreferenceLocation::standard(),
        .inputDiagnosticLogging = InputDiagnostics::loggingRequested(arguments),
        .backend = BackendConfiguration::fromBundle(),
        .httpTrust = {},
        .openAIOrigin = httpOrigin(BundleInfo::value(QStringLiteral("CantomelleOpenAIOrigin")).value_or(QString()), true),
        .signInSettings = signInSettings(),
        .updateFolder = UserFolders::updateFolder(),
        .makeSpellChecker = [] { return std::make_unique<HunspellSpellChecker>(); },
        .makeSecretStore = [] { return std::make_unique<LibsecretStore>(); },
        .watchWake = &LogindWake::watch,
        .makeAnnouncer = [] { return std::make_unique<NotificationAnnouncer>(); },
        .makeInputServices =
            [] {
                // Runs when the application asks for its input services, with a fresh probe
                // instead of the session above. The clipboard belongs to the application object,
                // so that must still exist.
                return LinuxInputServices::make(
                    LinuxSession::probe(), QGuiApplication::clipboard(), tableIdentifierForLinuxApplication);
            },
        .makeSoundOutput = [soundServer] { return std::make_unique<PulseSoundOutput>(soundServer()); },
        .makeHaptics = [] { return std::make_unique<LinuxHapticPerformer>(); },
        .makeTextEditorOpener = [] { return std::make_unique<DesktopTextEditorOpener>(); },
        .makeAudioHardware = [soundServer] { return std::make_unique<PulseAudioHardware>(soundServer()); },
        .makePermissions = [] { return std::make_unique<LinuxPermissions>(); },
        .makePermissionChecks =
            [](UserDefaults& defaults, const LinuxInputServices& services,
                AudioHardware& hardware) -> std::unique_ptr<PermissionChecks> {
                // Needs the finished input services and audio hardware, so both factories must
                // have run before this one. The reason why typing is unavailable comes from the
                // services and is not worked out again.
                return std::make_unique<LinuxPermissionChecks>(
                    defaults, hardware, SphinxModel::installed(), services.typingUnavailable);
            },
        .makeLanguageModel = [] { return std::make_unique<LinuxLanguageModel>(); },
        .makeNewerEngine = [decoders] { return sphinxTranscriberSource(decoders); },
        .makeOlderEngine = [decoders] { return sphinxRecognizerFactory(decoders, SwrAudioConverter::make); },
        .makeNoteEngine = [decoders] { return sphinxNoteTranscriberSource(decoders); },
        .makeMeetingAudio = [](const LinuxInputServices& services) -> std::unique_ptr<MeetingAudio> {
            // The lists are read on a worker, over a connection of its own to the same display.
            return std::make_unique<PulseMeetingAudio>(
                PulseLoop::start(QStringLiteral("Cantomelle"), PulseLoop::Follow::playback, "meeting-audio", lcNotes()), [onX11 = bool(services.x11)] {
                    // Only the yes or no of the X11 connection is captured, so the worker does not
                    // touch the services, which belong to another thread. Each reading opens a new
                    // connection. Without X11 the map is empty and no window has a known owner.
                    return onX11 ? x11WindowOwners(X11Connection::open()) : std::map<qint64, QString>{};
                });
        },
        .supportedSpeechLocales = sphinxSupportedLocales,
        .warmUpSpeechEngines = [decoders] { decoders->warmUp(); },
        .prepareSpeechHints = [decoders](QStringList hints) { decoders->setHints(std::move(hints)); },
        .speechEngineLoadAwaited = [decoders] { return decoders->isLoadingForBorrower(); },
        .dismissSpeechEngineWaits = [decoders] { decoders->dismissWaiting(); },
        .makeConverter = SwrAudioConverter::make,
        .makeCodeSignature = [] { return std::make_shared<const NoCodeSignature>(); },
        .makeUpdateFramework = [] { return std::make_unique<NoUpdateFramework>(); },
        .makeNoteImport =
            [decoders] {
                // Imports use the same shared decoder as live speech, so an imported file does not
                // load a second one. Everything else here is built anew for each call.
                return NoteFileDriverServices {
                    .stagingFolder = {},
                    .openAudio = ffmpegAudioFileOpener(),
                    .exportAudio = ffmpegAudioStreamExporter(),
                    .transcriber = sphinxNoteTranscriberSource(decoders),
                    .supportedLocale = SphinxModel::supportedLocale,
                    .makeConverter = SwrAudioConverter::make,
                };
            },
        .shortcutOwner = shortcutOwner(session),
        .toggleDictationCommand = installedToggleCommand(),
        .makeDesktopKeybindings = [] { return std::make_unique<GnomeKeybindings>(GSettingsPlace::desktop()); },
        .floatingWindows = FloatingWindowsChoice::decide(session, QGuiApplication::platformName()),
        .makeColorSchemeSource =
            [] {
                // Follows XDG_CONFIG_HOME: usually this is ~/.config/gtk-3.0/settings.ini, and
                // with the variable set to /data/cfg it is /data/cfg/gtk-3.0/settings.ini. The
                // path is passed on without a look at whether the file exists.
                const QString gtkSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/gtk-3.0/settings.ini");
                return std::make_unique<PortalColorScheme>(GSettingsPlace::desktop(), gtkSettings);
            },
    };
}

} // namespace cantomelle
