#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace cantomelle {

// A search field on a rounded fill: the magnifying glass, the field and, while it holds
// text, a button that clears it. Its text is the page's query, set from outside.
class HistorySearchCapsule final : public QWidget {
    Q_OBJECT

public:
    static inline const QString clearLabel = QStringLiteral("Clear search");

    HistorySearchCapsule(const QString& placeholder, const QColor& fill, QWidget* parent = nullptr);

    void setQuery(const QString& query);
    QLineEdit& field() const { return *m_field; }
    QToolButton& clearButton() const { return *m_clear; }

Q_SIGNALS:
    void queryEdited(const QString& query);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
};

} // namespace cantomelle
