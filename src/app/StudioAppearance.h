#pragma once

#include "platform/ColorSchemeSource.h"

#include <QObject>
#include <QPalette>

#include <memory>

namespace cantomelle {

// The application's look on the desktop's terms: the light palette while the desktop prefers
// light, the dark one otherwise (the program's own look when the desktop says nothing). A
// window opened over a window that keeps a palette of its own, such as the always-dark
// workspace, takes that window's palette, as a sheet looks like the window it belongs to.
class StudioAppearance final : public QObject {
    Q_OBJECT

public:
    // Installs the dark palette at once, then follows `source`; without one it stays dark.
    explicit StudioAppearance(std::unique_ptr<ColorSchemeSource> source, QObject* parent = nullptr);
    ~StudioAppearance() override;

    ColorScheme scheme() const { return m_scheme; }
    static QPalette palette(ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(ColorScheme scheme);

    std::unique_ptr<ColorSchemeSource> m_source;
    ColorScheme m_scheme = ColorScheme::noPreference;
};

} // namespace cantomelle
