/*
 * Loads the speech languages from fake sources and checks the list, the picker's entries and the
 * status lines built from it. The fixture holds a table of recognizers, and load() hands a copy of
 * it to the loader, then waits for the result. A test that needs other recognizers therefore has
 * to set the table before it calls load(). The picker cases run the same path from a table of
 * parameters.
 */
#include "dictation/SpeechLanguageOptions.h"
#include "support/EventLoop.h"
#include "support/platform/FakeSpeechEngines.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <map>

namespace cantomelle {
namespace {

const QString kNotOnDevice
    = QStringLiteral("On-device recognition is unavailable for this language on this computer. Choose another language.");

// What the engine's recognizer answers for a language; a language without one has none.
struct Recognizer {
    // With these defaults an empty pair of braces in the tables below stands for a recognizer that
    // works on the device and is available now.
    bool onDevice = true;
    bool available = true;
};

class SpeechLanguageOptionsTest : public ::testing::Test {
protected:
    // The default locale belongs to the whole process, so the destructor puts the system's back
    // for the tests that run afterwards.
    SpeechLanguageOptionsTest() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~SpeechLanguageOptionsTest() override { QLocale::setDefault(QLocale::system()); }

    std::vector<SpeechLanguageOption> load(std::vector<QString> locales)
    {
        SpeechLanguageSources sources {
            .supportedLocales = [locales] { return locales; },
            .makeRecognizer = [recognizers = recognizers](const QLocale& locale) -> std::shared_ptr<SpeechRecognizer> {
                // QLocale::name() gives "en_US" while the table's keys are written "en-US";
                // without the replacement no recognizer would be found.
                const auto found = recognizers.find(locale.name().replace(QLatin1Char('_'), QLatin1Char('-')));
                // A language absent from the table gets a null recognizer, which is a different
                // case from one whose recognizer says it is not on the device.
                if (found == recognizers.end())
                    return nullptr;
                auto recognizer = std::make_shared<test::FakeSpeechRecognizer>();
                recognizer->onDevice = found->second.onDevice;
                recognizer->available = found->second.available;
                return recognizer;
            },
            .aiSupported = [](const QString& identifier) { return identifier != QStringLiteral("de-DE"); },
        };
        return test::waitFor(loadSpeechLanguageOptions(std::move(sources)));
    }

    std::map<QString, Recognizer> recognizers {
        { QStringLiteral("en-US"), {} },
        { QStringLiteral("de-DE"), {} },
        { QStringLiteral("fr-FR"), {} },
    };
};

TEST_F(SpeechLanguageOptionsTest, OptionsAreSortedByDisplayNameEachIdentifierOnce)
{
    // "en_US" and "en-US" name one language, so four locales give three options. The order follows
    // the names English, French, German; sorted by identifier, de-DE would come first.
    const auto options = load({ "fr-FR", "en_US", "de-DE", "en-US" });
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].identifier, QStringLiteral("en-US"));
    EXPECT_EQ(options[1].identifier, QStringLiteral("fr-FR"));
    EXPECT_EQ(options[2].identifier, QStringLiteral("de-DE"));
    EXPECT_EQ(speechLanguageDisplayName(options[2].identifier), QStringLiteral("German (Germany)"));
    EXPECT_TRUE(options[0].aiSupported);
    EXPECT_FALSE(options[2].aiSupported);
}

struct PickerCase {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    std::vector<QString> locales;
    std::map<QString, Recognizer> recognizers;
    // The identifier saved as the user's choice, which may be spelled with an underscore or name a
    // language that is not on offer.
    QString stored;
    std::vector<SpeechLanguageEntry> entries;
    QStringList status;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SpeechLanguagePickerTest : public SpeechLanguageOptionsTest, public ::testing::WithParamInterface<PickerCase> { };

TEST_P(SpeechLanguagePickerTest, EntriesAndStatusForTheStoredLanguage)
{
    const PickerCase& c = GetParam();
    recognizers = c.recognizers;
    const auto options = load(c.locales);
    EXPECT_EQ(speechLanguageEntries(options, c.stored), c.entries);
    EXPECT_EQ(speechLanguageStatus(options, c.stored), c.status);
}

const std::map<QString, Recognizer> kBoth { { "en-US", {} }, { "de-DE", {} } };
const SpeechLanguageEntry kEnglish { "English (United States)", "en-US" };
const SpeechLanguageEntry kGerman { "German (Germany)", "de-DE" };
const QStringList kReady { "On-device recognition available",
    "AI formatting is supported when the on-device language model is available." };

// A stored language that can't be used is still listed, first and marked unavailable, so the
// picker can show the current choice. In "notOnDevice" German is stored and stays for that reason,
// while in "noRecognizer" English is stored and German is left out. A recognizer that is only
// temporarily unavailable keeps its normal entry, and just the status changes. "xx-YY" has no
// display name, so the identifier takes its place.
INSTANTIATE_TEST_SUITE_P(Cases, SpeechLanguagePickerTest,
    ::testing::Values(
        PickerCase { "empty", {}, kBoth, "en-US", { { "English (United States) (unavailable)", "en-US" } },
            { kNotOnDevice } },
        PickerCase { "duplicate", { "en-US", "en-US", "de-DE" }, kBoth, "en-US", { kEnglish, kGerman }, kReady },
        PickerCase { "underscore", { "en-US", "de-DE" }, kBoth, "en_US", { kEnglish, kGerman }, kReady },
        PickerCase { "temporarilyUnavailable", { "en-US" }, { { "en-US", { true, false } } }, "en-US", { kEnglish },
            { "Recognition is temporarily unavailable. Try again later.",
                "AI formatting is supported when the on-device language model is available." } },
        PickerCase { "recognitionOnly", { "en-US", "de-DE" }, kBoth, "de-DE", { kEnglish, kGerman },
            { "On-device recognition available", "Recognition only. AI formatting is unavailable for this language." } },
        PickerCase { "notOnDevice", { "en-US", "de-DE" }, { { "en-US", {} }, { "de-DE", { false, true } } }, "de-DE",
            { { "German (Germany) (unavailable)", "de-DE" }, kEnglish }, { kNotOnDevice } },
        PickerCase { "noRecognizer", { "en-US", "de-DE" }, { { "en-US", {} } }, "en-US", { kEnglish }, kReady },
        PickerCase { "unsupportedStored", { "en-US" }, kBoth, "xx-YY", { { "xx-YY (unavailable)", "xx-YY" }, kEnglish },
            { kNotOnDevice } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeechLanguageOptionsTest, OnlyOnDeviceOptionsCanBeChosen)
{
    // Covers three ways to be refused: de-DE has a recognizer that is not on the device, fr-FR is
    // a supported locale without a recognizer, and it-IT is not among the locales at all.
    recognizers = { { "en-US", {} }, { "de-DE", { false, true } } };
    const auto options = load({ "en-US", "de-DE", "fr-FR" });
    EXPECT_TRUE(isSelectableSpeechLanguage(options, QStringLiteral("en-US")));
    EXPECT_FALSE(isSelectableSpeechLanguage(options, QStringLiteral("de-DE")));
    EXPECT_FALSE(isSelectableSpeechLanguage(options, QStringLiteral("fr-FR")));
    EXPECT_FALSE(isSelectableSpeechLanguage(options, QStringLiteral("it-IT")));
}

} // namespace
} // namespace cantomelle
