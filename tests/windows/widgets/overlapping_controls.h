#pragma once
// Whether a window draws one control over another: the parts of its shown controls (buttons,
// boxes, lists, frames, captions and lines of text) that the window shows, each cut by every
// frame and scrolling area around it, must not cover each other. A layout squeezed below its
// smallest size stacks its rows over each other (the atlas's "County of the place" line over
// its list of places at a large font); this finds it.

#include "windows/widgets/control_places.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QString>
#include <QTabBar>
#include <QWidget>

#include <string>
#include <vector>

namespace velmorak::test {

// What a user reads or aims at: the controls of control_places.h, the captions and lines of
// text, and every list or table (not the headers and views inside one).
inline bool is_drawn_control(QWidget* w) {
    // A tab bar's own arrows, which Qt lays one pixel over the other, are part of the tab bar.
    if (qobject_cast<QTabBar*>(w->parentWidget()) != nullptr) return false;
    if (is_control(w)) return true;
    if (auto* label = qobject_cast<QLabel*>(w)) return !label->text().isEmpty();
    if (qobject_cast<QAbstractItemView*>(w) == nullptr) return false;
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) != nullptr) return false;
    return true;
}

// The part of a widget its window shows: its rectangle cut by every parent's.
inline QRect shown_rect(QWidget* widget, QWidget* window) {
    QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget* p = widget->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

inline QString control_name(const QWidget* w) {
    QString name = w->objectName();
    if (auto* label = qobject_cast<const QLabel*>(w)) name += " \"" + label->text().left(30) + "\"";
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) name += " \"" + button->text() + "\"";
    return QString(w->metaObject()->className()) + " " + name;
}

// "A over B" for each pair of shown controls of the window (neither inside the other) whose
// shown parts cover each other; empty when none does.
inline std::vector<std::string> overlapping_controls(QWidget* window) {
    std::vector<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && is_drawn_control(w) && !shown_rect(w, window).isEmpty())
            shown.push_back(w);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t k = i + 1; k < shown.size(); ++k) {
            QWidget* a = shown[i];
            QWidget* b = shown[k];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QRect both = shown_rect(a, window) & shown_rect(b, window);
            if (both.isEmpty()) continue;
            found.push_back((control_name(a) + " and " + control_name(b) + QString(" share %1 x %2 at %3, %4")
                                                                             .arg(both.width())
                                                                             .arg(both.height())
                                                                             .arg(both.x())
                                                                             .arg(both.y()))
                                .toStdString());
        }
    }
    return found;
}

}  // namespace velmorak::test
