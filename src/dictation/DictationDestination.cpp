/*
 * Fixes where a dictation goes and how it is written, so that changes to the settings while it
 * runs do not alter it. The settings snapshot comes first, because adopting the start target
 * resolves the automatic route with the app styles captured there. Later steps can refresh that
 * route for a new destination, and the writing decision combines it with the captured style,
 * context and recognised text. The asynchronous steps hold a guarded pointer to this object and
 * test it after their waits, since the object can be gone by then. Outside a capture, the style,
 * take-back and context queries fall back to the live settings, except that an automatic style
 * keeps coming from the captured route.
 */
#include "dictation/DictationDestination.h"

#include "dictation/AutomaticRouteRefresh.h"
#include "dictation/DictationSession.h"
#include "dictation/EmailShape.h"
#include "input/insertion/TargetCapture.h"
#include "platform/SecureInput.h"
#include "platform/Workspace.h"
#include "runtime/LocaleNames.h"
#include "store/LibraryStore.h"

namespace cantomelle {

namespace {

// Applications whose focused field may not be ready when the dictation starts.
bool retriesTargetCapture(const std::optional<RunningApplication>& application)
{
    // With no application, or one without an identifier, the optional is empty and equals neither
    // string, so the answer is false.
    const std::optional<QString> id = application ? application->bundleIdentifier : std::nullopt;
    return id == QLatin1String("com.anthropic.claudefordesktop") || id == QLatin1String("com.t3tools.t3code");
}

// The e-mail shape is looked for only where an e-mail can be written: an unknown
// destination or a multi-line field.
bool destinationTakesEmail(const std::optional<Target>& target)
{
    // A target without an element counts as unknown. Only a known element that is not multi-line
    // rules an e-mail out.
    return !target || !target->element || target->multiline;
}

} // namespace

DictationDestination::DictationDestination(
    const RecorderServices& services, RecorderClosures& closures, DictationSession& session)
    : m_services(services), m_closures(closures), m_session(session)
{
}

void DictationDestination::forgetInitialTarget()
{
    // The current target is kept; forgetTargets clears that one too.
    m_initialTarget.reset();
    m_initialField.reset();
}

void DictationDestination::forgetTargets()
{
    m_target.reset();
    forgetInitialTarget();
}

void DictationDestination::snapshotWritingSettings(const QUuid& generation)
{
    // Drops the previous dictation's read, so nobody waits on it for this one.
    m_writingPreferenceRead.reset();
    if (m_closures.writingPreferenceSnapshot) {
        const OneShot<> read;
        // Stored before the read starts, because the coroutine may complete it before the call
        // below returns.
        m_writingPreferenceRead = read;
        // Runs at once up to its first wait, so a preference known at once is adopted here.
        (void)readWritingPreference(QPointer<DictationDestination>(this), generation, read);
    } else {
        // Without a snapshot closure the settings are read directly: automatic writing is off, and
        // missing closures mean the light style with take-backs on.
        m_capturedManualStyle = m_closures.cleanupStyle ? m_closures.cleanupStyle() : CleanupStyle::light;
        m_captureAutomatic = false;
        m_capturedTakeBacks = m_closures.takeBacksSetting ? m_closures.takeBacksSetting() : true;
    }
    m_capturedAppStyles = m_closures.appStyleOverrides ? m_closures.appStyleOverrides() : AppStyleOverrides();
    m_capturedWritingContext = m_closures.writingContext ? m_closures.writingContext() : std::nullopt;
}

QCoro::Task<void> DictationDestination::readWritingPreference(
    QPointer<DictationDestination> self, QUuid generation, OneShot<> read)
{
    // Copied into the coroutine, so the closure stays alive during the wait even if this object is
    // destroyed. The pointer itself is used unchecked here, so the caller must pass a live object.
    const auto snapshot = self->m_closures.writingPreferenceSnapshot;
    const WritingPreferenceState preference = co_await snapshot();
    // A preference that arrives after another generation was drawn belongs to an old dictation and
    // is dropped.
    if (self && self->m_session.generation() == generation)
        self->adoptWritingPreference(preference);
    // Completed even when the preference was dropped or the object is gone, so a waiter is not
    // left hanging.
    read.complete();
}

void DictationDestination::adoptWritingPreference(const WritingPreferenceState& preference)
{
    const auto manualStyle
        = [this] { return m_closures.cleanupStyle ? m_closures.cleanupStyle() : CleanupStyle::light; };
    // The preference's style is converted through its raw value. A value that CleanupStyle does
    // not know falls back to the manual style setting.
    m_capturedManualStyle = fromRawValue<CleanupStyle>(rawValue(preference.style)).value_or(manualStyle());
    m_captureAutomatic = preference.automatic;
    m_capturedTakeBacks = preference.takeBacksLeftOut();
    m_capturedSocialEmojis = preference.addsSocialEmojis();
}

QCoro::Task<std::optional<Target>> DictationDestination::captureStartTarget(QUuid generation)
{
    const QPointer<DictationDestination> self(this);
    SecureInput& secureInput = m_services.secureInput;
    Workspace& workspace = m_services.workspace;
    const std::optional<RunningApplication> front = workspace.frontmostApplication();
    // Decided once, before the first attempt. With secure input on, or another application in
    // front, keepTrying answers false from the beginning.
    const bool retrying = !secureInput.isEnabled() && retriesTargetCapture(front);
    const std::optional<qint64> frontPid = front ? std::optional(front->processIdentifier) : std::nullopt;

    auto attempt = [self, generation] { return captureTargetFor(self, generation, true); };
    auto keepTrying = [self, generation, retrying, frontPid, &secureInput, &workspace] {
        // Trying again also ends when another generation is drawn, recording begins or the session
        // is no longer busy.
        if (!retrying || !self || !self->m_session.isStartCurrent(generation))
            return false;
        // The user may switch applications between attempts. If process 410 was in front at the
        // start and 522 is now, trying stops, so a field of the wrong application is not captured.
        const auto now = workspace.frontmostApplication();
        const std::optional<qint64> pid = now ? std::optional(now->processIdentifier) : std::nullopt;
        return pid == frontPid && !secureInput.isEnabled();
    };
    co_return co_await TargetCapture::retryTargetCapture(attempt, keepTrying, CancelToken());
}

QCoro::Task<std::optional<Target>> DictationDestination::captureTargetFor(
    QPointer<DictationDestination> self, QUuid captureID, bool recordsBlocked)
{
    if (!self || !self->m_closures.captureTarget)
        co_return std::nullopt;
    const auto captureTarget = self->m_closures.captureTarget;
    // Shared with the callback, so the flag stays valid even if the callback outlives this
    // coroutine.
    auto blocked = std::make_shared<bool>(false);
    const auto onSecureField = [blocked] { *blocked = true; };
    std::optional<Target> target = co_await captureTarget(captureID, onSecureField);
    // The flag is written for an unblocked capture too, which clears an earlier block. A caller
    // that passes false for recordsBlocked leaves the last recorded answer in place.
    if (self && recordsBlocked)
        self->m_targetBlockedBySecureInput = *blocked;
    co_return target;
}

void DictationDestination::adoptStartTarget(std::optional<Target> target, std::optional<FocusedField> field)
{
    // Copied here and moved on the next line; the other order would leave the current target with
    // a moved-from value.
    m_target = target;
    m_initialTarget = std::move(target);
    m_initialField = std::move(field);
    // The target's own context wins, and the focused field's is used only when no target was
    // captured.
    std::optional<CleanupContext> context;
    if (m_target)
        context = m_target->cleanupContext;
    else if (m_initialField)
        context = m_initialField->context;
    // Needs the app styles from the settings snapshot. Without a context or a resolver the route
    // is the light style with both flags off.
    m_capturedAutomaticRoute = context && m_closures.resolveAutomaticRoute
        ? m_closures.resolveAutomaticRoute(m_capturedAppStyles, *context)
        : AutomaticRoute { CleanupStyle::light, false, false };
}

AutomaticRoute DictationDestination::resolveCapturedRoute(const CleanupContext& context) const
{
    return m_closures.resolveAutomaticRoute ? m_closures.resolveAutomaticRoute(m_capturedAppStyles, context)
                                            : AutomaticRoute {};
}

QCoro::Task<void> DictationDestination::refreshAutomaticRoute(
    QPointer<DictationDestination> self, std::optional<Target> destination, bool refresh)
{
    // A manual capture does not use the route, so no field is read for it.
    if (!self || !self->m_captureAutomatic)
        co_return;
    const AutomaticRouteRefresh routes { self->m_initialTarget, self->m_initialField, self->m_closures.readFocusedField,
        [self](const CleanupContext& context) { return self ? self->resolveCapturedRoute(context) : AutomaticRoute {}; } };
    const AutomaticRoute route = co_await routes.routeFor(std::move(destination), refresh);
    // Tested again, because the object may have been destroyed while the route was worked out.
    if (self)
        self->m_capturedAutomaticRoute = route;
}

CleanupStyle DictationDestination::captureCleanupStyle() const
{
    // The order matters: an automatic route wins, then the style captured for a running dictation,
    // then the live setting. A manual style changed halfway through a dictation therefore takes
    // effect from the next one.
    if (m_captureAutomatic)
        return m_capturedAutomaticRoute.style;
    if (m_session.captureID())
        return m_capturedManualStyle;
    return m_closures.cleanupStyle ? m_closures.cleanupStyle() : CleanupStyle::light;
}

bool DictationDestination::captureTakeBacks() const
{
    if (m_session.captureID())
        return m_capturedTakeBacks;
    return m_closures.takeBacksSetting ? m_closures.takeBacksSetting() : true;
}

std::optional<SpokenTakeBack::Context> DictationDestination::cleanupDictionary(const QString& locale) const
{
    // Only the language part of the locale is compared, so "en-US" and "en-GB" both pass.
    if (!captureTakeBacks() || localeLanguageCode(locale) != QLatin1String("en"))
        return std::nullopt;
    QStringList forms;
    for (const WordEntry& word : m_services.store.data().words) {
        // Each entry gives up to two forms. A blank one is skipped, so an entry with only a
        // written form adds one string.
        for (const QString& form : { word.spoken, word.written }) {
            if (!form.trimmed().isEmpty())
                forms.push_back(form);
        }
    }
    return SpokenTakeBack::Context(forms, false);
}

bool DictationDestination::isLiteralCapture() const
{
    // Protection outranks the literal flag: a route with both set is not a literal capture.
    return m_captureAutomatic && m_capturedAutomaticRoute.literal && !m_capturedAutomaticRoute.isProtected;
}

DictationDestination::Writing DictationDestination::writingFor(const QString& text,
    const std::optional<Target>& target, const QString& locale, std::optional<CleanupStyle> style,
    std::optional<RecordingWritingContext> context) const
{
    Writing made;
    // A style passed in switches automatic writing off for this text, and with it the protected
    // and literal flags below.
    made.automatic = !style && m_captureAutomatic;
    made.style = style.value_or(captureCleanupStyle());
    made.isProtected = made.automatic && m_capturedAutomaticRoute.isProtected;
    made.literal = made.automatic && !made.isProtected && m_capturedAutomaticRoute.literal;

    // The caller's context comes first, then the captured one while a capture is running, and the
    // live setting only when there is none.
    const std::optional<RecordingWritingContext> given = context
        ? context
        : (m_session.captureID() ? m_capturedWritingContext
                                 : (m_closures.writingContext ? m_closures.writingContext() : std::nullopt));
    // The starting surface follows the style. Automatic writing takes only the tone from a given
    // context, so that surface stands; manual writing takes the given context whole.
    made.context = { surfaceForStyle(made.style), WritingTone::preserve, false };
    if (made.automatic)
        made.context.tone = given ? given->tone : WritingTone::preserve;
    else if (given)
        made.context = *given;

    // "  hello " keeps its spaces when protected and becomes "hello" otherwise.
    made.recognised = made.isProtected ? text : text.trimmed();
    // Only a plain surface is raised to e-mail, so a surface already chosen by style or context is
    // not overridden. This runs after the context is settled because it depends on the final
    // surface.
    if (!made.isProtected && !made.literal && made.context.surface == WritingSurface::plain
        && destinationTakesEmail(target) && isShapedLikeEmail(made.recognised, locale))
        made.context.surface = WritingSurface::email;
    return made;
}

JoiningSpace DictationDestination::joiningSpaceFor(const CaptureResult& result) const
{
    // A protected or literal destination gets the words exactly as they were kept.
    const bool verbatim = result.id == m_session.captureID() && m_captureAutomatic
        && (m_capturedAutomaticRoute.isProtected || m_capturedAutomaticRoute.literal);
    // The route belongs to the capture in progress, so a result with another ID gets the ordinary
    // joining rule whatever the route says.
    return verbatim ? JoiningSpace::never : JoiningSpace::whenJoined;
}

} // namespace cantomelle
