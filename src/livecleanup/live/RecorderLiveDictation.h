#pragma once

#include "livecleanup/live/LiveDictation.h"

namespace cantomelle {

class Recorder;

// The recorder's dictation as the cleanup while speaking reads it. Until the account brings
// editing routes and a contextual editor, a recorder has neither.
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
    std::optional<LiveEditingRoute> editingRoute() const override { return std::nullopt; }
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
    Recorder& m_recorder;
};

} // namespace cantomelle
