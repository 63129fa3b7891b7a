#pragma once

#include <QDialog>

#include <functional>

namespace cantomelle {

// A sheet over the guide: its title and "Done" above a divider, then the screen of another
// part; an empty factory leaves the space empty until that screen exists.
class SetupSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize size { 640, 600 };

    SetupSheet(const QString& title, const std::function<QWidget*(QWidget* parent)>& content, QWidget* parent);
};

} // namespace cantomelle
