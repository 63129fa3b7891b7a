#pragma once

#include <QWidget>

#include <functional>

namespace cantomelle {

// The account's sign-in ended: the sentence and "Sign in again", which runs `open`.
class SignInAgainBanner final : public QWidget {
    Q_OBJECT

public:
    static inline const QString sentence
        = QStringLiteral("Your Cantomelle sign-in ended. Claude cleanup is off until you sign in again.");

    SignInAgainBanner(std::function<void()> open, QWidget* parent = nullptr);
};

} // namespace cantomelle
