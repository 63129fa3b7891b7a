#pragma once

#include "personalize/AppStyleOverrides.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace cantomelle {

class AppStyleRow;
class UserDefaults;

// "Style for each app": the built-in rules in their five groups with a style picker, each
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

    // The applications of this desktop that carry an application rule's identifiers; a rule
    // with none is left out of the table (its stored pick stays). Without it every rule shows
    // by its own name.
    using AppNames = std::function<QStringList(const QStringList& bundleIDs)>;

    AppStyleTable(UserDefaults& defaults, Colors colors, AppNames appNames = {}, QWidget* parent = nullptr);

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
    AppNames m_appNames;
    AppStyleOverrides m_picks;
    std::vector<AppStyleRow*> m_rows;
    QPushButton* m_reset = nullptr;
};

} // namespace cantomelle
