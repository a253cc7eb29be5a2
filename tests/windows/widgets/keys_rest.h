#pragma once
// The keys resting, and a key held down, for the tests of lists that choose the line the keys
// highlight once they rest (ListChoice::Moves::when_keys_rest).

#include "windows/widgets/list_choice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QWidget>

namespace velmorak::test {

// Whether a list of any window has a line the keys highlighted and that is not chosen yet.
inline bool a_key_choice_waits() {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (const ListChoice* choice : window->findChildren<ListChoice*>())
            if (choice->pending()) return true;
    return false;
}

// Lets the keys rest: the event loop runs, one event at a time, until no list's choice waits
// for them (its timer has run out and the choice is made), and then what that left queued.
// A wait counted in events, never a sleep; false where a choice still waits after them.
inline bool keys_rest() {
    for (int events = 0; events < 10000 && a_key_choice_waits(); ++events)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return !a_key_choice_waits();
}

// How often a keyboard repeats a key held down: some 33 times a second.
inline constexpr int kKeyRepeatMs = 30;

// `key` held down on `widget` for `repeats` repeats, as a keyboard gives it: a press, the
// presses it repeats (each marked as a repeat) kKeyRepeatMs apart with the event loop running
// between them (timers due fire, as in the running program), and a release. The keys rest
// after the platform's interval, far longer than a repeat. False where the machine held the
// test up between two repeats for longer than the keys rest: the keys did rest then.
inline bool hold_key(QWidget* widget, Qt::Key key, int repeats) {
    QApplication::setKeyboardInputInterval(-1);
    const int rest = QApplication::keyboardInputInterval();
    bool held = true;
    QElapsedTimer since_press;
    for (int i = 0; i <= repeats; ++i) {
        if (i > 0) {
            QTest::qWait(kKeyRepeatMs);
            held = held && since_press.elapsed() < rest;
        }
        QTest::simulateEvent(widget, true, key, Qt::NoModifier, QString(), i > 0);
        since_press.start();
    }
    QTest::simulateEvent(widget, false, key, Qt::NoModifier, QString(), false);
    return held;
}

}  // namespace velmorak::test
