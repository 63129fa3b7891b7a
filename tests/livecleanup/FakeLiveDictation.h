#pragma once

#include "ScriptedCleaner.h"

#include "dictation/SpeechUtteranceBuffer.h"
#include "livecleanup/live/LiveDictation.h"

#include <QStringList>

namespace cantomelle::test {

// The recorder's side of a dictation as a test sets it: plain fields, the live text fed the
// way the recogniser's results reach the recorder, and the dictionary pass as a list of
// snippet phrases and a replacement of spoken words.
class FakeLiveDictation final : public LiveDictation {
public:
    FakeLiveDictation();

    // A recognised result: `text` is the live text; the gate's revision moves unless the text
    // only gained a final end mark, as the recorder's preview update does.
    void hear(const QString& text);
    // Closes an utterance: its words join the settled text and the live text.
    void settle(const QString& words);

    bool isRecording = true;
    QUuid currentGeneration = QUuid::createUuid();
    std::optional<QUuid> currentCaptureID = QUuid::createUuid();
    QString locale = QStringLiteral("en-US");
    CleanupStyle style = CleanupStyle::light;
    std::optional<SpokenTakeBack::Context> takeBacks;
    bool literal = false;
    std::optional<RecordingEditingRoute> route;
    bool automatic = false;
    std::optional<RecordingWritingContext> writingContext;
    bool injectedEditor = false;
    CleanupOverride override;
    float level = 0;
    // Whole texts that are snippet phrases (letter case ignored), and spoken → written words.
    QStringList snippetPhrases;
    QList<std::pair<QString, QString>> words;
    SpeechUtteranceBuffer utterances;
    QString live;
    SpeculationGate gate;
    SpeculativeResult result;
    ScriptedCleaner mainCleaner;
    ScriptedCleaner liveCleaner;

    bool recording() const override { return isRecording; }
    QUuid generation() const override { return currentGeneration; }
    std::optional<QUuid> captureID() const override { return currentCaptureID; }
    QString captureLocale() const override { return locale; }
    CleanupStyle captureCleanupStyle() const override { return style; }
    std::optional<SpokenTakeBack::Context> cleanupDictionary() const override { return takeBacks; }
    bool literalDestination() const override { return literal; }
    const std::optional<RecordingEditingRoute>& editingRoute() const override { return route; }
    bool captureAutomatic() const override { return automatic; }
    std::optional<RecordingWritingContext> capturedWritingContext() const override { return writingContext; }
    // The spoken → written words.
    std::vector<WordEntry> dictionaryWords() const override;
    bool hasInjectedEditor() const override { return injectedEditor; }
    CleanupOverride cleanupOverride() const override { return override; }
    QString lastText() const override { return live; }
    QString settledText() const override;
    float newestLevel() const override { return level; }
    WordsAndSnippets applyWordsAndSnippets(const QString& text, const QString& locale) override;
    OnDeviceCleaner& cleaner() override { return mainCleaner; }
    OnDeviceCleaner& speculativeCleaner() override { return liveCleaner; }
    SpeculationGate& speculationGate() override { return gate; }
    SpeculativeResult& speculation() override { return result; }

private:
    double m_audioEnd = 0;
};

} // namespace cantomelle::test
