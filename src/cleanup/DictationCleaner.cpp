/*
 * Runs one dictation through the language model under a deadline, with a rule-based text ready for
 * the cases where the model cannot be asked. A run prepares the transcript, leaves early if the
 * model is unsuitable or busy, takes the prewarmed session or makes one, and passes the raced
 * result on to the outcome repair. The shared Work record marks the model as busy and outlives the
 * cleaner if a call does. Each call has a number, so a late end cannot release a newer call.
 */
#include "cleanup/DictationCleaner.h"

#include "cleanup/CleanerInstructions.h"
#include "cleanup/CleanupDeadline.h"
#include "cleanup/DictationCleanup.h"
#include "cleanup/EditCheck.h"
#include "cleanup/EnglishLocale.h"
#include "cleanup/HesitationSounds.h"
#include "cleanup/OutcomeRepair.h"
#include "cleanup/QuotedReply.h"
#include "cleanup/ReplyLetterFixes.h"
#include "cleanup/SpokenContractions.h"
#include "runtime/Json.h"
#include "runtime/JsonWriter.h"
#include "runtime/Text.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

// The model call in progress, if any. A call ends itself; an abandoned call's end is ignored.
struct DictationCleaner::Work {
    bool working = false;
    quint64 call = 0;

    quint64 begin()
    {
        working = true;
        return ++call;
    }

    void end(quint64 ended)
    {
        // If call 1 was abandoned and call 2 has begun, the late end(1) finds call == 2 and leaves
        // working set. Ending the same call twice does no harm.
        if (call == ended)
            working = false;
    }
};

namespace {

constexpr qsizetype maximumBytes = 5000;
constexpr qsizetype maximumWords = 500;
constexpr int maximumResponseTokens = 1800;
constexpr Seconds idlePoll { 0.02 };

QString sessionInstructions(CleanupStyle style, const QString& locale, bool takeBacks)
{
    return cleanerInstructions(locale, takeBacks) + u'\n' + stylePrompt(style);
}

// The reply undone of the model's habits against its instructions.
QString processedReply(const QString& prepared, const QString& reply, bool english, CleanupStyle style)
{
    // Unwrapping is the one step for every language; the passes below work on English wording
    // only.
    QString text = unwrapQuotedReply(prepared, reply);
    if (!english)
        return text;
    text = removeHesitationSounds(text);
    text = keepSpokenContractionsAndNumbers(prepared, text);
    if (style == CleanupStyle::email) {
        const QString withoutSignOff = removeInventedSignOff(prepared, text);
        const QString greeted = keepSpokenGreeting(prepared, withoutSignOff);
        // The restored greeting is kept only if the text still passes the original-words check
        // with it; otherwise the version with just the sign-off step applied goes on.
        text = CleanupRepair::keepsOriginalWords(prepared, greeted, true) ? greeted : withoutSignOff;
    }
    return fixTellNamePeriod(prepared, restoreDroppedConjunctions(prepared, text));
}

// Ends the call when the coroutine that makes it ends, however it ends.
class CallEnd {
public:
    CallEnd(std::shared_ptr<DictationCleaner::Work> work, quint64 call) : m_work(std::move(work)), m_call(call) { }
    ~CallEnd() { m_work->end(m_call); }
    CallEnd(const CallEnd&) = delete;
    CallEnd& operator=(const CallEnd&) = delete;

private:
    // Shared ownership, so the destructor can still reach the record after the cleaner is gone.
    std::shared_ptr<DictationCleaner::Work> m_work;
    quint64 m_call;
};

// Holds copies and shared pointers, no references, because the model call can go on after the run
// that made it has returned.
struct Respond {
    QString prepared;
    std::shared_ptr<LanguageModelSession> session;
    bool english;
    CleanupStyle style;
    // Set by the first statement of respond. It tells run whether a CallEnd exists to end the
    // call, since a QCoro task does nothing until it is awaited.
    std::shared_ptr<bool> started;
    std::shared_ptr<DictationCleaner::Work> work;
    quint64 call;
};

QCoro::Task<Result<QString, LanguageModelError>> respond(Respond request, CancelToken token)
{
    *request.started = true;
    // Has to be a named local: it lives in the coroutine frame, so it also ends the call when a
    // return, an exception or the destruction of the frame cuts the work short.
    const CallEnd end(request.work, request.call);
    // As a JSON string the transcript has its quotes and line breaks escaped, which marks off
    // where the dictated text begins and ends in the prompt.
    const Result<QByteArray, JsonWriteError> json = JsonWriter::write(Json(request.prepared.toStdString()));
    if (!json)
        co_return failure(LanguageModelError::enumerationCase(u"EncodingError"_s, u"invalidValue"_s, true));
    const QString prompt = u"Edit this transcript JSON string:\n"_s + QString::fromUtf8(*json);
    const GenerationOptions options { SamplingMode::greedy, std::nullopt, maximumResponseTokens };
    Result<QString, LanguageModelError> reply = co_await request.session->respond(prompt, options, token);
    if (!reply)
        co_return reply;
    co_return processedReply(request.prepared, reply.value(), request.english, request.style);
}

} // namespace

DictationCleaner::DictationCleaner(LanguageModel& model) : m_model(model), m_work(std::make_shared<Work>())
{
}

