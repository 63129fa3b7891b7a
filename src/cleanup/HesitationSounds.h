#pragma once

#include <QString>

namespace cantomelle {

// Deletes "um", "uh", "uhm", "erm" and their drawn-out forms outside links, addresses, code
// and quotes, with a comma, semicolon or colon right after them. No space is left before
// punctuation that followed a removed sound ("Thanks um." → "Thanks."). When the text
// began with one, leading punctuation goes and the first letter is capitalised.
QString removeHesitationSounds(const QString& text);

// The same for a fragment of running text delivered without model cleanup: its start is
// not capitalised, but punctuation that the removal left at its start is dropped.
QString removeHesitationsInFragment(const QString& text);

} // namespace cantomelle
