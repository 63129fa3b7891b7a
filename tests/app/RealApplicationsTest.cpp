// Dictation through the real program into the applications people use, one row each: GTK 3
// and 4 editors, a Qt 5 editor, Chromium and Firefox pages (Chromium also without its
// accessibility switch), a terminal with accessibility and two without, and a password entry. Each row is a first
// launch with a window manager: the first dictation is made with the guided setup still open over the workspace window,
// the guide is then closed as a person closes it, and a second dictation joins the first. What arrived is read back
// from the application itself (through AT-SPI, or the terminal's own log). Inside scripts/x11-session; each row starts
// a desktop of its own.
#include "AppProcess.h"
#include "DesktopUser.h"
#include "RealApplication.h"
#include "SpeakersAndMicrophone.h"
#include "SpokenSentence.h"
#include "support/WindowManager.h"

#include "dictation/DeliveryReceipt.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "platform/linux/SphinxModel.h"
#include "platform/x11/X11Session.h"
#include "store/LearnedVocabulary.h"
#include "store/LibraryFiles.h"
#include "runtime/JsonCoding.h"
#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/SkipWhenMissing.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace cantomelle::test {
namespace {

// Generous: a browser's first start on a machine under full load takes tens of seconds.
constexpr int kTimeoutMs = 60000;
const QString kGuideTitle = QStringLiteral("Set up Cantomelle");

// The joined text a field holds after the dictations kept in `texts`, oldest first.
QString joinedDictations(const QStringList& texts, Field field)
{
    const bool terminal = field == Field::terminal || field == Field::terminalLog;
    return texts.join(terminal ? QString() : QStringLiteral(" "));
}

// Editors keep a closing line break of their own.
QString withoutClosingBreak(QString text)
{
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

// A row by its name in gtest's messages.
void PrintTo(const RealApplication& application, std::ostream* out)
{
    *out << application.name;
}

namespace {

class RealApplicationsTest : public ::testing::TestWithParam<RealApplication> {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kSpokenRecording))
            CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-en-us and pocketsphinx-testdata are not installed");
        application = std::make_unique<RealApplicationProcess>(GetParam());
        if (!application->installed())
            CANTOMELLE_SKIP_WHEN_MISSING(GetParam().package.toStdString() + " is not installed");
        if (!WindowManager::installed())
            CANTOMELLE_SKIP_WHEN_MISSING("openbox is not installed");
        audio = SpeakersAndMicrophone::start();
        if (!audio)
            CANTOMELLE_SKIP_WHEN_MISSING("PulseAudio and its tools (pulseaudio, pulseaudio-utils) are not installed");
        ASSERT_TRUE(user.isValid());
        ASSERT_TRUE(windowManager.start()) << "openbox manages the screen";
        ASSERT_TRUE(home.isValid());
        home.setSoundServer(audio->serverAddress());
        prepareHome();

        // A first launch: the guide opens over the workspace window. The application comes
        // after it, as a person opens an editor once the program is up.
        app = std::make_unique<AppProcess>(home, QStringList { QStringLiteral("--input-diagnostic") });
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitUntilReady(kTimeoutMs)) << app->exitDescription().toStdString() << joined(app->lines());
        ASSERT_TRUE(processEventsUntil([&] { return user.shownWindowTitled(app->pid(), kGuideTitle).has_value(); },
            kTimeoutMs))
            << "the guided setup opened" << joined(app->lines());
        ASSERT_TRUE(application->start()) << GetParam().program.toStdString() << " started";
        ASSERT_TRUE(application->waitUntilFocused(user, kTimeoutMs))
            << GetParam().program.toStdString() << "'s field has the focus: " << application->focusDescription(user);

