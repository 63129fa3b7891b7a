#pragma once

#include "dictation/RecorderServices.h"
#include "dictation/SpeechUtteranceBuffer.h"
#include "store/CaptureResult.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace cantomelle {

class DictationSession;
class SpeculationControl;

// The words of the dictation as they come in, and the preview of the dictation the live-text
// line shows: set by the stop side, cleared by the views and by history removals.
class LivePreview final {
public:
    LivePreview(const RecorderServices& services, DictationSession& session, SpeculationControl& speculation);

    const QString& lastText() const { return m_lastText; }
    const SpeechUtteranceBuffer& utterances() const { return m_utterances; }
    const std::optional<QUuid>& previewID() const { return m_previewID; }

    // One result of either engine; `revised` runs before the new text shows when it revises
    // the words and not only ends them.
    void update(const QString& text, double start, double end, bool noTiming, bool endOfUtterance,
        const std::function<void()>& revised);
    // A new dictation starts with no words.
    void startOver();
    void setPreviewText(const QString& text);
    void setPreviewID(const std::optional<QUuid>& id, double createdAt);
    // Clears the preview when `id` is none or the dictation the preview shows.
    void clearPreview(const std::optional<QUuid>& id);
    // After history removals and retention or privacy changes.
    void dropPreviewIfRemoved();
    bool historyKeeps(const CaptureResult& result) const;

private:
    const RecorderServices& m_services;
    DictationSession& m_session;
    SpeculationControl& m_speculation;

    QString m_lastText;
    SpeechUtteranceBuffer m_utterances;
    std::optional<QUuid> m_previewID;
    double m_previewCreatedAt = 0;
};

} // namespace cantomelle
