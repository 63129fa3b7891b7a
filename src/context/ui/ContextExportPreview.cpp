/*
 * Shows a finished export snapshot as Markdown or JSON and writes the chosen format to a file. A
 * format switch goes through setJson, which updates the picker, clears the result line and renders
 * the text again. A save renders the bytes first, then asks for a path, writes in the background
 * and comes back to written, which sets the result line and emits saveFinished. The panel and the
 * write both finish later, when the dialog may be gone, so their callbacks hold a QPointer to it.
 */
#include "context/ui/ContextExportPreview.h"

#include "context/ui/ContextSheet.h"
#include "runtime/AtomicFile.h"
#include "runtime/Background.h"
#include "runtime/JsonWriter.h"
#include "ui/OutlinedBox.h"
#include "ui/PlainLabel.h"
#include "ui/PrimaryButton.h"
#include "ui/SaveLocationChooser.h"
#include "ui/SegmentedPicker.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int contentPadding = 24;
constexpr int contentSpacing = 16;
constexpr QSize minimumSheet(560, 500);
constexpr QSize idealSheet(680, 640);

// Turns a failed encoding, thrown as a std::exception, into an empty optional, so that callers can
// tell it from real bytes without a handler of their own.
std::optional<QByteArray> jsonBytes(const ContextExport& snapshot)
{
    try {
        return snapshot.jsonData();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A count of 1 gives "1 reviewed statement"; other counts, 0 included, take the plural.
QString summary(std::size_t count)
{
    return QStringLiteral("This export includes %1 reviewed %2. It includes their source references, without adding "
                          "the original source records to the file.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("statement") : QStringLiteral("statements"));
}

// The parameters are taken by value because the coroutine suspends: its frame must own them until
// the background write ends. The path is copied into the write rather than moved, as it is needed
// again for the result.
QCoro::Task<void> writeExport(QPointer<ContextExportPreview> preview, QString path, QByteArray bytes,
    std::function<void(const QString&, bool)> done)
{
    auto write = [path, bytes = std::move(bytes)] { return writeFileAtomically(path, bytes).ok(); };
    const bool ok = co_await runInBackground(std::move(write));
    // The dialog can be closed during the write. The result is then dropped, because `done`
    // reaches into the dialog without a check of its own.
    if (preview)
        done(path, ok);
}

} // namespace

ContextExportPreview::ContextExportPreview(ContextExport snapshot, SaveLocationChooser& chooser, QWidget* parent)
    : QDialog(parent), m_export(std::move(snapshot)), m_chooser(chooser)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Review your export"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    column->setSpacing(contentSpacing);
    m_summary = plainLabel(summary(m_export.entries.size()), StudioFont::sized(StudioFont::callout), content);
    column->addWidget(m_summary);
    m_format = new SegmentedPicker({ QStringLiteral("Markdown"), QStringLiteral("JSON") }, content);
    m_format->setAccessibleName(QStringLiteral("Format"));
    m_format->select(0);
    // The index follows the order of the labels given to the picker, so JSON has to stay second
    // here and in setJson.
    m_format->onPick = [this](int index) { setJson(index == 1); };
    column->addWidget(m_format, 0, Qt::AlignLeft);

    auto* box = new OutlinedBox(8, QPalette::PlaceholderText, 0.30, content);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_preview = new QPlainTextEdit(box);
    m_preview->setObjectName(QStringLiteral("context.exportPreview"));
    m_preview->setReadOnly(true);
    m_preview->setFrameShape(QFrame::NoFrame);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->document()->setDocumentMargin(12);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(StudioFont::headline);
    m_preview->setFont(mono);
    boxLayout->addWidget(m_preview);
    column->addWidget(box, 1);

    QLabel* note = plainLabel(QStringLiteral("This snapshot was checked when you opened it. Revoking or resetting later "
                                             "cannot erase exported copies."),
        StudioFont::sized(StudioFont::caption), content);
    setTextColor(note, studioSecondaryText());
    column->addWidget(note);
    m_messageLabel = plainLabel(QString(), StudioFont::sized(StudioFont::callout), content);
    m_messageLabel->setObjectName(QStringLiteral("context.exportMessage"));
    m_messageLabel->hide();
    column->addWidget(m_messageLabel);

    // Without autoDefault, pressing Enter in the dialog does not trigger Done and close the
    // preview.
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setAutoDefault(false);
    auto* saveButton = new PrimaryButton(QStringLiteral("Save file\u2026"), false);
    saveButton->setObjectName(QStringLiteral("context.saveExport"));
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &ContextExportPreview::save);

    m_sheet = new ContextSheet(QStringLiteral("Review your export"), done, saveButton, content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sheet);
    setMinimumSize(minimumSheet);
    resize(idealSheet);
    showPreview();
}

