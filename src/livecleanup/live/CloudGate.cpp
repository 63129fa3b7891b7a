/*
 * Sends gate questions in the background and files their answers by normalized text, so the final
 * cleanup can often read a verdict without a new request. A question is pending until its storing
 * task moves it to the answers; the final wait polls for that move, asks nothing itself and ends
 * by cancelling the rest.
 */
#include "livecleanup/live/CloudGate.h"

#include "runtime/LocaleNames.h"
#include "runtime/Text.h"

namespace cantomelle {

std::shared_ptr<CloudGate> CloudGate::over(
    const CloudEditingProvider::RecordingProvider& provider, WritingSurface surface, QString locale)
{
    Ask ask = [owner = provider.owner(), generation = provider.generation(), surface, locale = std::move(locale)](
                  QString text, CancelToken cancel) {
        return owner->askGate(std::move(text), surface, locale, generation, std::move(cancel));
    };
    return std::make_shared<CloudGate>(std::move(ask));
}

QString CloudGate::keyOf(const QString& text)
{
    QString key = text.trimmed();
    // "Done?!" becomes "Done"; a text of end marks alone becomes empty and is never asked about.
    while (key.endsWith(u'.') || key.endsWith(u'!') || key.endsWith(u'?'))
        key.chop(1);
    return key;
}

void CloudGate::ask(const QString& text)
{
    const QString key = keyOf(text);
    if (key.isEmpty() || m_answers.contains(key) || m_pending.contains(key) || m_asks >= maxAsks)
        return;
    // Never counted down, so a cancelled question still uses up one of the 8.
    ++m_asks;
    auto asking = std::make_shared<TaskHandle<bool>>(
        spawn([ask = m_ask, text](CancelToken token) { return ask(text, token); }));
    m_pending.insert(key, asking);
    spawnDetached([gate = weak_from_this(), key, asking] { return store(gate, key, asking); });
}

QCoro::Task<void> CloudGate::store(std::weak_ptr<CloudGate> gate, QString key, std::shared_ptr<TaskHandle<bool>> asking)
{
    std::optional<bool> answer;
    try {
        answer = co_await asking->value();
    } catch (const Cancelled&) {
    }
    const std::shared_ptr<CloudGate> self = gate.lock();
    // The pending entry must still be this very question. After a cancel, or when the same key was
    // asked anew, a late answer is dropped.
    if (!self || !answer || asking->isCancelled() || self->m_pending.value(key) != asking)
        co_return;
    self->m_answers.insert(key, *answer);
    self->m_pending.remove(key);
}

void CloudGate::cancelAll()
{
    for (const auto& asking : std::as_const(m_pending))
        asking->cancel();
    m_pending.clear();
}

QCoro::Task<bool> CloudGate::waitForAnswer(QString text, Seconds wait, CancelToken token)
{
    // Keeps the gate alive across the sleeps even if its other owners let go.
    const std::shared_ptr<CloudGate> self = shared_from_this();
    const QString key = keyOf(text);
    const Seconds until = clock().now() + wait;
    bool clean = false;
    for (;;) {
        // Answers are looked up before the limits, so one that is already in counts even with no
        // waiting time or a cancelled token.
        if (const auto answer = m_answers.find(key); answer != m_answers.end()) {
            // Turned round: the stored answer is true when the text needs the cloud editor.
            clean = !answer.value();
            break;
        }
        // A text that was never asked about ends the wait at once with false.
        if (!m_pending.contains(key) || token.isCancelled() || clock().now() >= until)
            break;
        try {
            co_await clock().sleepFor(answerPoll, token);
        } catch (const Cancelled&) {
            // One more look at the answers; a cancelled wait then ends.
        }
    }
    cancelAll();
    co_return clean;
}

bool cloudGateApplies(CleanupStyle style, WritingSurface surface, const QString& locale, const QString& text)
{
    const bool styleAsked
        = style == CleanupStyle::light || style == CleanupStyle::message || style == CleanupStyle::social;
    const bool surfaceAsked
        = surface == WritingSurface::message || surface == WritingSurface::social || surface == WritingSurface::plain;
    // The limit counts UTF-8 bytes, not characters: an accented letter such as "é" takes two of
    // the 600.
    return styleAsked && surfaceAsked && localeLanguageCode(locale) == QLatin1String("en") && !text.trimmed().isEmpty()
        && utf8Length(text) <= CloudGate::textLimit;
}

} // namespace cantomelle
