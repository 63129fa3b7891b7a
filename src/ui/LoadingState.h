#pragma once

#include <QString>
#include <QWidget>

namespace cantomelle {

// What stands where a count or a list will be while what it shows is still being read.
class LoadingState final : public QWidget {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Loading…");

    explicit LoadingState(QWidget* parent = nullptr);
};

} // namespace cantomelle