        listener = std::make_unique<SpeakerListener>(*audio);
        ASSERT_TRUE(listener->start()) << "the speakers can be heard";
    }

    // Settings the program finds at its first launch.
    virtual void prepareHome() { }

    void TearDown() override
    {
        if (!app || !app->running())
            return;
        app->terminate();
        EXPECT_TRUE(app->waitForExit(kTimeoutMs));
        // The program's last lines say why it did not end cleanly (a sanitizer's report among them).
        const QStringList lines = app->lines();
        EXPECT_TRUE(app->exitedCleanly())
            << app->exitDescription().toStdString() << joined(lines.mid(std::max<qsizetype>(0, lines.size() - 60)));
    }

    std::string inputTrail() const
    {
        QStringList trail;
        for (const QString& line : app->lines())
            if (line.contains(QLatin1String("input-diagnostic")) || line.contains(QLatin1String(".recognition: ")))
                trail.append(line);
        return "\ninput diagnostic and microphone:\n" + joined(trail);
    }

    // libatspi asks every application for its cache, which GTK 4 does not keep, and says so.
    QStringList unexpectedWarnings() const
    {
        QStringList warnings = app->warnings();
        warnings.removeIf([](const QString& line) {
            return line.contains(QLatin1String("dbind-WARNING"))
                && line.contains(QLatin1String("/org/a11y/atspi/cache"));
        });
        return warnings;
    }

    Json receipt(std::size_t dictation) const
    {
        const UserDefaults defaults(home.home() + QStringLiteral("/.config/Cantomelle/defaults.json"));
        const auto recent = defaults.array(DeliveryReceipt::recentReceiptsKey).value;
        return recent && recent->size() >= dictation ? (*recent)[dictation - 1] : Json();
    }

    // Dictates the sentence and waits until it is kept and its delivery ended; the text kept.
    void dictate(std::size_t dictation, QString& kept)
    {
        const auto missed = dictateTheSentence(user, *audio, *listener, kTimeoutMs);
        ASSERT_FALSE(missed) << "dictation " << dictation << ": " << missed->toStdString() << inputTrail();
        ASSERT_NO_FATAL_FAILURE(awaitKept(dictation, kept));
    }

    // Plays the recording into the microphone as soon as `start` is done, as a person who
    // speaks at once, then stops with `stop`; each cue must be heard.
    void speakAtOnce(const QString& recording, const std::function<void()>& start, const std::function<void()>& stop)
    {
        ASSERT_TRUE(processEventsUntil([&] { return listener->isQuiet(); }, kTimeoutMs)) << "the speakers fell quiet";
        const int before = listener->soundsHeard();
        start();
        ASSERT_TRUE(audio->playIntoMicrophone(recording));
        ASSERT_TRUE(processEventsUntil([&] { return listener->soundsHeard() > before; }, kTimeoutMs))
            << "the start cue was heard" << inputTrail();
        ASSERT_TRUE(processEventsUntil([&] { return audio->playbackFinished(); }, kTimeoutMs));
        const int afterStart = listener->soundsHeard();
        stop();
        ASSERT_TRUE(processEventsUntil([&] { return listener->soundsHeard() > afterStart; }, kTimeoutMs))
            << "the stop cue was heard" << inputTrail();
    }

    // Waits until the dictation is kept and its delivery ended; the text kept.
    void awaitKept(std::size_t dictation, QString& kept)
    {
        const std::optional<std::vector<CaptureResult>> history
            = keptHistory(home.libraryFile(), dictation, kTimeoutMs);
        ASSERT_TRUE(history) << "dictation " << dictation << " is kept in the history" << inputTrail();
        kept = history->front().text.toString();
        EXPECT_TRUE(isTheSpokenSentence(kept)) << kept.toStdString();
        ASSERT_TRUE(processEventsUntil([&] { return receipt(dictation).is_object(); }, kTimeoutMs))
            << "dictation " << dictation << "'s delivery ended" << inputTrail();
    }

    static bool hasEvent(const Json& receipt, const std::string& event)
    {
        const Json events = receipt.value("events", Json::array());
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    // Which step of the delivery failed, from its receipt.
    static std::string failedStep(const Json& receipt)
    {
        if (!receipt.value("hasTarget", false))
            return "capture: no target was captured at Start, or it did not hold at Stop";
        const std::string outcome = receipt.value("deliveryOutcome", std::string());
        if (outcome == "unconfirmed")
            return "verification: the paste was made but the field never read as expected";
        if (outcome != "confirmed")
            return "paste: the target was captured but no paste was made (" + outcome + ")";
        return "read-back: the delivery was confirmed but the field reads otherwise";
    }

    void checkDelivery(std::size_t dictation, const QStringList& kept)
    {
        const RealApplication& row = GetParam();
        const Json delivery = receipt(dictation);
        std::optional<QString> field;
        if (row.delivery == Delivery::copyOffer) {
            EXPECT_FALSE(delivery.value("inserted", true))
                << "dictation " << dictation << " is only offered for copying" << inputTrail();
            // Refused as a password field, not lost on the way.
            if (row.field == Field::password) {
                EXPECT_TRUE(hasEvent(delivery, "targetSecure")) << delivery.dump() << inputTrail();
            }
            // It shows a tree of its own, without the focused field: nothing is pasted blind.
            if (row.field == Field::pageUnexposed) {
                EXPECT_TRUE(hasEvent(delivery, "targetFocus")) << delivery.dump() << inputTrail();
                EXPECT_FALSE(hasEvent(delivery, "pastePosted")) << delivery.dump() << inputTrail();
            }
            field = application->fieldText();
            ASSERT_TRUE(field) << "the field can be read back";
            EXPECT_FALSE(field->contains(kept.back(), Qt::CaseInsensitive))
                << "nothing is typed: " << field->toStdString() << inputTrail();
            return;
        }
        const QString expected = joinedDictations(kept, row.field);
        if (row.delivery == Delivery::pastedBlind) {
            // The terminal cannot be read back, so the paste stays unconfirmed and the text is
            // offered for copying; what it showed says the paste went in.
            EXPECT_EQ(delivery.value("deliveryOutcome", std::string()), "unconfirmed")
                << "dictation " << dictation << " failed at " << failedStep(delivery) << inputTrail();
            EXPECT_TRUE(hasEvent(delivery, "pastePosted")) << delivery.dump() << inputTrail();
            EXPECT_TRUE(processEventsUntil(
                [&] { return (field = application->fieldText()) && field->contains(expected); }, kTimeoutMs))
                << "the terminal shows the dictation: " << expected.toStdString()
                << "\nshown: " << (field ? field->toStdString() : "(unreadable)") << inputTrail();
            return;
        }
        const auto holdsTheText = [&] {
            field = application->fieldText();
            if (!field)
                return false;
            return row.field == Field::terminal ? field->contains(expected) : withoutClosingBreak(*field) == expected;
        };
        const bool inserted = delivery.value("inserted", false);
        const bool arrived = inserted ? processEventsUntil(holdsTheText, kTimeoutMs) : holdsTheText();
        EXPECT_TRUE(inserted && arrived) << "dictation " << dictation << " failed at " << failedStep(delivery)
                                         << "\nexpected: " << expected.toStdString()
                                         << "\nfield: " << (field ? field->toStdString() : "(unreadable)")
                                         << inputTrail();
    }

    // Brings the program forward, closes its guide with Escape, and goes back to the field.
    void closeTheGuide()
    {
        const auto guide = user.shownWindowTitled(app->pid(), kGuideTitle);
        ASSERT_TRUE(guide) << "the guided setup is still open" << joined(app->lines());
        user.activate(*guide);
        ASSERT_TRUE(processEventsUntil([&] { return user.frontmostPid() == app->pid(); }, kTimeoutMs))
            << "the program came forward";
        user.pressEscape();
        ASSERT_TRUE(processEventsUntil(
            [&] { return !user.shownWindowTitled(app->pid(), kGuideTitle).has_value(); }, kTimeoutMs))
            << "Escape closed the guide";
        const auto back = user.topWindowOf(application->windowPid());
        ASSERT_TRUE(back) << "the application's window is shown";
        user.activate(*back);
        ASSERT_TRUE(application->waitUntilFocused(user, kTimeoutMs))
            << "the application's field has the focus again: " << application->focusDescription(user);
    }

    // The first dictation with the guide open over the workspace window, the guide closed as
    // a person closes it, and a second one joined to the first; the texts kept, oldest first.
    void dictateTwice(QStringList& kept)
    {
        kept = QStringList(2);
        ASSERT_NO_FATAL_FAILURE(dictate(1, kept[0]));
        ASSERT_NO_FATAL_FAILURE(checkDelivery(1, kept.mid(0, 1)));
        ASSERT_NO_FATAL_FAILURE(closeTheGuide());
        ASSERT_NO_FATAL_FAILURE(dictate(2, kept[1]));
        ASSERT_NO_FATAL_FAILURE(checkDelivery(2, kept));
    }

    std::unique_ptr<SpeakersAndMicrophone> audio;
    DesktopUser user;
    WindowManager windowManager;
    AppHome home;
    std::unique_ptr<AppProcess> app;
    std::unique_ptr<RealApplicationProcess> application;
    std::unique_ptr<SpeakerListener> listener;
};

