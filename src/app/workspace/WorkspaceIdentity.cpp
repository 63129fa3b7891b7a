/*
 * Lays the mark and the wordmark out in a row and plays the wordmark's entrance at each show the
 * program causes. The entrance is a graphics effect on the label, started by showEvent() with the
 * duration and motion choice kept from construction.
 */
#include "app/workspace/WorkspaceIdentity.h"

#include "app/TrayIcons.h"
#include "app/workspace/IdentityEntrance.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>

namespace cantomelle {

namespace {

constexpr int markSize = 32;
constexpr QSize wordmarkSize { 104, 23 };

} // namespace

WorkspaceIdentity::WorkspaceIdentity(double motionDuration, bool reduceMotion, QWidget* parent)
    : QWidget(parent), m_duration(motionDuration), m_reduceMotion(reduceMotion)
{
    setObjectName(QStringLiteral("workspace-identity"));
    setAccessibleName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(7);

    auto* mark = new QLabel(this);
    mark->setPixmap(TrayIcons::brandMark(markSize, studioAccent(), devicePixelRatioF()));
    mark->setFixedSize(markSize, markSize);
    row->addWidget(mark, 0, Qt::AlignVCenter);

    auto* wordmark = new QLabel(name, this);
    wordmark->setObjectName(QStringLiteral("wordmark"));
    wordmark->setTextFormat(Qt::PlainText);
    wordmark->setFont(StudioFont::sized(15, QFont::DemiBold));
    wordmark->setFixedSize(wordmarkSize);
    m_entrance = new IdentityEntrance(wordmark);
    // The label takes ownership of the effect. Setting another effect on it would delete this one
    // and leave m_entrance dangling.
    wordmark->setGraphicsEffect(m_entrance);
    row->addWidget(wordmark, 0, Qt::AlignVCenter);
}

void WorkspaceIdentity::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and do not replay the entrance.
    if (!event->spontaneous())
        m_entrance->reveal(m_duration, m_reduceMotion);
}

} // namespace cantomelle
