#pragma once
// Where and how the next chart or listing is drawn.

namespace velmorak {

struct DisplayState {
};

}  // namespace velmorak
