#pragma once

#include "personalize/views/AppStyleChoice.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;

namespace cantomelle {

// One built-in rule in the per-application table: its name, the "Your pick" badge while the
// user chose another style for it, its own note, and the style picker.
class AppStyleRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 236;

    // `name` is what the row calls the rule's applications.
    AppStyleRow(const AppStyleRule& rule, const QString& name, bool showNote, const QColor& accent,
        const QColor& secondary,
        std::function<void(const AppStyleChoice&)> chose, QWidget* parent = nullptr);

    const AppStyleRule& rule() const { return m_rule; }
    // Shows the choice and the badge for these overrides.
    void showPicks(const AppStyleOverrides& picks);
    QComboBox& picker() const { return *m_picker; }
    bool badgeShown() const;

private:
    const AppStyleRule& m_rule;
    std::vector<AppStyleChoices::Option> m_options;
    QComboBox* m_picker = nullptr;
    QLabel* m_badge = nullptr;
    int m_shown = -1;
};

} // namespace cantomelle