bool DictationCleaner::isWorking() const
{
    return m_work->working;
}

void DictationCleaner::prewarm(CleanupStyle style, const QString& locale, bool takeBacks)
{
    if (style == CleanupStyle::unchanged)
        return;
    if (!m_model.isAvailable() || !m_model.supportsLocale(locale) || isWorking())
        return;
    // Must be reduced just as run does it, which drops take-backs for other languages. Otherwise a
    // non-English session prepared with true would never match the false that run asks for.
    const bool withTakeBacks = takeBacks && isEnglishLocale(locale);
    if (m_prepared && m_prepared->style == style && m_prepared->locale == locale
        && m_prepared->takeBacks == withTakeBacks)
        return;
    std::shared_ptr<LanguageModelSession> session
        = m_model.makeSession(sessionInstructions(style, locale, withTakeBacks));
    session->prewarm();
    m_prepared = Prepared { style, locale, withTakeBacks, std::move(session) };
}

std::shared_ptr<LanguageModelSession> DictationCleaner::sessionFor(
    CleanupStyle style, const QString& locale, bool takeBacks)
{
    // A session serves one run only.
    const std::optional<Prepared> prepared = std::exchange(m_prepared, std::nullopt);
    // The prepared session has already been taken out of m_prepared, so one with other settings is
    // dropped here and not kept for a later run.
    if (prepared && prepared->style == style && prepared->locale == locale && prepared->takeBacks == takeBacks)
        return prepared->session;
    return m_model.makeSession(sessionInstructions(style, locale, takeBacks));
}

QCoro::Task<CleanupOutcome> DictationCleaner::run(QString original, CleanupStyle style, QString locale, Seconds timeout,
    std::optional<SpokenTakeBack::Context> takeBacks, CancelToken token)
{
    // Returns before any preparation, so this style gives back the recognised text exactly.
    if (style == CleanupStyle::unchanged)
        co_return CleanupOutcome { original, u"unchanged"_s, 0 };
    const bool english = isEnglishLocale(locale);
    // Also makes takeBacks.has_value() below false, so the session, the deadline stage and the
    // repair agree that there are no take-backs.
    if (!english)
        takeBacks.reset();
    const QString prepared = DictationCleanup::preparedTranscript(original, english, takeBacks);
    const QString fallback = english ? DictationCleanup::ruleFallback(prepared, style) : prepared;
    const auto early = [&](const QString& state) {
        // Outside English no rules were applied, so the state says so: "tooLong" becomes
        // "original:tooLong".
        return CleanupOutcome { fallback, english ? state : u"original:"_s + state, 0 };
    };
    if (!m_model.supportsLocale(locale))
        co_return early(u"unsupportedLanguage"_s);
    if (!m_model.isAvailable() || isWorking())
        co_return early(u"unavailable"_s);
    // Measured on the recognised text, not the prepared one, and both limits are inclusive: 500
    // words still go to the model, 501 do not.
    if (utf8Length(original) > maximumBytes || wordTokens(original).size() > maximumWords)
        co_return early(u"tooLong"_s);

    const std::shared_ptr<LanguageModelSession> session = sessionFor(style, locale, takeBacks.has_value());
    const auto started = std::make_shared<bool>(false);
    // Nothing is awaited between the isWorking() test and this line, so two runs on the main
    // thread cannot both claim the model.
    const quint64 call = m_work->begin();
    const Respond request { prepared, session, english, style, started, m_work, call };
    CleanupDeadline::Operation operation = [request](CancelToken t) { return respond(request, t); };
    const CleanupOutcome raced
        = co_await CleanupDeadline::run(prepared, timeout, english, takeBacks, std::move(operation), token);
    // Without a started respond there is no CallEnd, and the cleaner would stay busy for good.
    if (!*started)
        m_work->end(call);
    else if (raced.state == u"timeout" || raced.state == u"cancelled")
        abandonUnlessEnded(call);
    co_return CleanupRepair::repairOutcome(raced, prepared, style, english, takeBacks);
}

void DictationCleaner::abandonUnlessEnded(quint64 call)
{
    // The model may have stopped in time, in which case CallEnd has already released the call and
    // no timer is needed.
    if (!m_work->working || m_work->call != call)
        return;
    // Weak, so that a waiting timer does not keep the record alive once the cleaner and its calls
    // are gone.
    const std::weak_ptr<Work> work = m_work;
    m_abandonment = spawn([work, call](CancelToken token) -> QCoro::Task<void> {
        co_await clock().sleepFor(abandonAfter, token);
        if (const auto state = work.lock())
            state->end(call);
    });
}

// Polls, because Work sends no signal when a call ends. Idleness is tested before the deadline, so
// a timeout of 0 still gives true for an idle cleaner; a cancelled token gives false even then.
QCoro::Task<bool> DictationCleaner::waitUntilIdle(Seconds timeout, CancelToken token)
{
    const Seconds deadline = clock().now() + timeout;
    while (true) {
        if (!isWorking())
            co_return !token.isCancelled();
        if (token.isCancelled() || clock().now() >= deadline)
            co_return false;
        try {
            co_await clock().sleepFor(idlePoll, token);
        } catch (const Cancelled&) {
            // Cancellation during the sleep arrives as an exception and is turned into the same
            // false as the check above.
            co_return false;
        }
    }
}

} // namespace cantomelle
