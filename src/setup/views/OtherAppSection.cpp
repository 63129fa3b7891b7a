/*
 * Builds the section that offers the phone app: a pitch, the code, a link to copy and a button
 * that marks the app as handled. Without an account service the constructor stops after one
 * sentence. Otherwise it ends in refresh(), which sets the two buttons from m_copied and the
 * stored flag and runs again after a click or a change of that flag.
 */
#include "setup/views/OtherAppSection.h"

#include "platform/Clipboard.h"
#include "runtime/UserDefaults.h"
#include "setup/SetupModel.h"
#include "setup/views/OtherAppQRCode.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

OtherAppSection::OtherAppSection(UserDefaults& defaults, Clipboard& clipboard, bool accountConfigured, QWidget* parent)
    : QWidget(parent), m_defaults(defaults), m_clipboard(clipboard)
{
    setObjectName(QStringLiteral("otherApp.section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* header = plainLabel(
        QStringLiteral("Get Cantomelle for iPhone"), StudioFont::sized(StudioFont::headline, QFont::DemiBold), this);
    setTextColor(header, studioSecondaryText());
    column->addWidget(header);
    if (!accountConfigured) {
        QLabel* needs
            = plainLabel(QStringLiteral("Needs a Cantomelle account"), StudioFont::sized(StudioFont::callout), this);
        needs->setObjectName(QStringLiteral("otherApp.pitch"));
        setTextColor(needs, studioSecondaryText());
        column->addWidget(needs);
        // The early return leaves m_copy and m_have null. refresh() uses both unchecked, so
        // nothing that calls it is connected on this path.
        return;
    }
    QLabel* pitch = plainLabel(QStringLiteral("Your Cantomelle account works on both apps at no extra cost. Sign in with "
                                              "the same account and your dictionary, snippets, style and history are "
                                              "already there."),
        StudioFont::sized(StudioFont::callout), this);
    pitch->setObjectName(QStringLiteral("otherApp.pitch"));
    setTextColor(pitch, studioSecondaryText());
    column->addWidget(pitch);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(new OtherAppQRCode(otherAppAddress(), codeSize, this), 0, Qt::AlignVCenter);
    auto* actions = new QVBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(plainLabel(
        QStringLiteral("Point your iPhone camera at the code to open the App Store."), StudioFont::sized(13), this));
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("otherApp.copy"));
    connect(m_copy, &QPushButton::clicked, this, [this] {
        m_clipboard.clearContents();
        m_clipboard.setText(otherAppAddress().toString());
        // This is not set back, so the button reads Copied for as long as the widget lives.
        m_copied = true;
        refresh();
    });
    actions->addWidget(m_copy, 0, Qt::AlignLeft);
    m_have = new QPushButton(QStringLiteral("I have it on my iPhone"), this);
    m_have->setObjectName(QStringLiteral("otherApp.have"));
    connect(m_have, &QPushButton::clicked, this, [this] {
        m_defaults.setBoolean(SetupModel::otherAppHandledKey, true);
        // Refreshing here hides the button at once, without relying on the signal connected below.
        refresh();
    });
    actions->addWidget(m_have, 0, Qt::AlignLeft);
    row->addLayout(actions, 1);
    column->addLayout(row);
    // The setup guide writes the same flag, so the button must also go when the change comes from
    // there; other keys are ignored.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SetupModel::otherAppHandledKey)
            refresh();
    });
    refresh();
}

void OtherAppSection::refresh()
{
    m_copy->setText(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy the iPhone link"));
    // A flag that was never stored counts as false, so the button shows.
    m_have->setVisible(!m_defaults.boolean(SetupModel::otherAppHandledKey).valueOr(false));
}

} // namespace cantomelle
