#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "setup/GuidedSetupFlow.h"
#include "setup/SetupAnswerStore.h"
#include "setup/SetupAnswers.h"
#include "setup/SetupFacts.h"
#include "setup/SetupSection.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

namespace cantomelle {

class Permissions;
class UserDefaults;

// What one refresh of the facts reads besides the permissions.
struct SetupFactSources {
    // The global hot key is registered.
    bool shortcutReady = true;
    SetupAccountFacts account;
    // When a dictation's words were last confirmed in the field they went to, seconds since
    // 2001; a result only offered for copying does not count.
    std::optional<double> confirmedInsertion;
};

// The state behind the guided setup: the answers, the flow with its current page and the facts
// that say which steps are done. It picks the page to open on, passes steps already done,
// moves on by itself shortly after the step on screen becomes done, and remembers the page
// across launches. Main thread only; `changed` follows every published change.
class SetupModel final : public QObject {
    Q_OBJECT

public:
    static inline const QString shortcutConfirmedKey = QStringLiteral("macSetup.shortcutConfirmed");
    static inline const QString otherAppHandledKey = QStringLiteral("otherApp.handled");
    static inline const QString dismissedKey = QStringLiteral("macSetup.dismissed");
    // Once a try-it dictation worked it stays worked across launches.
    static inline const QString tryItWorkedKey = QStringLiteral("macSetup.tryItWorked");
    static constexpr Seconds advanceDelay { 0.9 };
    static constexpr Seconds tryItAdvanceDelay { 1.6 };

    explicit SetupModel(UserDefaults& defaults, QObject* parent = nullptr);
    ~SetupModel() override;

    const SetupAnswers& answers() const { return m_answers; }
    const GuidedSetupFlow& flow() const { return m_flow; }
    SetupPage currentPage() const { return m_flow.current(); }
    const SetupFacts& facts() const { return m_facts; }
    bool presented() const { return m_presented; }
    // The setup window closes itself by clearing this.
    void setPresented(bool presented);
    UserDefaults& defaults() { return m_defaults; }
    double opened() const { return m_opened; }
    const std::optional<QString>& pendingResume() const { return m_pendingResume; }

    // Opens on `page` when the flow holds it, else on the first open step.
    void present(std::optional<SetupPage> page = std::nullopt);
    // The guide opening by itself: at its first page while it has never moved, so a new
    // user meets the welcome and the questions before the steps; else as present().
    void presentByItself();
    void refreshFacts(Permissions& permissions, const SetupFactSources& sources);
    void next();
    // One page back, remembered as the page to return to.
    void back();
    void skip();
    void savePage();
    void togglePlace(SetupPlace place);
    void toggleFeature(SetupFeature feature);

    // The sections the flow has pages in, in order.
    std::vector<SetupSection> sections() const;
    double sectionFraction(SetupSection section) const;
    std::vector<double> sectionProgress() const;

    // The three facts the permissions give; the rest stay as before the first refresh.
    static SetupFacts permissionFacts(const Permissions& permissions);

Q_SIGNALS:
    void changed();

private:
    SetupFacts factsFrom(Permissions& permissions, const SetupFactSources& sources) const;
    void setPages(std::vector<SetupPage> pages);
    void resumePending();
    void checkAutomaticAdvance();
    void advanceAfterDelay(SetupPage page);
    static QCoro::Task<void> advanceLater(QPointer<SetupModel> model, SetupPage page, Seconds delay, CancelToken token);

    UserDefaults& m_defaults;
    SetupAnswerStore m_store;
    SetupAnswers m_answers;
    SetupFacts m_facts;
    GuidedSetupFlow m_flow;
    bool m_presented = false;
    double m_opened = 0;
    std::optional<SetupPage> m_shownOpen;
    std::optional<SetupPage> m_lastSeen;
    std::optional<QString> m_pendingResume;
    // Each pending advance acts only when its page is still current; destroying the model ends them.
    std::vector<TaskHandle<>> m_advances;
};

} // namespace cantomelle
