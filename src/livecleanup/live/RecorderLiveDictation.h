/*
 * Presents a recorder through the LiveDictation interface and adds the editing route, the one
 * piece of state kept here. The route is set as a dictation begins and read by the passes and the
 * final editing after that.
 */
#pragma once

#include "livecleanup/live/LiveDictation.h"

namespace cantomelle {

// Declared only, since the class holds just a reference; the bodies that use it are in the source
// file.
class Recorder;

// The recorder's dictation as the cleanup while speaking reads it, with the editing route
// made when it started: the recorder itself holds no route, since dictation knows nothing of
// editors.
class RecorderLiveDictation final : public LiveDictation {
public:
    explicit RecorderLiveDictation(Recorder& recorder) : m_recorder(recorder) { }

    bool recording() const override;
    QUuid generation() const override;
    std::optional<QUuid> captureID() const override;
    QString captureLocale() const override;
    CleanupStyle captureCleanupStyle() const override;
    std::optional<SpokenTakeBack::Context> cleanupDictionary() const override;
    bool literalDestination() const override;
    // The reference shows whatever route is set next, so work that outlasts a dictation must copy
    // the route, as a cloud tail job does.
    const std::optional<RecordingEditingRoute>& editingRoute() const override { return m_route; }
    void setEditingRoute(std::optional<RecordingEditingRoute> route) { m_route = std::move(route); }
    bool captureAutomatic() const override;
    std::optional<RecordingWritingContext> capturedWritingContext() const override;
    std::vector<WordEntry> dictionaryWords() const override;
    // The tail cleanup's test for an injected editor therefore never stops a pass here.
    bool hasInjectedEditor() const override { return false; }
    CleanupOverride cleanupOverride() const override;

    QString lastText() const override;
    QString settledText() const override;
    float newestLevel() const override;
    WordsAndSnippets applyWordsAndSnippets(const QString& text, const QString& locale) override;

    OnDeviceCleaner& cleaner() override;
    OnDeviceCleaner& speculativeCleaner() override;

    SpeculationGate& speculationGate() override;
    SpeculativeResult& speculation() override;

private:
    // Not owned; the recorder must outlive this object.
    Recorder& m_recorder;
    std::optional<RecordingEditingRoute> m_route;
};

} // namespace cantomelle
