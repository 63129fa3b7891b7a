#pragma once

#include "notes/views/NoteShareButton.h"
#include "store/LibraryStoreFixture.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/Warnings.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace cantomelle::test {

// The notes views over a real library store in a temporary folder. A test's widgets go in
// `dropViews`, which runs before the store closes.
class NotesViewTest : public LibraryStoreTest {
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        store = open();
    }
    void TearDown() override
    {
        dropViews();
        runUntilIdle();
        store.reset();
        runUntilIdle();
    }
    virtual void dropViews() = 0;

    // Clicks the question's button of `role`.
    static void answer(QMessageBox* box, QMessageBox::ButtonRole role)
    {
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role)
                return button->click();
        }
        FAIL() << "no button of that role";
    }
    // Chooses Save as Text… and `path` in its panel, then lets the write end.
    void saveAsText(NoteShareButton& share, const QString& path)
    {
        share.menu()->actions().at(1)->trigger();
        auto* panel = share.window()->findChild<QFileDialog*>();
        ASSERT_NE(panel, nullptr);
        Q_EMIT panel->fileSelected(path);
        panel->close();
        runUntilIdle();
    }

    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    std::unique_ptr<LibraryStore> store;
    FakeClipboard clipboard;
};

} // namespace cantomelle::test