TEST_P(RealApplicationsTest, TwoDictationsInARowArriveOrAreOfferedForCopying)
{
    QStringList kept;
    ASSERT_NO_FATAL_FAILURE(dictateTwice(kept));
    EXPECT_TRUE(unexpectedWarnings().isEmpty()) << joined(unexpectedWarnings());
}

INSTANTIATE_TEST_SUITE_P(Applications, RealApplicationsTest, ::testing::ValuesIn(realApplications()),
    [](const ::testing::TestParamInfo<RealApplication>& row) { return row.param.name; });

std::vector<RealApplication> rowsNamed(const std::vector<std::string>& names)
{
    std::vector<RealApplication> rows;
    for (const RealApplication& row : realApplications())
        if (std::find(names.begin(), names.end(), row.name) != names.end())
            rows.push_back(row);
    return rows;
}

// The first word of a dictation, in lower case without its marks.
QString firstWord(const QString& text)
{
    QString word = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toLower();
    word.removeIf([](QChar c) { return !c.isLetter(); });
    return word;
}

// The sentence with 0.3 s of quiet before it: played at the shortcut, its first word comes
// while the program still looks for the field, which may wait for its focus to come back
// from the shortcut's grab.
using FirstWordsTest = RealApplicationsTest;

TEST_P(FirstWordsTest, AFirstWordSpokenJustAfterTheShortcutArrives)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile sentence(kSpokenRecording);
    QFile late(folder.filePath(QStringLiteral("late.raw")));
    ASSERT_TRUE(sentence.open(QIODevice::ReadOnly) && late.open(QIODevice::WriteOnly));
    constexpr int kQuietBytes = 16000 * 2 * 3 / 10;
    late.write(QByteArray(kQuietBytes, '\0') + sentence.readAll());
    late.close();

    ASSERT_NO_FATAL_FAILURE(speakAtOnce(
        late.fileName(), [&] { user.pressControlAltD(); }, [&] { user.pressControlAltD(); }));
    QStringList kept(1);
    ASSERT_NO_FATAL_FAILURE(awaitKept(1, kept[0]));
    EXPECT_EQ(firstWord(kept[0]), firstWord(kSpokenSentence)) << kept[0].toStdString() << inputTrail();
    ASSERT_NO_FATAL_FAILURE(checkDelivery(1, kept));
    const std::optional<QString> field = application->fieldText();
    EXPECT_EQ(firstWord(field.value_or(QString())), firstWord(kSpokenSentence)) << "the field's first word";
}