QString ContextExportPreview::previewText() const
{
    // The text is rendered from the snapshot on each call. If the JSON cannot be encoded the
    // preview is empty, and it is save that tells the person about the failure.
    if (!m_json)
        return m_export.markdown();
    const std::optional<QByteArray> bytes = jsonBytes(m_export);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

QString ContextExportPreview::summaryText() const
{
    return m_summary->text();
}

void ContextExportPreview::setJson(bool json)
{
    if (json == m_json)
        return;
    // The new value is stored before the picker is changed, so if the selection comes back through
    // onPick with the same format, the check above ends it there.
    m_json = json;
    m_format->select(json ? 1 : 0);
    // The old result line spoke of a save in the other format, so it goes away with the switch.
    setMessage(std::nullopt);
    showPreview();
}

void ContextExportPreview::showPreview()
{
    m_preview->setPlainText(previewText());
}

void ContextExportPreview::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    m_messageLabel->setText(m_message.value_or(QString()));
    // Without a message the label is hidden and not just emptied, so it takes no room in the
    // column.
    m_messageLabel->setVisible(m_message.has_value());
}

void ContextExportPreview::save()
{
    // The bytes are fixed before the panel opens, so a format switched while it is open does not
    // change what is written. If encoding fails, the panel is not opened and the save ends here
    // with a message and saveFinished.
    std::optional<QByteArray> bytes = m_json ? jsonBytes(m_export) : std::optional(m_export.markdown().toUtf8());
    if (!bytes) {
        setMessage(QStringLiteral("Couldn\u2019t prepare the file. Close this preview and try again."));
        Q_EMIT saveFinished();
        return;
    }
    const QString name = m_json ? QStringLiteral("Personal Context.json") : QStringLiteral("Personal Context.md");
    const QString filter = m_json ? QStringLiteral("JSON files (*.json)") : QStringLiteral("Markdown files (*.md)");
    const QPointer<ContextExportPreview> alive(this);
    m_chooser.chooseSaveLocation(this, name, filter, [alive, bytes = std::move(*bytes)](std::optional<QString> path) {
        // A cancelled panel gives no path. The save then ends quietly: an earlier result line
        // stays and saveFinished is not emitted.
        if (!alive || !path)
            return;
        alive->m_writing = spawn([alive, path = *path, bytes]() {
            // `alive` can be used unchecked in this callback because writeExport calls it only
            // while the dialog still exists.
            return writeExport(alive, path, bytes, [alive](const QString& written, bool ok) {
                alive->written(written, ok);
            });
        });
    });
}

void ContextExportPreview::written(const QString& path, bool ok)
{
    if (!ok)
        setMessage(QStringLiteral("The file was not saved. Try again or copy the preview text."));
    else if (QFileInfo(path).suffix().toLower() == QLatin1String("json"))
        setMessage(QStringLiteral("JSON file saved."));
    else
        setMessage(QStringLiteral("Markdown file saved."));
    Q_EMIT saveFinished();
}

} // namespace cantomelle
