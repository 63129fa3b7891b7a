#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;

namespace cantomelle {

class LibraryStore;

// The Dictionary page's import of Wispr Flow's words and snippets, shown only while Wispr
// Flow's database is at `databasePath`; what the import did is said in its caption.
class WisprWordsImport final : public QWidget {
    Q_OBJECT

public:
    static inline const QString failedNote = QStringLiteral("Wispr Flow\u2019s words could not be read. Nothing was changed.");

    WisprWordsImport(LibraryStore& store, QString databasePath, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();
    void startImport();
    static QCoro::Task<void> runImport(QPointer<WisprWordsImport> self, LibraryStore& store, QString path);

    LibraryStore& m_store;
    const QString m_databasePath;
    bool m_importing = false;
    std::optional<QString> m_note;
    QPushButton* m_button = nullptr;
    QLabel* m_caption = nullptr;
};

} // namespace cantomelle
