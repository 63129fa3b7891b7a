// Dictation through the real program into native Wayland applications, one row per compositor
// and application, both headless: GTK 4, GTK 3 and Qt 6 editors on their Wayland backends on
// sway and on mutter, and Firefox on both, whose field takes no typing through accessibility
// and so gets the words pasted, as Chromium's text area does (on mutter once GNOME's remote
// desktop dialog is accepted through AT-SPI, as a person would). foot, kitty and Alacritty show
// the accessibility bus nothing: sway's own socket says which is in front, and its paste keys
// take the words unconfirmed, the person's clipboard kept for a restore. The toggle is
// the desktop's own shortcut: on sway its binding of Control+Alt+D runs "cantomelle
// --toggle-dictation", the keys pressed through a virtual keyboard; on mutter, which has no such
// binding without GNOME's settings daemon, the command itself; on KWin the program's own shortcut,
// which KWin's global shortcuts service fires on the keys. The program runs on Xwayland, as
// in a person's Wayland session. While it records, the capsule must show and the field keep the
// focus in the window in front; what arrived is read back from the application through AT-SPI
// (from a terminal's log), and each row prints how long the text took from the Stop to the field.
// Inside scripts/wayland-session.
#include "../platform/wayland/RemoteDesktopConsent.h"
#include "AppProcess.h"
#include "BareAtspiRead.h"
#include "RealApplication.h"
#include "ScreenReader.h"
#include "SpeakersAndMicrophone.h"
#include "SpokenSentence.h"
#include "WaylandDesktop.h"

#include "dictation/DeliveryReceipt.h"
#include "input/insertion/KeptClipboardFile.h"
#include "platform/AccessibilityThread.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SwayFocusWatch.h"
#include "runtime/JsonCoding.h"
#include "runtime/UserDefaults.h"
#include "support/EnvironmentChanges.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"
#include "support/TextWindowProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace cantomelle::test {
namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kSettledReads = 5;
// What the person copied before dictating into a terminal.
const QString kPersons = QStringLiteral("the person’s own clipboard");
using Compositor = WaylandDesktop::Compositor;
using Variables = std::vector<std::pair<const char*, const char*>>;

struct WaylandRow {
    std::string name;
    Compositor compositor;
    // The application; an empty package is the project's Qt 6 test window.
    RealApplication application;
    // What puts it on its Wayland backend.
    Variables environment;
};

void PrintTo(const WaylandRow& row, std::ostream* out)
{
    *out << row.name;
}

RealApplication textWindow()
{
    return { "qt6", QString(), QStringLiteral(CANTOMELLE_TEXT_WINDOW), Field::editor, Delivery::typed };
}

