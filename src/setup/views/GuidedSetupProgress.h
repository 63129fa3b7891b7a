#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QVariantAnimation>
#include <QWidget>

#include <vector>

namespace cantomelle {

// The segmented progress bar: one capsule per section of the setup, each filled by its
// fraction. A change of the fractions slides the fills unless motion is reduced.
class GuidedSetupProgress final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 6;
    static constexpr int capsuleHeight = 4;

    explicit GuidedSetupProgress(const GuidedSetupTheme& theme, QWidget* parent = nullptr);

    void setSegments(const std::vector<double>& segments, bool reduceMotion);
    const std::vector<double>& segments() const { return m_segments; }
    // What a screen reader says of the bar: the mean fraction, cut to a whole percent.
    static int spokenPercent(const std::vector<double>& segments);
    // The width filled in a capsule `width` wide; the fraction is clamped to 0 to 1.
    static double fillWidth(double fraction, double width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuidedSetupTheme m_theme;
    std::vector<double> m_segments;
    std::vector<double> m_from;
    std::vector<double> m_shown;
    QVariantAnimation m_animation;
};

} // namespace cantomelle
