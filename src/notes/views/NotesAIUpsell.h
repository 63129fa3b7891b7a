#pragma once

#include <QWidget>

namespace cantomelle {

// A card with a titled message and one button; the notes views' sign-in invitation.
class NotesAIUpsell final : public QWidget {
    Q_OBJECT

public:
    NotesAIUpsell(const QString& title, const QString& message, const QString& button, QWidget* parent = nullptr);

Q_SIGNALS:
    void triggered();
};

} // namespace cantomelle
