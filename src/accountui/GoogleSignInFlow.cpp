/*
 * Runs one browser sign-in at a time as a spawned task. start() raises the sheet flag and spawns
 * run(), which picks the native or the hosted road; each asks the model for an address, waits in
 * browse() and hands the outcome back to the model. The model and the flow are held weakly because
 * either can go away during a wait, so they are checked again after it. The browser is a plain
 * pointer and must outlive the task.
 */
#include "accountui/GoogleSignInFlow.h"

#include "account/AccountModel.h"
#include "platform/WebSignIn.h"

namespace cantomelle {

namespace {

// How the browser's wait ended, in the model's terms.
QCoro::Task<WebSignInOutcome> browse(WebSignIn* browser, QUrl url, QString scheme, CancelToken cancel)
{
    // A null browser becomes a failed outcome, so the model is still told how the attempt ended.
    if (!browser)
        co_return WebSignInOutcome::failedWith(std::make_exception_ptr(WebSignInError(WebSignInError::Kind::failed)));
    try {
        QCoro::Task<QUrl> waiting = browser->authenticate(std::move(url), std::move(scheme), std::move(cancel));
        const QUrl callback = co_await waiting;
        co_return WebSignInOutcome::callbackAt(callback.toString(QUrl::FullyEncoded));
    } catch (const WebSignInError& error) {
        // The browser's own cancellation and the cancelled token below both end as the same
        // outcome, apart from real failures.
        if (error.kind == WebSignInError::Kind::cancelled)
            co_return WebSignInOutcome::cancelled();
        co_return WebSignInOutcome::failedWith(std::current_exception());
    } catch (const Cancelled&) {
        co_return WebSignInOutcome::cancelled();
    } catch (...) {
        co_return WebSignInOutcome::failedWith(std::current_exception());
    }
}

QCoro::Task<void> hostedRoad(QPointer<AccountModel> model, WebSignIn* browser, CancelToken cancel)
{
    if (!model)
        co_return;
    QCoro::Task<std::optional<QUrl>> beginning = model->beginHostedGoogleSignIn();
    const std::optional<QUrl> url = co_await beginning;
    // No address means the model did not begin a sign-in, so there is nothing to finish.
    if (!url || !model)
        co_return;
    QCoro::Task<WebSignInOutcome> browsing = browse(browser, *url, GoogleSignInFlow::hostedScheme, std::move(cancel));
    const WebSignInOutcome outcome = co_await browsing;
    if (model)
        model->finishWebSignIn(outcome);
}

QCoro::Task<void> nativeRoad(
    QPointer<AccountModel> model, WebSignIn* browser, GoogleSignInRequest::Fetch fetch, CancelToken cancel)
{
    const std::optional<GoogleSignInRequest> request = model->prepareGoogleSignIn();
    if (!request)
        co_return;
    QCoro::Task<WebSignInOutcome> browsing
        = browse(browser, request->url(), request->client().redirectScheme(), std::move(cancel));
    // A cancelled or failed outcome is passed on as well; the model decides what each one means.
    const WebSignInOutcome outcome = co_await browsing;
    if (!model)
        co_return;
    QCoro::Task<void> signing = model->signInWithGoogle(outcome, std::move(fetch));
    co_await signing;
}

} // namespace

GoogleSignInFlow::GoogleSignInFlow(
    AccountModel& model, WebSignIn* browser, GoogleSignInRequest::Fetch fetch, QObject* parent)
    : QObject(parent), m_model(&model), m_browser(browser), m_fetch(std::move(fetch))
{
}

void GoogleSignInFlow::setSheetOpen(bool open)
{
    // Signals only a real change, so setting the same value twice stays silent.
    if (std::exchange(m_sheetOpen, open) != open)
        Q_EMIT changed();
}

void GoogleSignInFlow::start()
{
    if (m_sheetOpen || !m_model)
        return;
    // Raised before the task is spawned, so that a road ending at once still lowers it last.
    setSheetOpen(true);
    // Captures copies instead of reading members through `this`, as the task may outlast the flow.
    auto flow = [self = QPointer(this), model = m_model, browser = m_browser, fetch = m_fetch](CancelToken cancel) {
        return run(self, model, browser, fetch, std::move(cancel));
    };
    m_task = spawn(std::move(flow));
}

void GoogleSignInFlow::cancel()
{
    // The flag stays up until the road has ended, so a tap straight after cancelling still does
    // nothing.
    m_task.cancel();
}

QCoro::Task<void> GoogleSignInFlow::run(QPointer<GoogleSignInFlow> self, QPointer<AccountModel> model,
    WebSignIn* browser, GoogleSignInRequest::Fetch fetch, CancelToken cancel)
{
    try {
        // With the model gone this takes the hosted road, which returns at once; the native road
        // uses the model without checking it first.
        QCoro::Task<void> road = model && model->signInOptions().googleClient
            ? nativeRoad(model, browser, std::move(fetch), cancel)
            : hostedRoad(model, browser, cancel);
        co_await road;
    } catch (...) {
        // The model publishes its refusals; the flag comes down on every way out.
    }
    if (self)
        self->setSheetOpen(false);
}

} // namespace cantomelle
