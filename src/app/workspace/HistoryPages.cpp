/*
 * Registers a builder for each of two sections; a builder receives the window and returns a new
 * page without a parent, which its receiver has to adopt. The usage page loads through a callback
 * into the library store and refreshes on the store's change signal.
 */
#include "app/workspace/HistoryPages.h"

#include "app/workspace/HistoryPage.h"
#include "app/workspace/PageHeadings.h"
#include "app/workspace/WorkspacePages.h"
#include "app/workspace/WorkspaceServices.h"
#include "app/workspace/WorkspaceWindow.h"
#include "history/UsagePage.h"
#include "store/LibraryStore.h"
#include "ui/StudioPageHeading.h"

#include <QPointer>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

QWidget* usagePage(LibraryStore& store)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const PageHeadingText heading = pageHeading(Section::usage);
    layout->addWidget(new StudioPageHeading(heading.title, heading.subtitle, heading.symbol, page));
    auto* usage = new UsagePage(
        [store = QPointer(&store)](CancelToken token) -> QCoro::Task<UsageSummary> {
            // The callback can run after the store is gone, and the guarded pointer then reads
            // null. This lambda isn't a coroutine itself, so the exception leaves at the call, not
            // when a task is awaited.
            if (!store)
                throw LibraryStoreError(LibraryError::unavailable);
            return store->usageSummary(std::move(token));
        },
        page);
    QObject::connect(&store, &LibraryStore::changed, usage, &UsagePage::refresh);
    layout->addWidget(usage, 1);
    return page;
}

} // namespace

void addHistoryPages(WorkspacePages& pages, std::function<void(HapticPattern)> haptic)
{
    // The capture is a copy, and each page built gets its own copy from it, so the builder can run
    // more than once.
    pages.setPage(Section::dictation, [haptic](WorkspaceWindow& window) { return new HistoryPage(window, haptic); });
    pages.setPage(Section::usage, [](WorkspaceWindow& window) { return usagePage(window.services().store); });
}

} // namespace cantomelle
