/*
 * Builds a one-row account notice whose button runs the callback it was given, and leaves the
 * arrangement of symbol, sentence and button to layOutAccountBanner().
 */
#include "app/workspace/SignInAgainBanner.h"

#include "app/workspace/AccountBannerRow.h"
#include "ui/PrimaryButton.h"

namespace cantomelle {

SignInAgainBanner::SignInAgainBanner(std::function<void()> open, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("account.signInAgain"));
    auto* signIn = new PrimaryButton(QStringLiteral("Sign in again"), false);
    signIn->setObjectName(QStringLiteral("account.signInAgain.open"));
    connect(signIn, &QPushButton::clicked, this, [open = std::move(open)] {
        // Calling an empty std::function throws, so a banner built without a callback ignores the
        // click.
        if (open)
            open();
    });
    layOutAccountBanner(*this, QStringLiteral("person.crop.circle.badge.exclamationmark"), sentence, signIn);
}

} // namespace cantomelle
