#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/WritingSurface.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace cantomelle {

// Asks the backend's dictation gate, while the user pauses, whether a short English text
// needs the cloud editor, and keeps the answers for the dictation: at most 8 questions, one
// per key. One per dictation on the cloud route. Main thread; made with std::make_shared,
// since its storing tasks hold it weakly.
class CloudGate final : public std::enable_shared_from_this<CloudGate> {
public:
    // True when the text should go to the cloud editor.
    using Ask = std::function<QCoro::Task<bool>(QString text, CancelToken cancel)>;

    static constexpr int maxAsks = 8;
    static constexpr qsizetype textLimit = 600;
    static constexpr Seconds answerPoll { 0.015 };

    explicit CloudGate(Ask ask) : m_ask(std::move(ask)) { }
    ~CloudGate() { cancelAll(); }
    CloudGate(const CloudGate&) = delete;
    CloudGate& operator=(const CloudGate&) = delete;
    // Asks through `provider` for the destination's surface and the capture language (BCP 47).
    static std::shared_ptr<CloudGate> over(
        const CloudEditingProvider::RecordingProvider& provider, WritingSurface surface, QString locale);

    // The text trimmed, without its trailing end marks: a text and the same text with a
    // final full stop are one question.
    static QString keyOf(const QString& text);

    // Starts a question unless the key is empty, known, pending or over the limit.
    void ask(const QString& text);
    // Cancels every pending question; the answers and the count stay.
    void cancelAll();
    // True only when the gate answered within `wait` that `text` needs no cloud editing.
    // Every pending question is cancelled before it returns.
    QCoro::Task<bool> waitForAnswer(QString text, Seconds wait, CancelToken token);

    const QHash<QString, bool>& answers() const { return m_answers; }
    bool isPending(const QString& key) const { return m_pending.contains(key); }
    int asks() const { return m_asks; }

private:
    static QCoro::Task<void> store(std::weak_ptr<CloudGate> gate, QString key, std::shared_ptr<TaskHandle<bool>> asking);

    Ask m_ask;
    QHash<QString, bool> m_answers;
    QHash<QString, std::shared_ptr<TaskHandle<bool>>> m_pending;
    int m_asks = 0;
};

// Whether a text may be asked about: the light, message or social style on a message,
// social or plain surface, English, not blank and at most 600 UTF-8 bytes.
bool cloudGateApplies(CleanupStyle style, WritingSurface surface, const QString& locale, const QString& text);

} // namespace cantomelle
