/*
 * Builds the list of recognition languages and answers the language picker's questions about it.
 * Loading normalises and deduplicates the locales, asks a recognizer about each and sorts by
 * display name, then adds the language model's answer in a second pass. The other functions keep
 * no state: they take the loaded list and the stored value, and look the value up by its
 * normalised tag.
 */
#include "dictation/SpeechLanguageOptions.h"

#include "runtime/Background.h"
#include "runtime/LocaleNames.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace cantomelle {

namespace {

// The leading space belongs to the suffix, since it is appended straight to the name.
const QString kUnavailableSuffix = QStringLiteral(" (unavailable)");
const QString kAvailable = QStringLiteral("On-device recognition available");
const QString kTemporarilyUnavailable = QStringLiteral("Recognition is temporarily unavailable. Try again later.");
const QString kAISupported = QStringLiteral("AI formatting is supported when the on-device language model is available.");
const QString kRecognitionOnly = QStringLiteral("Recognition only. AI formatting is unavailable for this language.");
const QString kNotOnDevice
    = QStringLiteral("On-device recognition is unavailable for this language on this computer. Choose another language.");

std::vector<SpeechLanguageOption> readOptions(
    const std::function<std::vector<QString>()>& supportedLocales, const SpeechRecognizerFactory& makeRecognizer)
{
    std::vector<SpeechLanguageOption> options;
    QSet<QString> seen;
    for (const QString& locale : supportedLocales ? supportedLocales() : std::vector<QString>()) {
        // Normalised before the duplicate check, so two spellings that give the same tag count as
        // one language.
        const QString identifier = localeLanguageTag(locale);
        if (seen.contains(identifier))
            continue;
        seen.insert(identifier);
        SpeechLanguageOption option { .identifier = identifier };
        // Without a factory or a recognizer both flags stay false: the language remains in the
        // list but cannot be selected.
        if (const auto recognizer = makeRecognizer ? makeRecognizer(QLocale(identifier)) : nullptr) {
            option.onDevice = recognizer->supportsOnDeviceRecognition();
            option.available = recognizer->isAvailable();
        }
        options.push_back(option);
    }
    QCollator collator;
    // Each name is looked up once and kept beside its option, so the sort does not repeat the
    // lookup for every comparison.
    std::vector<std::pair<QString, SpeechLanguageOption>> named;
    for (SpeechLanguageOption& option : options)
        named.emplace_back(speechLanguageDisplayName(option.identifier), std::move(option));
    std::stable_sort(named.begin(), named.end(),
        [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    // The loop above moved the options out, so the leftover elements are dropped before the sorted
    // ones come back.
    options.clear();
    for (auto& [name, option] : named)
        options.push_back(std::move(option));
    return options;
}

} // namespace

QString speechLanguageDisplayName(const QString& identifier)
{
    // The name is given in the language of the default `QLocale`, so titles and sort order change
    // with it.
    return localeDisplayName(identifier, QLocale().bcp47Name()).value_or(identifier);
}

QCoro::Task<std::vector<SpeechLanguageOption>> loadSpeechLanguageOptions(SpeechLanguageSources sources)
{
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    auto read = [locales = sources.supportedLocales, factory = sources.makeRecognizer] {
        return readOptions(locales, factory);
    };
    std::vector<SpeechLanguageOption> options = co_await runInBackground(std::move(read));
    // Asked here and not in `readOptions`, which runs on the worker, while `aiSupported` belongs
    // to the main thread. Without that function the flag stays false.
    for (SpeechLanguageOption& option : options)
        option.aiSupported = sources.aiSupported && sources.aiSupported(option.identifier);
    co_return options;
}

std::optional<SpeechLanguageOption> selectedSpeechLanguage(
    const std::vector<SpeechLanguageOption>& options, const QString& stored)
{
    // Options already hold normalised tags, so only the stored value needs converting before the
    // plain comparison.
    const QString identifier = localeLanguageTag(stored);
    const auto found = std::find_if(options.begin(), options.end(),
        [&identifier](const SpeechLanguageOption& option) { return option.identifier == identifier; });
    return found == options.end() ? std::nullopt : std::optional(*found);
}

std::vector<SpeechLanguageEntry> speechLanguageEntries(
    const std::vector<SpeechLanguageOption>& options, const QString& stored)
{
    std::vector<SpeechLanguageEntry> entries;
    const auto selected = selectedSpeechLanguage(options, stored);
    // Covers a stored language that is missing from the list and one that is listed but not on the
    // device. The loop below skips the latter, so it appears once: with French stored but not on
    // the device and German on it, the entries are French with the suffix, then German.
    if (!selected || !selected->onDevice) {
        const QString identifier = localeLanguageTag(stored);
        entries.push_back({ speechLanguageDisplayName(identifier) + kUnavailableSuffix, identifier });
    }
    for (const SpeechLanguageOption& option : options) {
        if (option.onDevice)
            entries.push_back({ speechLanguageDisplayName(option.identifier), option.identifier });
    }
    return entries;
}

bool isSelectableSpeechLanguage(const std::vector<SpeechLanguageOption>& options, const QString& identifier)
{
    // Compares the identifier as given, so it must already be in tag form, as the entries'
    // identifiers are.
    return std::any_of(options.begin(), options.end(), [&identifier](const SpeechLanguageOption& option) {
        return option.onDevice && option.identifier == identifier;
    });
}

QStringList speechLanguageStatus(const std::vector<SpeechLanguageOption>& options, const QString& stored)
{
    const auto selected = selectedSpeechLanguage(options, stored);
    // A language that cannot be used gets this single line; otherwise there are two, availability
    // first and AI formatting second.
    if (!selected || !selected->onDevice)
        return { kNotOnDevice };
    return { selected->available ? kAvailable : kTemporarilyUnavailable,
        selected->aiSupported ? kAISupported : kRecognitionOnly };
}

} // namespace cantomelle
