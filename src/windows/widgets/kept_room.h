#pragma once
// Controls that stay where they are: a control the window's rules hide keeps its room
// in its layout, so that a click never moves another control under the mouse. The few
// frames a window itself moves by the user's choices carry kPlacedByChoice, which tells
// them from a control a layout has pushed aside.

#include <QSizePolicy>
#include <QWidget>

namespace velmorak {

// Set on a frame the window places by the user's choices; its content moves with it.
inline constexpr const char* kPlacedByChoice = "placed_by_choice";

// The control keeps its room in its layout while it is hidden.
inline void keep_room_when_hidden(QWidget& control) {
    QSizePolicy policy = control.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control.setSizePolicy(policy);
}

}  // namespace velmorak
