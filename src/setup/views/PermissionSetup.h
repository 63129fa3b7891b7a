#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QWidget>

class QVBoxLayout;

namespace cantomelle {

class Permissions;

// What dictation needs from the desktop as three rows: the microphone, the speech model and
// accessibility, each with its words; the microphone and the speech model offer "Set up"
// while they are missing. Accessibility is turned on by the offer beside these rows.
class PermissionSetup final : public QWidget {
    Q_OBJECT

public:
    PermissionSetup(Permissions& permissions, const GuidedSetupTheme& theme, QWidget* parent = nullptr);

private:
    void update();

    Permissions& m_permissions;
    GuidedSetupTheme m_theme;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace cantomelle
