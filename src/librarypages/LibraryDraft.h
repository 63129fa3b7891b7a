#pragma once

#include "personalize/RuleDraft.h"

#include <QObject>

#include <optional>

namespace cantomelle {

// The workspace's unfinished edit of the Dictionary or the Snippets page, kept while the page
// comes and goes, and the save of it that runs. A save reports here rather than to its page,
// so its end reaches the draft even when the page was left meanwhile. Main thread only.
class LibraryDraft final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    RuleDraft& rule() { return m_rule; }
    const RuleDraft& rule() const { return m_rule; }

    // A save of the draft runs: the pages over it keep their changes locked until it ends.
    bool saving() const { return m_saving.has_value(); }
    // The draft as it is now goes to the library.
    void beginSave();
    // A succeeded save empties the draft when it still holds what was saved; what was typed
    // meanwhile stays, and so does the draft of a failed save.
    void endSave(bool succeeded);

Q_SIGNALS:
    // `emptied`: the draft was emptied by the save's end.
    void saveEnded(bool succeeded, bool emptied);

private:
    RuleDraft m_rule;
    // What the running save took.
    std::optional<RuleDraft> m_saving;
};

} // namespace cantomelle
