#pragma once

#include "../store/LibraryStoreFixture.h"
#include "context/LibraryContextHistory.h"

#include <memory>

namespace cantomelle::test {

// A library whose history holds two dictations, newest first, read as the personal context's
// history over the real store and archive.
class ContextLibraryTest : public LibraryStoreTest {
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        newer = dictation(QStringLiteral("I write short replies."), 10);
        older = dictation(QStringLiteral("I work on compilers."), 20);
        LibraryData library;
        library.history = SharedList<CaptureResult>(std::vector { newer, older });
        writeLibrary(library);
        store = open();
        history = std::make_unique<LibraryContextHistory>(*store);
    }

    CaptureResult newer, older;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<LibraryContextHistory> history;
};

} // namespace cantomelle::test
