/*
 * Runs the two modal questions of the note page and turns each outcome into a plain value: a
 * chosen path or nothing, and a yes or no. The file filter is built from the desktop's MIME
 * database at each call.
 */
#include "notecapture/views/NoteCaptureDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStringList>

namespace cantomelle {

namespace {

// Every file pattern of the audio and video types the desktop knows.
QString audiovisualFilter()
{
    QStringList patterns;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        if (type.name().startsWith(QLatin1String("audio/")) || type.name().startsWith(QLatin1String("video/")))
            patterns.append(type.globPatterns());
    }
    // Several types can share a pattern, so each is kept once before they are joined with spaces
    // inside the parentheses, the form Qt reads as a filter, such as "Audio and video files (*.mp3
    // *.wav)".
    patterns.removeDuplicates();
    return QStringLiteral("Audio and video files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

std::optional<QString> chooseRecordingToImport(QWidget* parent)
{
    QFileDialog panel(parent, QStringLiteral("Import a recording"));
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    panel.setNameFilter(audiovisualFilter());
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().constFirst();
}

bool confirmTranscriptDiscard(QWidget* parent)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Discard this recorded transcript?"));
    box.setText(QStringLiteral("Discard this recorded transcript?"));
    box.setInformativeText(QStringLiteral("This removes its local recovery copy. Audio has not been saved."));
    QPushButton* discard = box.addButton(QStringLiteral("Discard transcript"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep transcript"), QMessageBox::RejectRole);
    // Enter and Escape both land on keeping, and closing the box counts as Escape, so only
    // pressing the discard button itself returns true.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == discard;
}

} // namespace cantomelle
