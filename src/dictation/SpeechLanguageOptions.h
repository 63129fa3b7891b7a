#pragma once

#include "platform/SpeechRecognizer.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace cantomelle {

// One language the older engine supports, by its BCP 47 identifier.
struct SpeechLanguageOption {
    QString identifier;
    // The engine's recognizer for it recognises on the device, and is available now.
    bool onDevice = false;
    bool available = false;
    // The on-device language model handles it.
    bool aiSupported = false;

    friend bool operator==(const SpeechLanguageOption&, const SpeechLanguageOption&) = default;
};

// Where the options come from.
struct SpeechLanguageSources {
    // The older engine's supported locales, in either identifier form.
    std::function<std::vector<QString>()> supportedLocales;
    SpeechRecognizerFactory makeRecognizer;
    // Whether the on-device language model handles the locale; asked on the main thread.
    std::function<bool(const QString& identifier)> aiSupported;
};

// The current locale's name for a language, or its identifier when there is none.
QString speechLanguageDisplayName(const QString& identifier);

// Each supported locale once (the first of an identifier stays), with its recognizer's
// answers, sorted by display name. The locales and recognizers are read on a worker.
QCoro::Task<std::vector<SpeechLanguageOption>> loadSpeechLanguageOptions(SpeechLanguageSources sources);

// The option whose identifier is the stored value's BCP 47 form.
std::optional<SpeechLanguageOption> selectedSpeechLanguage(
    const std::vector<SpeechLanguageOption>& options, const QString& stored);

// One entry of the language picker.
struct SpeechLanguageEntry {
    QString title;
    QString identifier;

    friend bool operator==(const SpeechLanguageEntry&, const SpeechLanguageEntry&) = default;
};

// The stored language marked " (unavailable)" when it is not an on-device option, then
// every on-device option in order.
std::vector<SpeechLanguageEntry> speechLanguageEntries(
    const std::vector<SpeechLanguageOption>& options, const QString& stored);

// Whether choosing the identifier may store it: only on-device options are ever written.
bool isSelectableSpeechLanguage(const std::vector<SpeechLanguageOption>& options, const QString& identifier);

// The status lines under the picker for the stored language.
QStringList speechLanguageStatus(const std::vector<SpeechLanguageOption>& options, const QString& stored);

} // namespace cantomelle
