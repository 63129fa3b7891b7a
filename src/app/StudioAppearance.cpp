/*
 * Sets the application palette from the desktop's colour scheme and adjusts single windows when
 * they are polished. The source's changed signal runs apply(), which swaps the application
 * palette; eventFilter(), installed on the application, gives a window without a palette of its
 * own the one its owner window keeps.
 */
#include "app/StudioAppearance.h"

#include "app/AppLog.h"
#include "ui/StudioColors.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace cantomelle {

StudioAppearance::StudioAppearance(std::unique_ptr<ColorSchemeSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
    QApplication::setPalette(palette(m_scheme));
    qApp->installEventFilter(this);
    if (!m_source)
        return;
    connect(m_source.get(), &ColorSchemeSource::changed, this, &StudioAppearance::apply);
    // Started after the connection, so that a scheme reported at once is not missed.
    m_source->start();
}

StudioAppearance::~StudioAppearance()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QPalette StudioAppearance::palette(ColorScheme scheme)
{
    return scheme == ColorScheme::light ? studioLightPalette() : studioDarkPalette();
}

void StudioAppearance::apply(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    qCInfo(lcApp()).noquote() << QStringLiteral("Colour scheme %1")
                                     .arg(scheme == ColorScheme::light     ? QStringLiteral("light")
                                             : scheme == ColorScheme::dark ? QStringLiteral("dark")
                                                                           : QStringLiteral("no preference"));
    QApplication::setPalette(palette(scheme));
}

bool StudioAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // Polish comes before a widget is first shown, when its parent is normally settled, so the
    // window appears in the right colours.
    if (event->type() != QEvent::Polish || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->testAttribute(Qt::WA_SetPalette) || !widget->parentWidget())
        return false;
    const QWidget* owner = widget->parentWidget()->window();
    // setPalette() also marks this window as having its own palette, so a window opened over it
    // takes the same one.
    if (owner->testAttribute(Qt::WA_SetPalette))
        widget->setPalette(owner->palette());
    return false;
}

} // namespace cantomelle
