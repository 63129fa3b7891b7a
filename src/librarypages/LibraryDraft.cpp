/*
 * Takes a copy of the draft when a save starts and compares the two when it ends.
 */
#include "librarypages/LibraryDraft.h"

namespace cantomelle {

void LibraryDraft::beginSave()
{
    m_saving = m_rule;
}

void LibraryDraft::endSave(bool succeeded)
{
    const bool emptied = succeeded && m_saving == m_rule;
    // Reset before the signal, so its receivers already find saving() false.
    m_saving.reset();
    if (emptied)
        m_rule = RuleDraft {};
    Q_EMIT saveEnded(succeeded, emptied);
}

} // namespace cantomelle
