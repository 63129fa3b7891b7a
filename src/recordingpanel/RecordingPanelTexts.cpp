/*
 * Turns the recorder's status sentences into the capsule's short labels, tooltips and accessible
 * names. Sentences are compared whole, so the literals must match the recorder's texts down to the
 * curly apostrophes.
 */
#include "recordingpanel/RecordingPanelTexts.h"

#include "dictation/InsertionFailure.h"

#include <array>
#include <utility>

namespace cantomelle::RecordingPanelTexts {

QString compactStatus(const QString& state)
{
    // A failed-insertion label takes precedence over the table.
    if (const std::optional<QString> failed = failedInsertionLabel(state))
        return *failed;
    static const std::array<std::pair<QString, QString>, 8> labels { {
        { QStringLiteral("Ready"), QStringLiteral("Cantomelle") },
        { QStringLiteral("Inserted into the original field."), QStringLiteral("Pasted") },
        { QStringLiteral("Inserted, but couldn’t save to history."), QStringLiteral("Pasted · not saved") },
        { QStringLiteral("Copied to clipboard."), QStringLiteral("Copied") },
        { QStringLiteral("Saved to history. Copy the result to paste it."), QStringLiteral("Not pasted · saved") },
        { QStringLiteral("Couldn’t insert or save. Copy the result before closing."),
            QStringLiteral("Not pasted · copy it") },
        { QStringLiteral("Secure Input blocked paste. Leave the password field, then copy and paste your dictation."),
            QStringLiteral("Paste blocked") },
        { QStringLiteral("Secure Input blocked paste. Leave the password field, then copy and paste your dictation. "
                         "Copy your words before closing."),
            QStringLiteral("Paste blocked") },
    } };
    for (const auto& [sentence, label] : labels) {
        if (sentence == state)
            return label;
    }
    // A sentence without an entry is shown in full rather than dropped.
    return state;
}

std::optional<QString> savedWordChip(const QString& state, const QString& word)
{
    if (state == QStringLiteral("Word saved"))
        return word + QStringLiteral(" saved");
    if (state == QStringLiteral("Already saved"))
        return word + QStringLiteral(" already saved");
    // The caller takes this as "no chip" and shows the ordinary status instead.
    return std::nullopt;
}

QString savedWordSentence(const QString& state, const QString& word)
{
    // Any state other than "Already saved" gets the saved wording, so callers check the state
    // first.
    if (state == QStringLiteral("Already saved"))
        return word + QStringLiteral(" is already in your Dictionary");
    return word + QStringLiteral(" saved to your Dictionary");
}

QString quotedSavedWordSentence(const QString& state, const QString& word)
{
    // The quotes become part of the word: Qt with "Already saved" gives “Qt” is already in your
    // Dictionary.
    return savedWordSentence(state, QStringLiteral("“") + word + QStringLiteral("”"));
}

} // namespace cantomelle::RecordingPanelTexts
