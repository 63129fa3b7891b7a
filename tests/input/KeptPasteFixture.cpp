#include "KeptPasteFixture.h"

#include "runtime/AtomicFile.h"

#include <QFile>

namespace cantomelle::test {

KeptPasteFixture::KeptPasteFixture()
{
    clipboard.copyFromOtherApp(QStringLiteral("A"));
    clipboardRestore.setCurrentCapture(dictation);
    keyboard.onPost = [this](PasteKeys) { pasteIntoField(); };
}

void KeptPasteFixture::SetUp()
{
    InsertionFixture::SetUp();
    if (keptFile.isEmpty())
        keptFile = folder.file(QStringLiteral("runtime/Cantomelle/kept-clipboard.json"));
    clipboardRestore.keepOnDisk(std::make_unique<KeptClipboardFile>(keptFile));
}

std::vector<ClipboardItem> KeptPasteFixture::userClipboard()
{
    return { { { QStringLiteral("text/plain"), QByteArrayLiteral("A") } } };
}

std::optional<KeptClipboard> KeptPasteFixture::onDisk() const
{
    const auto bytes = readFileBounded(keptFile, KeptClipboardFile::maximumFileBytes);
    return bytes.ok() ? KeptClipboardFile::decode(*bytes) : std::nullopt;
}

bool KeptPasteFixture::fileExists() const
{
    return QFile::exists(keptFile);
}

void KeptPasteFixture::pasteIntoField()
{
    const AccessibilityRead selection = field->attribute(AccessibilityAttribute::selectedTextRange);
    field->replaceText(*selection.as<AccessibilityRange>(), clipboard.plainText());
}

InsertionOutcome KeptPasteFixture::insert(const QString& text)
{
    const auto target = test::waitFor(capture.captureInsertionTarget(dictation, true, {}));
    EXPECT_TRUE(target);
    if (!target)
        return InsertionOutcome::notAttempted;
    std::optional<InsertionResult> result;
    auto task = awaitInto(insertion.insertTextIntoTarget(text, *target, {}), result);
    for (int i = 0; i < 400 && !result; ++i)
        clock.advance(Seconds(0.025));
    EXPECT_TRUE(result);
    runUntilIdle();
    return result ? result->outcome : InsertionOutcome::notAttempted;
}

} // namespace cantomelle::test
