#pragma once
// The chart window: the drawing surface of the destination "Chart", with the time
// adjustment frame, the planetary-motion and aspect-figure frames in a column beside the
// drawing, "Print Chart" and "Exit".

#include "display/surface_view.h"
#include "windows/charts/chart_window_model.h"

#include <QWidget>

#include <QRect>
#include <QSize>

#include <array>
#include <initializer_list>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace velmorak {

class Shell;

// Where the parts of the chart window go: the frames in a column against the right
// edge beside the drawing (as wide as the widest frame on show, no wider than half the
// window, or two thirds where a large font makes a frame wider than half; scrolling when
// the window is too short or too narrow for them), "Print Chart" and "Exit" in
// a strip along the foot, and the drawing area the rest, so nothing covers the chart.
struct ChartWindowGeometry {
    QRect drawing;
    QRect frames;  // empty when no frame is on show
    QRect print;
    QRect exit;
};
// frames: the size of each frame on show (an empty size for a hidden one); scroll_bar:
// the width a vertical scroll bar takes.
ChartWindowGeometry chart_window_geometry(QSize window, QSize print, QSize exit,
                                          std::initializer_list<QSize> frames, int scroll_bar);

class ChartWindow : public QWidget {
public:
    explicit ChartWindow(Shell& shell);
    ~ChartWindow() override;

    SurfaceView& view() { return *view_; }
    void show_adjust_frame(bool visible);
    void show_motion_frame(bool visible);
    void show_pattern_frame(bool visible);
    // The aspect-figure frame hidden while a chart is drawn (false) and shown again once it is
    // drawn (true). A frame that was shown keeps its place meanwhile, so the drawing keeps the
    // area it is drawn for: placed afresh, it would change the area twice and lose the
    // drawing, whose redraw hid the frame again, without end. One not shown before is placed
    // as it is shown.
    void show_pattern_frame_around_drawing(bool visible);
    // Shows those frames and hides the others, placing the window's parts once.
    void show_frames(const ChartWindowModel::Frames& frames);
    void show_adjust_time(const AdjustTimeLabels& labels);
    void order_date_fields(const DateFieldOrder& order);
    QFrame* adjust_frame() { return adjust_; }
    QFrame* motion_frame() { return motion_; }
    QFrame* pattern_frame() { return pattern_; }
    // The step button of that control name, or nullptr.
    QPushButton* step_button(std::string_view name);
    // The window's activation (its rules, then its parts placed once): run by every return
    // to the window, and for a chart asked for while it stays the active window (chosen from
    // its pop-up menu), which no activation follows.
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_frames();
    void show_frame(QFrame* frame, bool visible);

    Shell& shell_;
    SurfaceView* view_ = nullptr;
    QFrame* adjust_ = nullptr;
    QFrame* motion_ = nullptr;
    QFrame* pattern_ = nullptr;
    QScrollArea* side_ = nullptr;  // the column that holds the frames
    bool redraw_pending_ = false;  // a redraw for a new drawing size is on its way
    bool placing_later_ = false;   // frames change and are placed together afterwards
    bool pattern_keeps_place_ = false;  // hidden for a drawing where it was shown
    QLabel* ad_header_ = nullptr;
    std::array<QLabel*, 6> ad_labels_{};  // ad_day, ad_month, ad_year, ad_hours, ad_mins, ad_secs
    QWidget* date_row_ = nullptr;
    std::array<QPushButton*, 28> steps_{};
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace velmorak
