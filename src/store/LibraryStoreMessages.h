/*
 * Holds the sentences the store shows when a file cannot be read, a write fails or a restore or
 * removal stops partway. Several of them promise what happened to the files, so they must change
 * together with the code that sets them. The functions are inline because more than one source
 * file includes this header.
 */
#pragma once

#include <QString>

namespace cantomelle::LibraryStoreMessages {

// The promise holds because loading marks the library unreadable and writes that would replace the
// file are then refused.
inline QString libraryUnreadable()
{
    return QStringLiteral("The local library could not be opened. The existing file has not been changed.");
}

inline QString speechPriorityUnreadable()
{
    return QStringLiteral("Speech hint priorities could not be opened. Saved dictionary order is being used.");
}

// Loading sets this both as the history error and as the general error, and clears the history
// from memory only.
inline QString privacyUnreadable()
{
    return QStringLiteral(
        "History preferences could not be opened. History is hidden and its files have not been changed.");
}

// Also used for a checkpoint that decodes but has empty text or a creation time that is not
// finite.
inline QString checkpointUnreadable()
{
    return QStringLiteral("A saved dictation checkpoint could not be opened. Its file has not been changed.");
}

inline QString restorePending()
{
    return QStringLiteral("A library restore did not finish. Retry the same backup to complete it.");
}

// Another backup chosen while a restore is unfinished.
inline QString earlierRestoreUnfinished()
{
    return QStringLiteral("A library restore did not finish. Retry the same backup to complete it, or choose Forget "
                          "unfinished restore to restore another one. Nothing was restored from this file.");
}

// Goes to the learning error, not the general one, so it does not take the place of a message
// about the library itself.
inline QString learnedSpellingsUnreadable()
{
    return QStringLiteral("Learned spellings couldn\u2019t be opened. Their file has not been changed.");
}

inline QString correctedSpellingUnsaved()
{
    return QStringLiteral("Couldn\u2019t save the corrected spelling. Add it in Dictionary to retry.");
}

inline QString saveFailed()
{
    return QStringLiteral("Couldn\u2019t save the local library. Copy important text before closing.");
}

// Warns that entries may already be gone, which removalPassUnfinished does not say.
inline QString removalUnfinished()
{
    return QStringLiteral("History removal did not finish. Some entries may already be removed. Retry to finish "
                          "removing local copies.");
}

// A removal pass that stopped partway; its request stays for the next pass.
inline QString removalPassUnfinished()
{
    return QStringLiteral("History removal did not finish. Retry to finish removing local copies.");
}

} // namespace cantomelle::LibraryStoreMessages
