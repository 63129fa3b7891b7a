#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace cantomelle {

// A setup page's heading: an optional eyebrow in the accent colour, the large title and an
// optional detail; absent lines take no room.
class GuidedSetupHeading final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    GuidedSetupHeading(const QString& title, const std::optional<QString>& detail, const std::optional<QString>& eyebrow,
        const GuidedSetupTheme& theme, QWidget* parent = nullptr);

    QString title() const;
    std::optional<QString> detail() const;
    std::optional<QString> eyebrow() const;
    // Moves the keyboard focus to the title, which a screen reader then reads: the page's
    // announcement.
    void announce();
    QLabel* titleLabel() const { return m_title; }

private:
    QLabel* m_eyebrow = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
};

} // namespace cantomelle
