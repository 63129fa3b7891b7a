#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace cantomelle {

class Permissions;
class SetupModel;

// What the Setup page hosts besides the setup's own rows: the views of other parts, each
// left out while its factory is empty.
struct SetupPageServices {
    using ViewFactory = std::function<QWidget*(QWidget* parent)>;

    SetupModel& model;
    Permissions& permissions;
    // One refresh of the setup's facts.
    std::function<void()> refreshFacts;
    ViewFactory switchCard;
    // Shown beside the permission rows while accessibility is off.
    ViewFactory accessibilityOffer;
    // How dictated text reaches other apps in this session.
    ViewFactory insertionRoad;
    // Which road the shortcut takes in this session.
    ViewFactory shortcutRoad;
    ViewFactory shortcutSettings;
    ViewFactory doubleTapSettings;
    ViewFactory recordingControls;
};

// The Setup section of the workspace: the permission checks, "Walk me through it", the setup
// steps, the shortcut and recording capsule settings and how to try dictation. It refreshes
// the setup's facts every 2 seconds while it is shown, the first time at once.
class SetupPageView final : public QWidget {
    Q_OBJECT

public:
    static constexpr Seconds refreshInterval { 2.0 };
    static constexpr int maximumWidth = 820;

    explicit SetupPageView(SetupPageServices services, QWidget* parent = nullptr);
    ~SetupPageView() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildContent();

    SetupPageServices m_services;
    TaskHandle<> m_refreshing;
};

} // namespace cantomelle
