#pragma once
// How the desktop shows a message. Which button Enter presses: a question whose Yes
// (or OK) deletes, clears or overwrites something stored defaults to No (or Cancel), so
// that a stray Enter or a second click never costs data; any other message keeps its
// first button. And the font: a text laid out in columns with blanks (the duplicate
// event's "SURNAME   = ...") is shown in a fixed-pitch font, where its columns line up.

#include "core/messages.h"

#include <optional>

namespace velmorak {

// True when the title or text speaks of deleting, clearing, erasing, removing,
// replacing or overwriting ("DELETE ZODIAC ?", "... Do you wish to overwrite it?").
bool question_destroys(const Message& message);

// The answer the default button of a destroying question gives: No (YesNo,
// YesNoCancel) or Cancel (OkCancel, RetryCancel); none for any other message, whose
// box keeps its first button as the default.
std::optional<MessageAnswer> safe_default(const Message& message);

// True when a line of the text is indented and holds a run of two or more blanks
// between its words: its columns are made with blanks.
bool laid_out_with_blanks(const Message& message);

}  // namespace velmorak
