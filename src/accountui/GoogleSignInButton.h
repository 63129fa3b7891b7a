#pragma once

#include "accountui/GoogleButtonTheme.h"

#include <QAbstractButton>

namespace cantomelle {

// "Continue with Google": the logo and the label centred on the look's fill in a rounded
// rectangle with a one-pixel border, tinted while pressed and faded while disabled. The look
// follows the palette's appearance.
class GoogleSignInButton final : public QAbstractButton {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Continue with Google");
    static constexpr int height = 48;
    static constexpr int logoSize = 20;
    static constexpr int spacing = 12;
    static constexpr int padding = 16;
    static constexpr int fontSize = 19;
    static constexpr qreal smallestScale = 0.7;
    static constexpr qreal cornerRadius = 6.5;

    explicit GoogleSignInButton(QWidget* parent = nullptr);

    GoogleButtonTheme::Look look() const;
    // The label's font size at the current width: shrunk to fit, down to 70 %.
    qreal labelSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont(qreal size) const;
};

} // namespace cantomelle
