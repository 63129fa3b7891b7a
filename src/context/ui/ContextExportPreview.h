#pragma once

#include "context/ContextExport.h"
#include "runtime/TaskHandle.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace cantomelle {

class ContextSheet;
class SegmentedPicker;
class SaveLocationChooser;

// The preview of a checked export, as Markdown or JSON, and its save through the save panel.
// It holds the snapshot it was given and never reads the document again, so what it saves is
// what was checked when it opened. Window-modal over its parent; deletes itself when closed.
class ContextExportPreview final : public QDialog {
    Q_OBJECT

public:
    ContextExportPreview(ContextExport snapshot, SaveLocationChooser& chooser, QWidget* parent = nullptr);

    bool json() const { return m_json; }
    // The text the file will hold in the chosen format.
    QString previewText() const;
    // The summary, the preview and the result line as shown.
    QString summaryText() const;
    std::optional<QString> message() const { return m_message; }
    ContextSheet& sheet() const { return *m_sheet; }

    void setJson(bool json);
    // Opens the save panel with the chosen format's bytes; writes them where the person says.
    void save();

Q_SIGNALS:
    // After every save's result line.
    void saveFinished();

private:
    void setMessage(std::optional<QString> message);
    void showPreview();
    void written(const QString& path, bool ok);

    ContextExport m_export;
    SaveLocationChooser& m_chooser;
    bool m_json = false;
    std::optional<QString> m_message;
    QLabel* m_summary;
    SegmentedPicker* m_format;
    QPlainTextEdit* m_preview;
    QLabel* m_messageLabel;
    ContextSheet* m_sheet;
    TaskHandle<> m_writing;
};

} // namespace cantomelle