std::vector<WaylandRow> waylandRows()
{
    const RealApplication gnomeTextEditor { "gnome_text_editor_gtk4", QStringLiteral("gnome-text-editor"),
        QStringLiteral("gnome-text-editor"), Field::editor, Delivery::typed };
    const RealApplication mousepad { "mousepad_gtk3", QStringLiteral("mousepad"), QStringLiteral("mousepad"),
        Field::editor, Delivery::typed };
    // Its field answers a write as done and keeps its text: on sway the words are pasted.
    const RealApplication firefox { "firefox_esr_textarea", QStringLiteral("firefox-esr"),
        QStringLiteral("firefox-esr"), Field::pageTextArea, Delivery::typed };
    std::vector<WaylandRow> rows;
    rows.push_back(
        { "sway_gnome_text_editor_gtk4", Compositor::sway, gnomeTextEditor, { { "GDK_BACKEND", "wayland" } } });
    rows.push_back({ "sway_mousepad_gtk3", Compositor::sway, mousepad, { { "GDK_BACKEND", "wayland" } } });
    rows.push_back({ "sway_qt6", Compositor::sway, textWindow(), { { "QT_QPA_PLATFORM", "wayland" } } });
    rows.push_back(
        { "mutter_gnome_text_editor_gtk4", Compositor::mutter, gnomeTextEditor, { { "GDK_BACKEND", "wayland" } } });
    rows.push_back({ "mutter_mousepad_gtk3", Compositor::mutter, mousepad, { { "GDK_BACKEND", "wayland" } } });
    rows.push_back({ "mutter_qt6", Compositor::mutter, textWindow(), { { "QT_QPA_PLATFORM", "wayland" } } });
    rows.push_back({ "sway_firefox_esr", Compositor::sway, firefox, { { "MOZ_ENABLE_WAYLAND", "1" } } });
    // Its web field has no text interface to write to: the words are pasted.
    const RealApplication chromium { "chromium_textarea", QStringLiteral("chromium"), QStringLiteral("chromium"),
        Field::pageTextArea, Delivery::typed,
        { QStringLiteral("--ozone-platform=wayland"), QStringLiteral("--disable-gpu") } };
    rows.push_back({ "sway_chromium_textarea", Compositor::sway, chromium, {} });
    const RealApplication foot { "foot", QStringLiteral("foot"), QStringLiteral("foot"), Field::terminalLog,
        Delivery::pastedBlind };
    rows.push_back({ "sway_foot", Compositor::sway, foot, {} });
    // With no X11 display to fall back on, they open Wayland windows.
    const RealApplication kitty { "kitty", QStringLiteral("kitty"), QStringLiteral("kitty"), Field::terminalLog,
        Delivery::pastedBlind };
    rows.push_back({ "sway_kitty", Compositor::sway, kitty, { { "DISPLAY", "" } } });
    const RealApplication alacritty { "alacritty", QStringLiteral("alacritty"), QStringLiteral("alacritty"),
        Field::terminalLog, Delivery::pastedBlind };
    rows.push_back({ "sway_alacritty", Compositor::sway, alacritty, { { "DISPLAY", "" } } });
    // On Xwayland it pastes only the primary selection, which nothing sets on Wayland: it is
    // offered for copying, and nothing is pasted blind.
    const RealApplication xterm { "xterm", QStringLiteral("xterm"), QStringLiteral("xterm"), Field::terminalLog,
        Delivery::copyOffer };
    rows.push_back({ "sway_xterm_xwayland", Compositor::sway, xterm, {} });
    rows.push_back({ "mutter_firefox_esr", Compositor::mutter, firefox, { { "MOZ_ENABLE_WAYLAND", "1" } } });
    // KWin fires the program's own shortcut, registered with its global shortcuts service.
    rows.push_back({ "kwin_qt6", Compositor::kwin, textWindow(), { { "QT_QPA_PLATFORM", "wayland" } } });
    // GTK 4 on KWin: on a busy machine the editor's frame sometimes never tells it is active, and
    // the program takes its own window for the target.
    rows.push_back({ "kwin_mousepad_gtk3", Compositor::kwin, mousepad, { { "GDK_BACKEND", "wayland" } } });
    return rows;
}

