/*
 * Sets up library files in a temporary folder, opens a real store over them and shows one
 * Personalize page on that store. A test writes its files first, because the store is opened when
 * page() or the test first asks for it, and is then kept until teardown. Checks read the page's
 * widgets, or decode the library file again from disk.
 */
#include "LibraryPageFixture.h"

#include "runtime/JsonWriter.h"
#include "store/LearnedVocabulary.h"
#include "store/LibraryFiles.h"
#include "store/PrivateStorage.h"

#include "librarypages/LibraryEditorColumn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace cantomelle::test {

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The folder may not exist yet, and QFile doesn't create it. A failed ASSERT leaves only this
    // function, so the calling test carries on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

void LibraryPageTest::TearDown()
{
    // The page goes first because it uses the store. Writes still under way are waited for before
    // the store and its folder are removed.
    m_page.reset();
    if (m_store)
        test::waitFor(m_store->writesFinished());
    ManualClockTest::TearDown();
    m_store.reset();
}

void LibraryPageTest::writeLibrary(const std::vector<WordEntry>& words, const std::vector<Snippet>& snippets) const
{
    LibraryData library;
    library.words = words;
    library.snippets = snippets;
    writeFile(libraryPath(), JsonWriter::write(library.toJson(PrivateStorage::on)).value());
}

void LibraryPageTest::writeLearned(const std::vector<WordEntry>& words) const
{
    writeFile(LibraryFiles(libraryPath()).learnedSpellings(),
        JsonWriter::write(LearnedVocabulary { 1, words }.toJson()).value());
}

LibraryStore& LibraryPageTest::store()
{
    if (!m_store) {
        m_store = std::make_unique<LibraryStore>(libraryPath(), notifications, checker, *defaults);
        // Waits out writes begun while opening, so a test starts from a settled file.
        test::waitFor(m_store->writesFinished());
    }
    return *m_store;
}

LibraryData LibraryPageTest::libraryOnDisk() const
{
    QFile file(libraryPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return LibraryStore::decodeLibrary(file.readAll());
}

PersonalizeLibraryPage& LibraryPageTest::page(bool isWord)
{
    if (!m_page || m_page->library().isWord() != isWord) {
        // The old page is destroyed before the new one is built, so two pages are not alive on the
        // same store at once.
        m_page.reset();
        PersonalizeLibrary::Services services { store(), *defaults, haptics, [this] { ++learningCancels; } };
        m_page = std::make_unique<PersonalizeLibraryPage>(
            std::move(services), isWord, isWord ? *dictionaryDraft : *snippetDraft);
        m_page->resize(1100, 800);
        m_page->show();
        runUntilIdle();
    }
    return *m_page;
}

void LibraryPageTest::closePage()
{
    m_page.reset();
}

void LibraryPageTest::type(const QString& first, const QString& second)
{
    LibraryEditorColumn& editor = m_page->editor();
    editor.firstField().setText(first);
    // setText() doesn't emit textEdited, which Qt keeps for a person's typing, so it's sent by
    // hand. setPlainText() below emits textChanged itself.
    Q_EMIT editor.firstField().textEdited(first);
    if (QLineEdit* line = editor.secondLine()) {
        line->setText(second);
        Q_EMIT line->textEdited(second);
    } else {
        editor.expansion()->setPlainText(second);
    }
}

WordEntry LibraryPageTest::word(const QString& spoken, const QString& written)
{
    return WordEntry { QUuid::createUuid(), spoken, written };
}

Snippet LibraryPageTest::snippet(const QString& phrase, const QString& text)
{
    return Snippet { QUuid::createUuid(), phrase, text };
}

QStringList LibraryPageTest::spokenForms(const std::vector<WordEntry>& words)
{
    QStringList forms;
    for (const WordEntry& entry : words)
        forms << entry.spoken;
    return forms;
}

QStringList LibraryPageTest::rowTitles(const std::vector<LibraryRow>& rows)
{
    QStringList titles;
    for (const LibraryRow& row : rows)
        titles << row.first;
    return titles;
}

} // namespace cantomelle::test
