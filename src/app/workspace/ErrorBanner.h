#pragma once

#include <QWidget>

class QLabel;

namespace cantomelle {

class LibraryStore;

// The store's error sentence in orange with a warning symbol, and Dismiss, which clears it.
// Hidden while the store holds no error.
class ErrorBanner final : public QWidget {
    Q_OBJECT

public:
    explicit ErrorBanner(LibraryStore& store, QWidget* parent = nullptr);

    void refresh();
    QString text() const;

private:
    LibraryStore& m_store;
    QLabel* m_text = nullptr;
};

} // namespace cantomelle
