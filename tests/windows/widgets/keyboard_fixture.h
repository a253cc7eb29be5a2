#pragma once
// A user at the keyboard and mouse, for the window tests that drive the real widgets:
// keys go to whichever control has the focus when each is pressed, and the windows'
// queued work (focus handlers, timers due) runs between two keys, as it does between
// a user's keystrokes.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string_view>

namespace velmorak::test {

// Lets the queued work of the windows run.
inline void settle_input() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

// Shows the window and makes it the active one, as a click on its title bar does.
inline void bring_to_front(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window, 1000);
    settle_input();
}

// Types the text into the control that has the focus, key by key.
inline void type_keys(std::string_view text) {
    for (const char c : text) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) return;
        QTest::keyClick(target, c);
        settle_input();
    }
}

inline void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* target = QApplication::focusWidget()) QTest::keyClick(target, key, modifiers);
    settle_input();
}

inline void press_tab() { press_key(Qt::Key_Tab); }

// A left click in the middle of the control.
inline void click_on(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    settle_input();
}

}  // namespace velmorak::test
