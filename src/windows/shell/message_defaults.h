#pragma once
// Which button of a question Enter presses. A question whose Yes (or OK) deletes,
// clears or overwrites something stored defaults to No (or Cancel), so that a stray
// Enter or a second click never costs data; any other question keeps its first button.

#include "core/messages.h"

namespace velmorak {

// True when the title or text speaks of deleting, clearing, erasing, removing,
// replacing or overwriting ("DELETE ZODIAC ?", "... Do you wish to overwrite it?").
bool question_destroys(const Message& message);

// The answer a box's default button gives.
MessageAnswer default_answer(const Message& message);

}  // namespace velmorak
