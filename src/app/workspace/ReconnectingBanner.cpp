/*
 * Lays out one row from a symbol, the fixed sentence and a button, and forwards the button's
 * clicks to the callback it was given.
 */
#include "app/workspace/ReconnectingBanner.h"

#include "app/workspace/AccountBannerRow.h"

#include <QPushButton>

namespace cantomelle {

ReconnectingBanner::ReconnectingBanner(std::function<void()> retry, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("account.reconnect"));
    auto* tryNow = new QPushButton(QStringLiteral("Try now"));
    tryNow->setObjectName(QStringLiteral("account.reconnect.try"));
    connect(tryNow, &QPushButton::clicked, this, [retry = std::move(retry)] {
        // Calling an empty std::function throws, so without a callback a click does nothing.
        if (retry)
            retry();
    });
    layOutAccountBanner(*this, QStringLiteral("wifi.exclamationmark"), sentence, tryNow);
}

} // namespace cantomelle
