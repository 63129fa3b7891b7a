/*
 * Shows a check box with a caption and reports changes of the box through a callback. setLearning
 * goes the other way and puts a value into the box without a report, so the two directions cannot
 * feed each other.
 */
#include "personalize/views/CorrectionLearningControl.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cantomelle {

const QString& CorrectionLearningControl::explanation()
{
    // Built once, on the first call; the returned reference stays valid because the string is
    // static.
    static const QString text = QStringLiteral(
        "Fix a word after English dictation, then move the cursor outside it. Cantomelle saves each new word on this "
        "computer, shows \u201cWord saved,\u201d and after you send lists every word it saved. It reads only the text "
        "box it just typed into, for one minute. Password boxes, terminals and password apps are never read. Review "
        "or delete learned words below.");
    return text;
}

CorrectionLearningControl::CorrectionLearningControl(std::function<void(bool)> changed, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("correction-learning-control"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_toggle = new QCheckBox(switchTitle, this);
    m_toggle->setObjectName(QStringLiteral("correction-learning-toggle"));
    // toggled fires on changes made in code as well as by the user. The callback must not be
    // empty, since calling an empty std::function throws.
    connect(m_toggle, &QCheckBox::toggled, this, [changed = std::move(changed)](bool on) { changed(on); });
    layout->addWidget(m_toggle);
    QLabel* caption = plainLabel(explanation(), StudioFont::sized(StudioFont::caption), this);
    setTextColor(caption, studioSecondaryText());
    layout->addWidget(caption);
}

void CorrectionLearningControl::setLearning(bool on)
{
    // Without this, showing a stored value would call `changed` as if the user had switched it.
    // Only signals are blocked; the box still repaints.
    const QSignalBlocker quiet(m_toggle);
    m_toggle->setChecked(on);
}

} // namespace cantomelle
