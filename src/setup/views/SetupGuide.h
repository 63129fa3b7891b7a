#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"
#include "setup/SetupGuideContent.h"
#include "setup/views/GuidedSetupTheme.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;

namespace cantomelle {

class Clipboard;
class GuidedSetupHeading;
class GuidedSetupProgress;
class HotKey;
class Permissions;
class SetupHelperPanel;
class SetupModel;
class TextEditorOpener;

// What the guide is given. A view factory that is empty leaves its place empty: the view of
// another part that is not there yet.
struct SetupGuideServices {
    using ViewFactory = std::function<QWidget*(QWidget* parent)>;

    SetupModel& model;
    Permissions& permissions;
    HotKey& hotKey;
    Clipboard& clipboard;
    // One refresh of the setup's facts from the permissions, the hot key, the account and the
    // newest dictation.
    std::function<void()> refreshFacts;
    std::function<bool()> reduceMotion;
    // Opens the try-it document in an editor; none: nothing opens it.
    TextEditorOpener* textEditor = nullptr;
    // Shows the Scratchpad, to try dictation in when no editor takes the page.
    std::function<void()> openScratchpad;
    // Brings the application's window back in front.
    std::function<void()> activateApplication;
    std::function<bool()> signInAgainNeeded;
    ViewFactory shortcutSettings;
    // The desktop hears the shortcut (a Wayland session): its row says what to set up there,
    // and the step is passed by confirming.
    bool shortcutOwnedByDesktop = false;
    ViewFactory accountView;
    ViewFactory cleanupConsentView;
    ViewFactory syncView;
};

// The guided setup: one page at a time from welcome to the summary, with the progress of the
// sections above and Back, Skip or Finish later and the page's main action below. It
// refreshes the setup's facts every second while shown, so a granted step moves on by itself.
// Window-modal over the workspace window; main thread only.
class SetupGuide final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize size { 680, 600 };
    static constexpr QSize sheetSize { 640, 600 };
    static constexpr Seconds refreshInterval { 1.0 };
    static constexpr double placesCycle = 6;

    SetupGuide(SetupGuideServices services, QWidget* parent = nullptr);
    ~SetupGuide() override;

    const GuidePageContent& content() const { return m_content; }
    const GuideFooter& footer() const { return m_footer; }
    bool helperShown() const { return m_helperShown; }
    SetupHelperPanel& helper() { return *m_helper; }
    // The sheet over the guide, while one is open.
    QDialog* sheet() const { return m_sheet; }

    // The try-it document: "Try Cantomelle.txt" in the private per-user folder "Cantomelle",
    // made once; none when no private folder can be had or something else is in its place.
    static std::optional<QString> tryItDocument();

public Q_SLOTS:
    // Finish later or Escape: the guide does not open by itself again.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SetupGuideState state() const;
    void render();
    void buildPage();
    void buildFooter();
    QWidget* buildBlock(const GuideBlock& block, QWidget* parent);
    QWidget* buildChoices(const GuideChoices& choices, QWidget* parent);
    QWidget* buildSummary(const GuideSummary& summary, QWidget* parent);
    QWidget* buildPhoneRow(const GuidePhoneRow& row, QWidget* parent);
    QWidget* buildShortcutBox(QWidget* parent);
    QWidget* buildBrandRow(QWidget* parent);
    QPushButton* buildButton(const GuideButton& button, bool primary, QWidget* parent);
    void pageChanged(std::optional<SetupPage> previous, SetupPage page);
    void run(GuideAction action);

    void goBack();
    void finish();
    void openAccessibility();
    void confirmShortcut();
    void openTryItPage();
    static QCoro::Task<void> openInEditor(QPointer<SetupGuide> guide, TextEditorOpener& editor, QString document);
    void openScratchpad();
    // A new primary button takes no click until a double click begun on the last one is over.
    void holdNewPrimary(QPushButton* primary, const GuideButton& button);
    static QCoro::Task<void> releaseLater(
        QPointer<QPushButton> primary, bool enabled, Seconds until, CancelToken token);
    void openSheet(const QString& title, const SetupGuideServices::ViewFactory& content);
    void markPhoneAppHandled();
    void copyPhoneLink();

    SetupGuideServices m_services;
    GuidedSetupTheme m_theme;
    std::unique_ptr<SetupHelperPanel> m_helper;
    GuidedSetupProgress* m_progress = nullptr;
    QWidget* m_progressSpace = nullptr;
    QScrollArea* m_scroll = nullptr;
    QHBoxLayout* m_footerRow = nullptr;
    GuidedSetupHeading* m_heading = nullptr;
    GuidePageContent m_content;
    GuideFooter m_footer;
    bool m_built = false;
    bool m_helperShown = false;
    bool m_copiedPhoneLink = false;
    SetupGuideState::TryItOpening m_tryItOpening = SetupGuideState::TryItOpening::notTried;
    QString m_tryItDocument;
    QString m_tryItEditor;
    std::vector<SetupPage> m_passedSteps;
    // When a button of the guide was last clicked, and the primary action shown then.
    std::optional<Seconds> m_lastClick;
    std::optional<GuideButton> m_shownPrimary;
    std::optional<Seconds> m_primaryHeldUntil;
    TaskHandle<> m_opening;
    TaskHandle<> m_primaryHold;
    QPointer<QDialog> m_sheet;
    TaskHandle<> m_refreshing;
};

} // namespace cantomelle
