#pragma once

#include "librarypages/LibraryDraft.h"
#include "librarypages/PersonalizeLibraryPage.h"
#include "runtime/NotificationCenter.h"
#include "store/LibraryStore.h"
#include "support/FakeHapticPerformer.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QString>

#include <memory>
#include <vector>

namespace cantomelle::test {

// A Dictionary or Snippets page over a real library store and user defaults in a temporary
// folder, with the drafts a workspace window would keep.
class LibraryPageTest : public ManualClockTest {
protected:
    void TearDown() override;

    QString libraryPath() const { return m_folder.file(QStringLiteral("Cantomelle/mac-library.json")); }
    // Written before the store opens.
    void writeLibrary(const std::vector<WordEntry>& words, const std::vector<Snippet>& snippets = {}) const;
    void writeLearned(const std::vector<WordEntry>& words) const;
    LibraryStore& store();
    LibraryData libraryOnDisk() const;

    PersonalizeLibraryPage& page(bool isWord);
    PersonalizeLibrary& library(bool isWord = true) { return page(isWord).library(); }
    // Leaves the page, as a section switch does; the drafts stay.
    void closePage();
    // Types into the page's two fields.
    void type(const QString& first, const QString& second);

    static WordEntry word(const QString& spoken, const QString& written);
    static Snippet snippet(const QString& phrase, const QString& text);
    static QStringList spokenForms(const std::vector<WordEntry>& words);
    static QStringList rowTitles(const std::vector<LibraryRow>& rows);

    NotificationCenter notifications;
    FakeSpellChecker checker;
    TemporaryUserDefaults defaults;
    FakeHapticPerformer haptics;
    int learningCancels = 0;
    // Made by the test as a window would; a test may let one go, as a closed window does.
    std::unique_ptr<LibraryDraft> dictionaryDraft = std::make_unique<LibraryDraft>();
    std::unique_ptr<LibraryDraft> snippetDraft = std::make_unique<LibraryDraft>();

private:
    // The confirmations are dialogs, which the offscreen platform cannot size.
    ExpectWarning m_noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    TemporaryFolder m_folder;
    std::unique_ptr<LibraryStore> m_store;
    std::unique_ptr<PersonalizeLibraryPage> m_page;
};

} // namespace cantomelle::test
