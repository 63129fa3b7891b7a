/*
 * Drives the guided setup by combining stored answers with facts about permissions, account and
 * dictation into a list of pages and an index into it. Each refresh rereads the facts, rebuilds
 * the pages, restores a remembered page and then checks for an automatic advance, in that order.
 * Moves by the user save the answers and emit `changed`, and a delayed advance ends in the same
 * next() as a click. The constructor relies on `m_store` being declared before `m_answers`, which
 * is loaded from it.
 */
#include "setup/SetupModel.h"

#include "runtime/UserDefaults.h"
#include "setup/Permissions.h"
#include "setup/SetupSteps.h"

#include <algorithm>

namespace cantomelle {

namespace {

PermissionFact microphoneFact(CaptureAuthorization status)
{
    // With no default case, notDetermined leaves the switch and shares the final return.
    switch (status) {
    case CaptureAuthorization::authorized:
        return PermissionFact::allowed;
    case CaptureAuthorization::denied:
        return PermissionFact::denied;
    case CaptureAuthorization::restricted:
        return PermissionFact::restricted;
    case CaptureAuthorization::notDetermined:
        break;
    }
    return PermissionFact::undetermined;
}

PermissionFact speechFact(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::authorized:
        return PermissionFact::allowed;
    case AuthorizationStatus::denied:
        return PermissionFact::denied;
    case AuthorizationStatus::restricted:
        return PermissionFact::restricted;
    case AuthorizationStatus::notDetermined:
        break;
    }
    return PermissionFact::undetermined;
}

} // namespace

