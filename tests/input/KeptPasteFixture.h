#pragma once

#include "InsertionFixture.h"

#include "input/insertion/KeptClipboardFile.h"

namespace cantomelle::test {

// A paste into the editor's field while the user's clipboard holds "A", the destination pasting
// what the clipboard holds, and the saved clipboard kept in `keptFile`.
class KeptPasteFixture : public InsertionFixture {
protected:
    KeptPasteFixture();
    void SetUp() override;

    // The clipboard "A" as a snapshot keeps it.
    static std::vector<ClipboardItem> userClipboard();
    // What the file holds now, read as the next launch reads it; nothing when there is none.
    std::optional<KeptClipboard> onDisk() const;
    bool fileExists() const;
    void pasteIntoField();
    // Captures the field and inserts `text`, moving the manual clock until it ends.
    InsertionOutcome insert(const QString& text);

    TemporaryFolder folder;
    // Where the saved clipboard goes, when set before SetUp; else into `folder`.
    QString keptFile;
    QUuid dictation = QUuid::createUuid();
};

} // namespace cantomelle::test
