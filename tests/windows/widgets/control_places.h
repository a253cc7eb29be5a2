#pragma once
// Where the controls of a window stand, for the tests that click its choices: a click
// moves nothing under the mouse. A control may show or hide (a hidden one keeps its room,
// so no other moves), but no control that shows both before and after the click stands
// anywhere else. A frame the window places by the user's choices (kPlacedByChoice) may
// move as a whole; the controls inside it are measured from it, so nothing may move
// within it.

#include "windows/widgets/kept_room.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

namespace velmorak::test {

struct ControlPlace {
    QRect rect;       // in the window, or in the frame placed by choice that holds it
    QRect in_window;  // in the window
    bool shown = false;
};
using ControlPlaces = std::map<QPointer<QWidget>, ControlPlace>;

// What a user aims at: buttons, boxes, lists and frames (the line box of a list or a
// spin box is part of it).
inline bool is_control(QWidget* w) {
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QGroupBox*>(w) && !qobject_cast<QListWidget*>(w))
        return false;
    return !(qobject_cast<QLineEdit*>(w) &&
             (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())));
}

inline ControlPlace place_of(QWidget* control, QWidget* window) {
    QWidget* origin = window;
    for (QWidget* p = control; p != nullptr && p != window; p = p->parentWidget()) {
        if (p->property(kPlacedByChoice).toBool()) {
            origin = p;
            break;
        }
    }
    const QRect in_window(control->mapTo(window, QPoint(0, 0)), control->size());
    const QRect rect = origin == control ? QRect(QPoint(0, 0), control->size())
                                         : QRect(control->mapTo(origin, QPoint(0, 0)), control->size());
    return {rect, in_window, control->isVisible()};
}

// Every control of the window itself (not of the windows it opened).
inline ControlPlaces control_places(QWidget* window) {
    ControlPlaces places;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && is_control(w)) places[w] = place_of(w, window);
    return places;
}

// The controls shown before and after that stand elsewhere than they did. (A control
// that only appears has had no place the user saw: a hidden frame lays out its content
// when it shows.)
inline std::vector<QWidget*> moved_controls(const ControlPlaces& before, QWidget* window) {
    std::vector<QWidget*> moved;
    for (const auto& [control, place] : before) {
        if (!control) continue;
        const ControlPlace now = place_of(control, window);
        if (place.shown && now.shown && now.rect != place.rect) moved.push_back(control);
    }
    return moved;
}

}  // namespace velmorak::test
