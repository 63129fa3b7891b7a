#pragma once

#include <QWidget>

class QVBoxLayout;

namespace cantomelle {

// One section of the account card: its header text above its content, no footer.
class AccountSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    AccountSection(const QString& header, QWidget* parent = nullptr);

    QString header() const;
    // Appends below the earlier content; the section takes it over.
    void add(QWidget* content);
    QVBoxLayout& content() const { return *m_content; }

private:
    QVBoxLayout* m_content = nullptr;
    QString m_header;
};

} // namespace cantomelle
