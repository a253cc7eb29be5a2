#pragma once
// Every window of the program fits the screen it opens on, and keeps within a run the
// size the user gave it. The application applies this to each top-level window as it is
// shown (program_application.h): its design size, or the size a window of that name had
// last in this run, or at a later showing its own, cut to the screen's free area, and its
// place moved onto the screen; and again whenever a shown window lays itself out beyond the
// screen (a larger font chosen while it is open). Windows whose content can be taller or
// wider than a small screen show it in a scrolling area (scrolling_content,
// scrolling_window_body), so their smallest size stays small.

#include <QMargins>
#include <QScrollArea>
#include <QRect>
#include <QSize>
#include <QString>

#include <map>

class QWidget;

namespace velmorak {

// The room a window frame takes around a window whose frame the window system has not
// drawn yet: a title bar and thin borders.
inline constexpr QMargins kWindowFrameAllowance{4, 30, 4, 4};

// Where a window goes: the wanted size cut to the free area less the frame, never below
// the window's smallest size; then moved, as little as it takes, so that window and frame
// lie on the free area (the top left corner wins when it cannot all fit).
QRect fitted_window_geometry(QRect wanted, QSize minimum, QRect available, QMargins frame);

// The sizes of the windows by name, as last shown in this run, and the rule that keeps each
// window on its screen however its content grows.
class WindowSizes {
public:
    // A top-level window is being shown: each time, it is fitted to its screen; the first
    // time from the size a window of its name had last (else its own), later from its own.
    // So a window shown again after the font grew while it was hidden (its layout asking for
    // more room) comes back on the screen, its content scrolling where it has to.
    void showing(QWidget& window);
    // A top-level window laid itself out again (a larger font chosen while it is open, a
    // part of it shown): when shown and no longer lying on its screen's free area, it is
    // cut to it and moved onto it.
    void laid_out(QWidget& window);
    // A shown top-level window took a new size.
    void resized(QWidget& window);

private:
    std::map<QString, QSize> sizes_;
    bool refitting_ = false;
};

// A frameless scrolling area over `content` that lets the window's background show
// through; the window lays it out where the content would have gone. The focus passing
// into or out of the area repaints nothing: it shows no focus. The area takes the content
// (and measures it) only when the window is first laid out to be shown: a window never
// shown costs no measuring of its content. Until then area->widget() is null.
QScrollArea* scrolling_content(QWidget* content, QWidget* parent);

// The whole of a window's content in a scrolling area that fills the window: the window
// lays out its controls on the widget returned. The window first opens as large as its
// content wants (cut to the screen), and a larger font, chosen before it opens or while it
// is open, makes the content scroll rather than the window grow off the screen or its
// rows be drawn over each other.
//
// Where the content's rows wrap their text (their height depends on their width), the area
// makes the content as high as it asks for at the width shown (BodyHeight::preferred), or
// only as high as it needs there (BodyHeight::least): a window designed larger than a small
// screen, its rows squeezed to fill what the screen holds, keeps that layout and scrolls only
// what the window cannot hold even squeezed.
enum class BodyHeight { preferred, least };
QWidget* scrolling_window_body(QWidget* window, BodyHeight height = BodyHeight::preferred);

// The margins a layout set on the window itself has (the style gives a window wider margins
// than a widget inside it): a layout on the content of scrolling_window_body given them keeps
// the window's controls where a layout on the window laid them out.
QMargins window_layout_margins(const QWidget& window);

}  // namespace velmorak
