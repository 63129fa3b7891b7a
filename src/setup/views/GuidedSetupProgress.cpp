/*
 * Shows progress as a row of equal capsules whose fills slide to new fractions. setSegments()
 * stores the target in m_segments and the starting point in m_from; the animation writes the blend
 * of the two into m_shown, the one list that paintEvent() reads. While a slide runs the three
 * lists have the same length, so one index serves them all.
 */
#include "setup/views/GuidedSetupProgress.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace cantomelle {

GuidedSetupProgress::GuidedSetupProgress(const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("macSetup.progress"));
    setAccessibleName(QStringLiteral("Setup progress"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A spring of response 0.5 s that barely overshoots.
    m_animation.setDuration(500);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        for (std::size_t i = 0; i < m_shown.size(); ++i)
            m_shown[i] = m_from[i] + (m_segments[i] - m_from[i]) * t;
        update();
    });
    // Both lists are still empty, so this call sets only the spoken description, 0 percent.
    setSegments({}, true);
}

int GuidedSetupProgress::spokenPercent(const std::vector<double>& segments)
{
    if (segments.empty())
        return 0;
    const double mean = std::accumulate(segments.begin(), segments.end(), 0.0) / double(segments.size());
    // Cut, not rounded: fractions 1, 1 and 0 have a mean of 0.667 and are spoken as 66.
    return int(std::trunc(mean * 100));
}

double GuidedSetupProgress::fillWidth(double fraction, double width)
{
    return width * std::clamp(fraction, 0.0, 1.0);
}

void GuidedSetupProgress::setSegments(const std::vector<double>& segments, bool reduceMotion)
{
    setAccessibleDescription(QStringLiteral("%1 percent").arg(spokenPercent(segments)));
    // Equal targets leave a running slide alone instead of starting it again.
    if (segments == m_segments && m_shown.size() == segments.size())
        return;
    // Without the stop, start() below would do nothing on a running animation, and a slide under
    // way would overwrite fractions set without motion.
    m_animation.stop();
    // A new slide starts from what is shown at this moment, even halfway; when the number of
    // sections changes, the fills start at 0.
    m_from = m_shown.size() == segments.size() ? m_shown : std::vector<double>(segments.size(), 0.0);
    m_segments = segments;
    if (reduceMotion || m_from.empty()) {
        m_shown = m_segments;
        update();
        return;
    }
    m_shown = m_from;
    m_animation.start();
}

QSize GuidedSetupProgress::sizeHint() const
{
    return { 200, capsuleHeight };
}

void GuidedSetupProgress::paintEvent(QPaintEvent*)
{
    if (m_shown.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double count = double(m_shown.size());
    // The gaps come off first: 4 capsules in 218 px get (218 - 18) / 4 = 50 px each and start at
    // 0, 56, 112 and 168.
    const double width = (double(this->width()) - spacing * (count - 1)) / count;
    const double top = (height() - capsuleHeight) / 2.0;
    const double radius = capsuleHeight / 2.0;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const QRectF track(double(i) * (width + spacing), top, width, capsuleHeight);
        QPainterPath trackShape;
        trackShape.addRoundedRect(track, radius, radius);
        painter.fillPath(trackShape, m_theme.border);
        const double filled = fillWidth(m_shown[i], width);
        if (filled <= 0)
            continue;
        QPainterPath fillShape;
        fillShape.addRoundedRect(QRectF(track.left(), top, filled, capsuleHeight), radius, radius);
        painter.fillPath(fillShape, m_theme.accent);
    }
}

} // namespace cantomelle