SetupModel::SetupModel(UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_store(defaults),
      m_answers(m_store.load()),
      m_opened(clock().date())
{
    m_flow.pages = setupFlowPages(m_answers, m_facts);
    // The saved page waits here because these pages are built from default facts and may not hold
    // it yet; refreshFacts() moves to it once they do.
    m_pendingResume = m_answers.page;
}

SetupModel::~SetupModel() = default;

void SetupModel::setPresented(bool presented)
{
    // Setting the same value again emits nothing.
    if (std::exchange(m_presented, presented) != presented)
        Q_EMIT changed();
}

void SetupModel::present(std::optional<SetupPage> page)
{
    // Opening the guide settles the page, so a resume still waiting must not move it at the next
    // refresh.
    m_pendingResume.reset();
    const int asked = page ? m_flow.position(*page) : -1;
    if (asked >= 0) {
        m_flow.index = asked;
    } else {
        const std::vector<SetupPage> steps = setupStepPages(m_answers, m_facts);
        // An unhandled otherApp step doesn't count as open here, so it alone never keeps the guide
        // from opening on the done page.
        const auto open = std::find_if(steps.begin(), steps.end(), [this](SetupPage step) {
            return step != SetupPage::otherApp && !isSetupStepDone(step, m_facts);
        });
        // With no open step and no place chosen, the index stays where it was.
        if (open != steps.end()) {
            if (const int position = m_flow.position(*open); position >= 0)
                m_flow.index = position;
        } else if (!m_answers.places.empty()) {
            if (const int position = m_flow.position(SetupPage::done); position >= 0)
                m_flow.index = position;
        }
    }
    // Restarts the time after which a confirmed insertion counts as a try-it dictation.
    m_opened = clock().date();
    m_presented = true;
    Q_EMIT changed();
}

void SetupModel::presentByItself()
{
    present(m_answers.page ? std::nullopt : std::optional(SetupPage::welcome));
}

SetupFacts SetupModel::permissionFacts(const Permissions& permissions)
{
    SetupFacts facts;
    facts.microphone = microphoneFact(permissions.microphone());
    facts.speech = speechFact(permissions.speech());
    facts.accessibility = permissions.accessibility();
    return facts;
}

SetupFacts SetupModel::factsFrom(Permissions& permissions, const SetupFactSources& sources) const
{
    SetupFacts facts = permissionFacts(permissions);
    // The stored flag is enough by itself; otherwise the insertion must be strictly later than
    // `m_opened`.
    facts.dictated = m_defaults.boolean(tryItWorkedKey).valueOr(false)
        || (sources.confirmedInsertion && *sources.confirmedInsertion > m_opened);
    facts.shortcutReady = sources.shortcutReady;
    facts.shortcutConfirmed = m_defaults.boolean(shortcutConfirmedKey).valueOr(false);
    facts.accountConfigured = sources.account.configured;
    facts.signedIn = sources.account.signedIn;
    facts.signedInEmail = sources.account.signedInEmail;
    facts.cleanupOn = sources.account.cleanupOn;
    facts.syncConfigured = sources.account.syncConfigured;
    facts.syncOn = sources.account.syncOn;
    facts.otherAppHandled = m_defaults.boolean(otherAppHandledKey).valueOr(false);
    return facts;
}

void SetupModel::refreshFacts(Permissions& permissions, const SetupFactSources& sources)
{
    // Must come before factsFrom(), which reads the permissions.
    permissions.refresh();
    bool published = false;
    if (SetupFacts facts = factsFrom(permissions, sources); facts != m_facts) {
        m_facts = std::move(facts);
        published = true;
    }
    // Stored at once, since the next present() moves `m_opened` past this insertion and the fact
    // would otherwise turn false again.
    if (m_facts.dictated && !m_defaults.boolean(tryItWorkedKey).valueOr(false))
        m_defaults.setBoolean(tryItWorkedKey, true);
    if (std::vector<SetupPage> pages = setupFlowPages(m_answers, m_facts); pages != m_flow.pages) {
        m_flow.replacePages(std::move(pages));
        published = true;
    }
    if (m_pendingResume) {
        const auto found = std::find_if(m_flow.pages.begin(), m_flow.pages.end(),
            [this](SetupPage page) { return rawValue(page) == *m_pendingResume; });
        // If the page isn't in the flow, the resume stays pending for a later refresh.
        if (found != m_flow.pages.end()) {
            m_flow.index = int(found - m_flow.pages.begin());
            m_pendingResume.reset();
            published = true;
        }
    }
    // Runs after the pages and index have settled, so it judges the page that is really current.
    checkAutomaticAdvance();
    if (published)
        Q_EMIT changed();
}

void SetupModel::next()
{
    m_pendingResume.reset();
    const int i = m_flow.index;
    const int n = int(m_flow.pages.size());
    if (i + 1 >= n - 1) {
        m_flow.index = std::min(i + 1, n - 1);
    } else {
        // A done step is passed over; the last page never is.
        m_flow.index = n - 1;
        // With six pages and i = 1, indexes 2 to 4 are tried: if 2 and 3 are done steps and 4 is
        // open, it stops at 4; if all three are done, it lands on 5.
        for (int j = i + 1; j <= n - 2; ++j) {
            const SetupPage page = m_flow.pages[std::size_t(j)];
            if (!isSetupStep(page) || !isSetupStepDone(page, m_facts)) {
                m_flow.index = j;
                break;
            }
        }
    }
    savePage();
}

void SetupModel::back()
{
    m_pendingResume.reset();
    m_flow.index = std::max(m_flow.clampedIndex() - 1, 0);
    savePage();
}

void SetupModel::skip()
{
    // Recorded before next() changes the current page; the save inside next() stores both.
    m_answers.skipped.insert(rawValue(currentPage()));
    next();
}

void SetupModel::savePage()
{
    m_answers.page = rawValue(currentPage());
    m_store.save(m_answers);
    Q_EMIT changed();
}

void SetupModel::togglePlace(SetupPlace place)
{
    // erase() returns the number removed, so zero means the place was absent and is added.
    if (!m_answers.places.erase(place))
        m_answers.places.insert(place);
    m_store.save(m_answers);
    Q_EMIT changed();
}

void SetupModel::toggleFeature(SetupFeature feature)
{
    // Toggles a copy of the effective features, then stores the whole set as an explicit choice.
    std::set<SetupFeature> features = m_answers.effectiveFeatures();
    if (!features.erase(feature))
        features.insert(feature);
    m_answers.features = std::move(features);
    m_answers.featuresChosen = true;
    m_store.save(m_answers);
    // The pages depend on the answers, so they are rebuilt now instead of at the next refresh.
    m_flow.replacePages(setupFlowPages(m_answers, m_facts));
    Q_EMIT changed();
}

void SetupModel::checkAutomaticAdvance()
{
    const SetupPage current = currentPage();
    if (m_lastSeen != current) {
        m_lastSeen = current;
        // Remembers the page only if it was an open step when first seen. Going back to a step
        // already done therefore doesn't push the user forward again.
        m_shownOpen = isSetupStep(current) && isSetupStepDone(current, m_facts) ? std::nullopt
                                                                                 : std::optional(current);
    }
    if (!m_presented || !isSetupStep(current) || m_shownOpen != current || !isSetupStepDone(current, m_facts))
        return;
    // At most one advance per arrival on the page.
    m_shownOpen.reset();
    advanceAfterDelay(current);
}

void SetupModel::advanceAfterDelay(SetupPage page)
{
    // Drops finished handles so the list doesn't grow with every advance.
    std::erase_if(m_advances, [](const TaskHandle<>& task) { return task.isFinished(); });
    const Seconds delay = page == SetupPage::tryIt ? tryItAdvanceDelay : advanceDelay;
    m_advances.push_back(spawn([model = QPointer<SetupModel>(this), page, delay](CancelToken token) {
        return advanceLater(model, page, delay, std::move(token));
    }));
}

// Static, with a QPointer instead of `this`, so resuming after the model is gone finds null and
// not a dangling pointer.
QCoro::Task<void> SetupModel::advanceLater(QPointer<SetupModel> model, SetupPage page, Seconds delay, CancelToken token)
{
    try {
        co_await clock().sleepFor(delay, std::move(token));
    } catch (const Cancelled&) {
        // Only the model's end cancels: there is nothing left to move.
        co_return;
    }
    // During the delay the user may have moved on or closed the guide; without these checks next()
    // would leave a page they had just reached.
    if (model && model->currentPage() == page && model->m_presented)
        model->next();
}

std::vector<SetupSection> SetupModel::sections() const
{
    std::vector<SetupSection> held;
    for (SetupSection section : allSetupSections) {
        if (std::any_of(m_flow.pages.begin(), m_flow.pages.end(),
                [section](SetupPage page) { return sectionOf(page) == section; }))
            held.push_back(section);
    }
    return held;
}

double SetupModel::sectionFraction(SetupSection section) const
{
    const SetupPage current = currentPage();
    const SetupSection currentSection = sectionOf(current);
    // Sections compare in enum order: earlier ones count as full, later ones as empty.
    if (section < currentSection)
        return 1;
    if (section > currentSection)
        return 0;
    std::vector<SetupPage> own;
    std::copy_if(m_flow.pages.begin(), m_flow.pages.end(), std::back_inserter(own),
        [section](SetupPage page) { return sectionOf(page) == section; });
    const auto found = std::find(own.begin(), own.end(), current);
    if (found == own.end())
        return 1;
    // The current page counts as reached, so the third of four pages gives 0.75 and the last gives
    // 1.
    return double(found - own.begin() + 1) / double(own.size());
}

std::vector<double> SetupModel::sectionProgress() const
{
    std::vector<double> progress;
    // Values follow the order of sections(), so the two lists match by index.
    for (SetupSection section : sections())
        progress.push_back(sectionFraction(section));
    return progress;
}

} // namespace cantomelle