QString withoutClosingBreak(QString text)
{
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

class WaylandApplicationsTest : public ::testing::TestWithParam<WaylandRow> {
protected:
    void SetUp() override
    {
        const WaylandRow& row = GetParam();
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kSpokenRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        desktop = std::make_unique<WaylandDesktop>(row.compositor);
        if (const auto missing = desktop->missing())
            CANTOMELLE_SKIP_WHEN_MISSING(missing->toStdString());
        if (!row.application.package.isEmpty() && RealApplicationProcess(row.application).installed() == false)
            CANTOMELLE_SKIP_WHEN_MISSING(row.application.package.toStdString() + " is not installed");
        audio = SpeakersAndMicrophone::start();
        if (!audio)
            CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
        ASSERT_TRUE(home.isValid());
        home.setSoundServer(audio->serverAddress());
        home.putOffSetup();

        ASSERT_TRUE(desktop->start(toggleCommand(), kTimeoutMs)) << desktop->failure().toStdString();
        desktop->exportHere();
        if (row.application.field == Field::terminalLog) {
            ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty())
                << "wl-clipboard is installed";
            swayFocus = std::make_unique<SwayFocusWatch>(QString::fromLocal8Bit(qgetenv("SWAYSOCK")));
            swayFocus->start();
            ASSERT_TRUE(copyAsThePerson(kPersons)) << "the person's clipboard is set";
        }
        {
            // The program on Xwayland, as a Wayland session's Cantomelle.
            const EnvironmentChanges onXwayland(Variables { { "QT_QPA_PLATFORM", "xcb" } });
            app = std::make_unique<AppProcess>(home, QStringList { QStringLiteral("--input-diagnostic") });
            ASSERT_TRUE(app->start());
        }
        ASSERT_TRUE(app->waitUntilReady(kTimeoutMs)) << app->exitDescription().toStdString() << joined(app->lines());
        ASSERT_TRUE(app->waitForLine(QStringLiteral("Setup facts"), kTimeoutMs));
        // On KWin the keys are the program's own shortcut: its registration must have held.
        if (row.compositor == Compositor::kwin) {
            ASSERT_TRUE(app->waitForLine(QStringLiteral("hotKey=ready"), kTimeoutMs)) << joined(app->lines());
        }

        // mutter keeps the focus on the program's window when a window without an activation
        // token opens; a person would click into the editor, here the program's window goes
        // down first.
        if (row.compositor == Compositor::mutter) {
            // The person allows GNOME's remote desktop, which the program asks for as it starts.
            ASSERT_TRUE(processEventsUntil(
                [&] {
                    auto accepting = runOnAccessibilityThread(
                        accessibility, Seconds(10), [] { return acceptRemoteDesktopDialog(); });
                    return test::waitFor(accepting).value_or(false);
                },
                kTimeoutMs))
                << "the remote desktop dialog was accepted";
            ASSERT_TRUE(desktop->minimiseWindowsOf(app->pid(), kTimeoutMs)) << desktop->failure().toStdString();
        }

        // The application after the program, as a person opens an editor once it is up.
        const EnvironmentChanges backend(row.environment);
        if (row.application.package.isEmpty()) {
            window = std::make_unique<TextWindowProcess>(row.application.program);
            ASSERT_TRUE(window->start()) << "the Qt window started";
            pid = window->pid();
        } else {
            application = std::make_unique<RealApplicationProcess>(row.application, &accessibility);
            ASSERT_TRUE(application->start()) << row.application.program.toStdString() << " started";
            pid = application->pid();
        }
        // A browser still loading its page makes its field's accessible anew: the person starts
        // once the field stays focused through a run of reads.
        int focusedReads = 0;
        ASSERT_TRUE(processEventsUntil(
            [&] {
                focusedReads = fieldIsFocused() ? focusedReads + 1 : 0;
                return focusedReads >= kSettledReads;
            },
            kTimeoutMs))
            << "the application's field has the focus" << inputTrail();

        listener = std::make_unique<SpeakerListener>(*audio);
        ASSERT_TRUE(listener->start()) << "the speakers can be heard";
    }

    void TearDown() override
    {
        application.reset();
        window.reset();
        if (app && app->running()) {
            app->terminate();
            EXPECT_TRUE(app->waitForExit(kTimeoutMs));
            const QStringList lines = app->lines();
            EXPECT_TRUE(app->exitedCleanly())
                << app->exitDescription().toStdString() << joined(lines.mid(std::max<qsizetype>(0, lines.size() - 60)));
        }
        app.reset();
        desktop.reset();
    }

    // What the compositor's binding runs: the command, with the program's own folders. Its
    // configuration takes the words as they are: the test's paths hold no spaces.
    QString toggleCommand() const
    {
        const QProcessEnvironment environment = home.environment();
        QStringList words { QStringLiteral("env") };
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" })
            words << QString::fromLatin1(name) + QLatin1Char('=') + environment.value(QLatin1String(name));
        words << QStringLiteral("QT_QPA_PLATFORM=xcb") << QStringLiteral(CANTOMELLE_PROGRAM)
              << QStringLiteral("--toggle-dictation");
        return words.join(QLatin1Char(' '));
    }

    // The desktop's shortcut: sway's binding, or on mutter the command it would run.
    bool toggle()
    {
        if (GetParam().compositor != Compositor::mutter)
            return desktop->pressControlAltD(kTimeoutMs);
        QProcess command;
        command.setProcessEnvironment(home.environment());
        QProcessEnvironment environment = home.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        desktop->exportTo(environment);
        command.setProcessEnvironment(environment);
        command.start(QStringLiteral(CANTOMELLE_PROGRAM), { QStringLiteral("--toggle-dictation") });
        return processEventsUntil([&] { return command.state() == QProcess::NotRunning; }, kTimeoutMs)
            && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0;
    }

    // As another client (wl-copy, which serves it from a process of its own).
    bool copyAsThePerson(const QString& text)
    {
        QProcess copying;
        copying.setStandardOutputFile(QProcess::nullDevice());
        copying.setStandardErrorFile(QProcess::nullDevice());
        copying.start(QStandardPaths::findExecutable(QStringLiteral("wl-copy")), { text });
        return processEventsUntil([&] { return copying.state() == QProcess::NotRunning; }, kTimeoutMs)
            && copying.exitStatus() == QProcess::NormalExit && copying.exitCode() == 0;
    }

    // What a client pasting now gets.
    std::optional<QString> pasted()
    {
        QProcess pasting;
        pasting.start(QStandardPaths::findExecutable(QStringLiteral("wl-paste")), { QStringLiteral("--no-newline") });
        if (!processEventsUntil([&] { return pasting.state() == QProcess::NotRunning; }, kTimeoutMs)
            || pasting.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(pasting.readAllStandardOutput());
    }

    // The clipboard the program keeps for the person to restore, as its private file holds it.
    bool keepsThePersonsClipboard() const
    {
        QFile file(home.environment().value(QStringLiteral("XDG_RUNTIME_DIR"))
            + QStringLiteral("/Cantomelle/kept-clipboard.json"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const std::optional<KeptClipboard> kept = KeptClipboardFile::decode(file.readAll());
        if (!kept || kept->items.size() != 1)
            return false;
        const auto text = kept->items.front().find(QStringLiteral("text/plain;charset=utf-8"));
        return text != kept->items.front().end() && QString::fromUtf8(text->second) == kPersons;
    }

    std::optional<FocusedElementRead> focusedElement()
    {
        const qint64 target = pid;
        auto read
            = runOnAccessibilityThread(accessibility, Seconds(30), [target] { return readFocusedElement(target); });
        return test::waitFor(read).value_or(std::nullopt);
    }

    // The application's field has the focus, in the window in front.
    bool fieldIsFocused()
    {
        // A terminal without accessibility: sway gives it the keyboard and its shell is up.
        if (GetParam().application.field == Field::terminalLog) {
            const auto focused = swayFocus->focused();
            const auto shown = application->fieldText();
            return focused && *focused && (*focused)->pid == pid && shown && !shown->isEmpty();
        }
        const auto focused = focusedElement();
        return focused && focused->editable && focused->windowActive;
    }

    // What a read found where the field should have the focus, for a failure's message.
    QString focusDescription()
    {
        if (GetParam().application.field == Field::terminalLog)
            return QStringLiteral("the terminal lost the keyboard");
        const auto focused = focusedElement();
        if (!focused)
            return QStringLiteral("no focused element");
        return QStringLiteral("%1, %2, window %3")
            .arg(focused->role, focused->editable ? QStringLiteral("editable") : QStringLiteral("not editable"),
                focused->windowActive ? QStringLiteral("active") : QStringLiteral("inactive"));
    }

    bool capsuleShown()
    {
        const qint64 program = app->pid();
        auto read = runOnAccessibilityThread(
            accessibility, Seconds(30), [program] { return showsElementNamed(program, QStringLiteral("Recording")); });
        return test::waitFor(read).value_or(false);
    }

    std::optional<QString> fieldText()
    {
        if (GetParam().application.field == Field::terminalLog)
            return application->fieldText();
        const auto focused = focusedElement();
        return focused ? std::optional(focused->text) : std::nullopt;
    }

    std::string inputTrail() const
    {
        if (!app)
            return {};
        QStringList trail;
        for (const QString& line : app->lines())
            if (line.contains(QLatin1String("input-diagnostic")) || line.contains(QLatin1String(".recognition: ")))
                trail.append(line);
        return "\ninput diagnostic and microphone:\n" + joined(trail);
    }

    Json receipt(std::size_t dictation) const
    {
        const UserDefaults defaults(home.home() + QStringLiteral("/.config/Cantomelle/defaults.json"));
        const auto recent = defaults.array(DeliveryReceipt::recentReceiptsKey).value;
        return recent && recent->size() >= dictation ? (*recent)[dictation - 1] : Json();
    }

    static bool hasEvent(const Json& receipt, const std::string& event)
    {
        const Json events = receipt.value("events", Json::array());
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    // The sentence spoken between two toggles; the moment of the second, on `sinceStop`.
    void speak(std::size_t dictation, QElapsedTimer& sinceStop)
    {
        ASSERT_TRUE(processEventsUntil([&] { return listener->isQuiet(); }, kTimeoutMs));
        const int before = listener->soundsHeard();
        ASSERT_TRUE(toggle()) << "dictation " << dictation << ": the start command ran";
        ASSERT_TRUE(processEventsUntil([&] { return listener->soundsHeard() > before; }, kTimeoutMs))
            << "dictation " << dictation << ": the start cue was heard" << inputTrail();
        ASSERT_TRUE(audio->playIntoMicrophone(kSpokenRecording));
        // While it records: the capsule is up and the field, read again and again, keeps the focus.
        bool shown = false;
        int reads = 0;
        int unfocused = 0;
        QStringList seen;
        ASSERT_TRUE(processEventsUntil(
            [&] {
                shown = shown || capsuleShown();
                ++reads;
                if (!fieldIsFocused()) {
                    ++unfocused;
                    seen.append(focusDescription());
                }
                return audio->playbackFinished();
            },
            kTimeoutMs));
        EXPECT_TRUE(shown) << "dictation " << dictation << ": the capsule showed while recording";
        EXPECT_EQ(unfocused, 0) << "dictation " << dictation << ": reads of the field without the focus, of " << reads
                                << ": " << joined(seen);
        std::printf("%s dictation %zu: capsule %s, field focused in %d of %d reads while recording\n",
            GetParam().name.c_str(), dictation, shown ? "shown" : "not shown", reads - unfocused, reads);
        const int afterStart = listener->soundsHeard();
        sinceStop.start();
        ASSERT_TRUE(toggle()) << "dictation " << dictation << ": the stop command ran";
        ASSERT_TRUE(processEventsUntil([&] { return listener->soundsHeard() > afterStart; }, kTimeoutMs))
            << "dictation " << dictation << ": the stop cue was heard" << inputTrail();
    }

    // Dictates, and checks what the field and the receipt say; the text kept.
    void dictate(std::size_t dictation, QStringList& kept)
    {
        QElapsedTimer sinceStop;
        ASSERT_NO_FATAL_FAILURE(speak(dictation, sinceStop));
        const std::optional<std::vector<CaptureResult>> history
            = keptHistory(home.libraryFile(), dictation, kTimeoutMs);
        ASSERT_TRUE(history) << "dictation " << dictation << " is kept in the history" << inputTrail();
        kept.append(history->front().text.toString());
        EXPECT_TRUE(isTheSpokenSentence(kept.back())) << kept.back().toStdString();

        std::optional<QString> field;
        const Delivery kind = GetParam().application.delivery;
        if (kind == Delivery::typed || kind == Delivery::pastedBlind) {
            // A command line is left as dictated; the terminal's log holds its prompt around it.
            const bool blind = kind == Delivery::pastedBlind;
            const QString expected = kept.join(blind ? QString() : QStringLiteral(" "));
            const bool arrived = processEventsUntil(
                [&] {
                    return (field = fieldText())
                        && (blind ? field->contains(expected) : withoutClosingBreak(*field) == expected);
                },
                kTimeoutMs);
            const qint64 stopToText = sinceStop.elapsed();
            EXPECT_TRUE(arrived) << "dictation " << dictation << "\nexpected: " << expected.toStdString()
                                 << "\nfield: " << (field ? field->toStdString() : "(unreadable)") << inputTrail();
            if (arrived)
                std::printf("%s dictation %zu: Stop → text %lld ms\n", GetParam().name.c_str(), dictation,
                    static_cast<long long>(stopToText));
        }
        ASSERT_TRUE(processEventsUntil([&] { return receipt(dictation).is_object(); }, kTimeoutMs))
            << "dictation " << dictation << "'s delivery ended" << inputTrail();
        const Json delivery = receipt(dictation);
        if (kind == Delivery::pastedBlind) {
            // Nothing reads the terminal back: unconfirmed, the text left on the clipboard for
            // copying and the person's own kept to be restored.
            EXPECT_EQ(delivery.value("deliveryOutcome", std::string()), "unconfirmed")
                << delivery.dump() << inputTrail();
            EXPECT_TRUE(hasEvent(delivery, "pastePosted")) << delivery.dump() << inputTrail();
            EXPECT_EQ(pasted(), kept.back());
            EXPECT_TRUE(keepsThePersonsClipboard()) << "dictation " << dictation << inputTrail();
        } else if (kind == Delivery::copyOffer) {
            EXPECT_FALSE(delivery.value("inserted", true)) << "only offered for copying: " << delivery.dump();
            // The events its sentence is made from: the field takes no typing, or took the write
            // and kept its text.
            EXPECT_TRUE(hasEvent(delivery, "ignoredInsertion") || hasEvent(delivery, "notSettable"))
                << delivery.dump() << inputTrail();
            field = fieldText();
            ASSERT_TRUE(field) << "the field can be read back";
            EXPECT_FALSE(field->contains(kept.back(), Qt::CaseInsensitive)) << field->toStdString();
            if (GetParam().application.field == Field::terminalLog) {
                EXPECT_EQ(pasted(), kPersons) << "the person's clipboard is untouched";
            }
        } else {
            EXPECT_TRUE(delivery.value("inserted", false)) << delivery.dump();
        }
        EXPECT_TRUE(fieldIsFocused()) << "dictation " << dictation << ": the field kept the focus" << inputTrail();
    }

    AppHome home;
    std::unique_ptr<WaylandDesktop> desktop;
    std::unique_ptr<SpeakersAndMicrophone> audio;
    std::unique_ptr<AppProcess> app;
    AtspiAccessibilityClient accessibility;
    std::unique_ptr<RealApplicationProcess> application;
    std::unique_ptr<TextWindowProcess> window;
    qint64 pid = 0;
    std::unique_ptr<SpeakerListener> listener;
    // Which window sway gives the keyboard, for the terminal that shows the bus nothing.
    std::unique_ptr<SwayFocusWatch> swayFocus;
};

TEST_P(WaylandApplicationsTest, TwoDictationsInARowByTheDesktopsShortcut)
{
    QStringList kept;
    ASSERT_NO_FATAL_FAILURE(dictate(1, kept));
    ASSERT_NO_FATAL_FAILURE(dictate(2, kept));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandApplicationsTest, ::testing::ValuesIn(waylandRows()),
    [](const ::testing::TestParamInfo<WaylandRow>& row) { return row.param.name; });

// On KWin the person changes the shortcut in the program's Settings, by pointer and keys: the
// old keys then reach the field as keys and the new ones start and stop dictation.
class KWinShortcutChangeTest : public WaylandApplicationsTest {
protected:
    // What KWin's global shortcuts service holds for the program's action.
    QList<int> keysInService()
    {
        qDBusRegisterMetaType<QList<int>>();
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"),
            QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("shortcut"));
        call << QStringList { QStringLiteral("cantomelle"), QStringLiteral("toggle-dictation"),
            QStringLiteral("Cantomelle"), QStringLiteral("Start or finish dictation") };
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        return reply.arguments().isEmpty() ? QList<int> {} : qdbus_cast<QList<int>>(reply.arguments().constFirst());
    }

    int toggles() const
    {
        int count = 0;
        for (const QString& line : app->lines())
            count += line.contains(QLatin1String("input-diagnostic")) && line.contains(QLatin1String("toggle")) ? 1 : 0;
        return count;
    }
};

TEST_P(KWinShortcutChangeTest, AShortcutChangedInSettingsTakesEffect)
{
    // evdev codes: KEY_LEFTCTRL, KEY_LEFTALT, KEY_D, KEY_E.
    const QList<int> oldKeys { 29, 56, 32 };
    const QList<int> newKeys { 29, 56, 18 };
    constexpr int kControlAltE = 0x0C000045;
    ScreenReader settings(app->pid());
    ASSERT_TRUE(settings.press(QStringLiteral("Settings"))) << joined(settings.shownNames());
    ASSERT_TRUE(settings.press(QStringLiteral("Input"))) << joined(settings.shownNames());
    const std::optional<QPoint> change = settings.centreOf(QStringLiteral("Change…"), ATSPI_ROLE_PUSH_BUTTON);
    ASSERT_TRUE(change) << joined(settings.shownNames());
    ASSERT_TRUE(desktop->clickKWin(*change, kTimeoutMs));
    ASSERT_TRUE(settings.waitForShown(QStringLiteral("Cancel"), ATSPI_ROLE_PUSH_BUTTON)) << "the shortcut is recorded";
    ASSERT_TRUE(desktop->pressKWinKeys(newKeys, kTimeoutMs));
    ASSERT_TRUE(processEventsUntil([&] { return keysInService() == QList<int> { kControlAltE }; }, kTimeoutMs))
        << "KWin holds the new keys";

    // Back to the editor, as a person minimising the program's window.
    ASSERT_TRUE(desktop->minimiseWindowsOf(app->pid(), kTimeoutMs)) << desktop->failure().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return fieldIsFocused(); }, kTimeoutMs)) << "the editor has the focus again";
    const int before = toggles();
    ASSERT_TRUE(desktop->pressKWinKeys(oldKeys, kTimeoutMs));
    ASSERT_TRUE(desktop->pressKWinKeys(newKeys, kTimeoutMs));
    ASSERT_TRUE(processEventsUntil([&] { return listener->soundsHeard() > 0; }, kTimeoutMs))
        << "the new keys started a dictation" << inputTrail();
    ASSERT_TRUE(audio->playIntoMicrophone(kSpokenRecording));
    ASSERT_TRUE(processEventsUntil([&] { return audio->playbackFinished(); }, kTimeoutMs));
    const int afterStart = listener->soundsHeard();
    ASSERT_TRUE(desktop->pressKWinKeys(newKeys, kTimeoutMs));
    ASSERT_TRUE(processEventsUntil([&] { return listener->soundsHeard() > afterStart; }, kTimeoutMs))
        << "the new keys stopped it" << inputTrail();
    const std::optional<std::vector<CaptureResult>> history = keptHistory(home.libraryFile(), 1, kTimeoutMs);
    ASSERT_TRUE(history) << inputTrail();
    const QString kept = history->front().text.toString();
    std::optional<QString> field;
    EXPECT_TRUE(processEventsUntil([&] { return (field = fieldText()) && field->contains(kept); }, kTimeoutMs))
        << "field: " << (field ? field->toStdString() : "(unreadable)") << inputTrail();
    EXPECT_EQ(toggles() - before, 2) << "the old keys toggled nothing" << inputTrail();
}

WaylandRow kwinRow()
{
    const std::vector<WaylandRow> rows = waylandRows();
    return *std::find_if(
        rows.begin(), rows.end(), [](const WaylandRow& row) { return row.compositor == Compositor::kwin; });
}

INSTANTIATE_TEST_SUITE_P(KWin, KWinShortcutChangeTest, ::testing::Values(kwinRow()),
    [](const ::testing::TestParamInfo<WaylandRow>& row) { return row.param.name; });

} // namespace
} // namespace cantomelle::test
