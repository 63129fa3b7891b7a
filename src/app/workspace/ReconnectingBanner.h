#pragma once

#include <QWidget>

#include <functional>

namespace cantomelle {

// The server cannot be reached: the sentence and "Try now", which runs `retry`.
class ReconnectingBanner final : public QWidget {
    Q_OBJECT

public:
    static inline const QString sentence = QStringLiteral(
        "Cantomelle can’t reach its server right now. Claude cleanup is paused; dictation keeps working. It will try "
        "again.");

    ReconnectingBanner(std::function<void()> retry, QWidget* parent = nullptr);
};

} // namespace cantomelle
