#pragma once

#include "setup/SetupGuideContent.h"
#include "setup/views/GuidedSetupTheme.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace cantomelle {

class GuidedChecklistRow;
class SetupModel;

// The compact list of the setup steps that follow the user's picks, each with its words and
// "Set up", which opens the guide on that step. Redrawn only when a row changes.
class SetupChecklist final : public QWidget {
    Q_OBJECT

public:
    explicit SetupChecklist(SetupModel& model, const GuidedSetupTheme& theme, QWidget* parent = nullptr);

    // One step's row, whose "Set up" opens the guide on that step.
    static GuidedChecklistRow* makeRow(
        const GuideChecklistRow& row, SetupModel& model, const GuidedSetupTheme& theme, QWidget* parent);

    const std::vector<GuideChecklistRow>& rows() const { return m_rows; }
    int rebuilds() const { return m_rebuilds; }

private:
    void update();

    SetupModel& m_model;
    GuidedSetupTheme m_theme;
    QVBoxLayout* m_layout = nullptr;
    std::vector<GuideChecklistRow> m_rows;
    int m_rebuilds = 0;
};

} // namespace cantomelle