INSTANTIATE_TEST_SUITE_P(LateFocus, FirstWordsTest,
    ::testing::ValuesIn(rowsNamed({ "mousepad_gtk3", "firefox_esr_textarea" })),
    [](const ::testing::TestParamInfo<RealApplication>& row) { return row.param.name; });

// The double tap of Control as xdotool makes it: each tap reaches the server with its release
// twice, once as the key and once as its own modifier.
class DoubleTapIntoEditorTest : public RealApplicationsTest {
protected:
    void prepareHome() override
    {
        UserDefaults(home.defaultsFile()).setString(DoubleTapShortcut::keyDefaultsKey, QStringLiteral("control"));
    }

    static void xdotool(const QStringList& arguments)
    {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << "xdotool " << joined(arguments);
    }
};

TEST_P(DoubleTapIntoEditorTest, ADoubleTapFromXdotoolStartsADictationAndOneTapStopsIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        CANTOMELLE_SKIP_WHEN_MISSING("xdotool is not installed");
    ASSERT_TRUE(processEventsUntil(
        [&] { return app->linesContaining(QStringLiteral("Double tap listening")) == 1; }, kTimeoutMs))
        << joined(app->lines());

    ASSERT_NO_FATAL_FAILURE(speakAtOnce(
        kSpokenRecording,
        [] { xdotool({ QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120"), QStringLiteral("ctrl"),
                 QStringLiteral("ctrl") }); },
        [] { xdotool({ QStringLiteral("key"), QStringLiteral("ctrl") }); }));
    QStringList kept(1);
    ASSERT_NO_FATAL_FAILURE(awaitKept(1, kept[0]));
    ASSERT_NO_FATAL_FAILURE(checkDelivery(1, kept));
}

