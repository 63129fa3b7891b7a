#pragma once

#include "personalize/AppStyleOverrides.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QPushButton;

namespace cantomelle {

class AppStyleRow;
class UserDefaults;

// "Style for each app": every built-in rule in its five groups with a style picker, each
// choice stored at once for the next dictation, and a reset while any choice is stored. The
// picks are read again each time the table comes on screen.
class AppStyleTable final : public QWidget {
    Q_OBJECT

public:
    struct Colors {
        QColor accent;
        QColor edge;
        QColor secondary;
    };

    AppStyleTable(UserDefaults& defaults, Colors colors, QWidget* parent = nullptr);

    const AppStyleOverrides& picks() const { return m_picks; }
    const std::vector<AppStyleRow*>& rows() const { return m_rows; }
    QPushButton& resetButton() const { return *m_reset; }

    void reloadPicks();
    void choose(const std::optional<CleanupStyle>& choice, const QString& ruleID);
    void resetPicks();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addGroup(const QString& title, CleanupStyle style, bool literal);
    void showPicks();

    UserDefaults& m_defaults;
    Colors m_colors;
    AppStyleOverrides m_picks;
    std::vector<AppStyleRow*> m_rows;
    QPushButton* m_reset = nullptr;
};

} // namespace cantomelle
