#pragma once

#include "runtime/TaskHandle.h"
#include "setup/PlacesDemo.h"
#include "setup/views/GuidedSetupTheme.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

namespace cantomelle {

// The looping example of dictation in the chosen places: the spoken words appear one by one
// under "Listening…", then the written text, above an imitation of the recording strip.
// Redrawn 30 times a second on the clock while shown; one still frame with reduced motion.
class GuidedPlacesDemo final : public QWidget {
    Q_OBJECT

public:
    static constexpr double maximumWidth = 520;

    GuidedPlacesDemo(std::vector<SetupPlace> places, double cycle, bool reduceMotion, const GuidedSetupTheme& theme,
        QWidget* parent = nullptr);
    ~GuidedPlacesDemo() override;

    // The frame the next paint draws.
    PlacesDemoFrame currentFrame() const;
    bool isAnimating() const { return m_ticking.isActive() && !m_ticking.isCancelled(); }
    int framesDrawn() const { return m_framesDrawn; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static QCoro::Task<void> tick(QPointer<GuidedPlacesDemo> demo, CancelToken token);
    void paintCard(QPainter& painter, const PlacesDemoFrame& frame);

    std::vector<SetupPlace> m_places;
    double m_cycle;
    bool m_reduceMotion;
    GuidedSetupTheme m_theme;
    std::optional<double> m_start;
    // Drawn once: every frame shows them.
    std::map<SetupPlace, QPixmap> m_placeSymbols;
    QPixmap m_listeningMark;
    QPixmap m_doneMark;
    TaskHandle<> m_ticking;
    int m_framesDrawn = 0;
};

} // namespace cantomelle