INSTANTIATE_TEST_SUITE_P(Xdotool, DoubleTapIntoEditorTest, ::testing::ValuesIn(rowsNamed({ "mousepad_gtk3" })),
    [](const ::testing::TestParamInfo<RealApplication>& row) { return row.param.name; });

// The written forms of the spellings the program learned; nothing while they cannot be read.
std::optional<QStringList> learnedSpellingsOf(const AppHome& home)
{
    QFile file(LibraryFiles(home.libraryFile()).learnedSpellings());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        QStringList written;
        for (const WordEntry& word : LearnedVocabulary::fromJson(JsonValue(Json::parse(file.readAll().toStdString()))).words)
            written.append(word.written);
        return written;
    } catch (...) {
        return std::nullopt;
    }
}

// A person fixes a word of the second dictation by hand in the editor, and the program
// learns it while it still watches the field.
using CorrectionInRealEditorTest = RealApplicationsTest;

TEST_P(CorrectionInRealEditorTest, AWordFixedByHandAfterTheSecondDictationIsLearned)
{
    QStringList kept;
    ASSERT_NO_FATAL_FAILURE(dictateTwice(kept));
    ASSERT_TRUE(kept[1].contains(QLatin1String("meters"))) << kept[1].toStdString();

    // "meters." at the end becomes "metres.", then the caret goes to the line's start, off the word.
    constexpr quint32 left = 0xff51;
    constexpr quint32 backSpace = 0xff08;
    constexpr quint32 lineStart = 0xff50;
    using namespace std::chrono_literals;
    const auto tap = [](quint32 keysym) { return DesktopUser::TimedTap { keysym, 30ms, 30ms }; };
    user.tapTimed({ tap(left), tap(backSpace), tap(backSpace), tap(backSpace), tap('r'), tap('e'), tap('s'),
        tap(lineStart) });
    QString fixed = joinedDictations(kept, GetParam().field);
    fixed.replace(fixed.lastIndexOf(QLatin1String("meters")), 6, QStringLiteral("metres"));
    std::optional<QString> field;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (field = application->fieldText()) && withoutClosingBreak(*field) == fixed; }, kTimeoutMs))
        << "the editor holds the fix: " << (field ? field->toStdString() : "(unreadable)");

    std::optional<QStringList> words;
    EXPECT_TRUE(processEventsUntil(
        [&] { return (words = learnedSpellingsOf(home)) && words->contains(QStringLiteral("metres")); },
        kTimeoutMs))
        << "the fixed word is saved: " << (words ? joined(*words) : std::string("(unreadable)")) << inputTrail();
}

INSTANTIATE_TEST_SUITE_P(Learning, CorrectionInRealEditorTest,
    ::testing::ValuesIn(std::vector<RealApplication> { *std::find_if(realApplications().begin(),
        realApplications().end(), [](const RealApplication& row) { return row.program == QLatin1String("mousepad"); }) }),
    [](const ::testing::TestParamInfo<RealApplication>& row) { return row.param.name; });

} // namespace
} // namespace cantomelle::test
