#pragma once

#include "RecorderFixture.h"

#include "support/EventLoop.h"
#include "support/FakeAccessibility.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace cantomelle::test {

// A recorder listening with the older engine, whose results the test gives at the moments it
// chooses, and the online backup's transcription recorded and held.
class StopSideTest : public RecorderTest {
protected:
    struct BackupStart {
        QByteArray wav;
        QUuid id;
        std::optional<Target> target;
    };

    void SetUp() override
    {
        RecorderTest::SetUp();
        QObject::connect(recorder.get(), &Recorder::changed, &m_context, [this] {
            if (states.isEmpty() || states.back() != recorder->state())
                states.push_back(recorder->state());
        });
        recorder->closures().speechBackup = [this](QByteArray wav, QString, QStringList, CancelToken token) {
            backupStarts.push_back({ std::move(wav), recorder->captureID().value_or(QUuid()), recorder->destination().target() });
            return heldBackup(std::move(token));
        };
    }

    // A backup transcription that answers only when the dictation is cancelled.
    static QCoro::Task<QString> heldBackup(CancelToken token)
    {
        co_await cantomelle::clock().sleepFor(Seconds(3600.0), token);
        co_return QString();
    }

    void listen()
    {
        newer.refusal = LiveTranscriptionUnavailable::off;
        startListening();
        ASSERT_TRUE(olderTask());
        handler = olderTask()->handler;
        id = *recorder->captureID();
    }
    // A result of the older engine, handled on the main thread.
    void hear(const QString& text, bool isFinal = false)
    {
        SpeechRecognitionResult result;
        result.bestTranscription.formattedString = text;
        result.isFinal = isFinal;
        handler(result, std::nullopt);
        runUntilIdle();
    }
    // A whole dictation: listened to, stopped, its final text heard and delivered.
    void dictate(const QString& text)
    {
        listen();
        hear(text);
        recorder->toggle();
        hear(text, true);
        pumpUntil([this] { return !recorder->busy(); });
    }
    // Turns the backup on (read when the microphone starts) and gives it a ready route.
    void allowBackup()
    {
        defaults->setBoolean(Recorder::speechBackupEnabledKey, true);
        backupRouteReady = true;
    }
    // About a second of speech for the backup recording.
    void speakForASecond()
    {
        for (int i = 0; i < 16; ++i)
            microphone().deliver(*speechBuffer());
    }
    const CaptureResult* historyEntry() const
    {
        const auto& history = store->data().history;
        const auto found = std::find_if(
            history.begin(), history.end(), [this](const CaptureResult& entry) { return entry.id == id; });
        return found == history.end() ? nullptr : &*found;
    }
    QString receiptField(const char* key)
    {
        const auto json = finishedReceipt();
        return json && json->contains(key) ? QString::fromStdString((*json)[key].get<std::string>()) : QString();
    }
    QString inserted() const { return insertions.empty() ? QString() : insertions.back().first; }
    // Prompts sent to the model, in every session; with `words`, only those that hold them.
    int modelPrompts(const QString& words = QString()) const
    {
        int count = 0;
        for (const auto& session : languageModel.sessions())
            count += int(std::count_if(session.prompts.begin(), session.prompts.end(),
                [&](const QString& prompt) { return words.isEmpty() || prompt.contains(words); }));
        return count;
    }

    SpeechRecognitionResultHandler handler;
    QUuid id;
    QStringList states;
    std::vector<BackupStart> backupStarts;

private:
    QObject m_context;
};

} // namespace cantomelle::test
