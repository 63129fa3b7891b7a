#pragma once

#include "dictation/RecorderClosures.h"
#include "personalize/WritingPreferenceStore.h"

namespace cantomelle {

class StyleRuleCatalog;
class TargetCapture;
class TextInsertion;
class UserDefaults;

// The recorder's closures over this system's own services: the speech language, the writing
// preference and the per-application styles from the settings; target capture, the focused
// field and insertion through the input services; the automatic route from the built-in
// style rules; reading a destination back through the accessibility client; the older
// engine from `makeRecognizer`. Every referenced object must outlive the closures.
RecorderClosures standardRecorderClosures(UserDefaults& defaults, TargetCapture& targetCapture,
    TextInsertion& insertion, const StyleRuleCatalog& styleRules, SpeechRecognizerFactory makeRecognizer,
    WritingPreferenceLocation location = WritingPreferenceLocation::standard());

namespace SpeechLanguageDefaults {
inline const QString key = QStringLiteral("speechLocale");
inline const QString fallback = QStringLiteral("en-US");
} // namespace SpeechLanguageDefaults

} // namespace cantomelle
