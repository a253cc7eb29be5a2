/*
 * Builds the chart's window, divides its area among the drawing, a side column of frames and a
 * strip of buttons, and passes user input to the chart model. Clicks and mouse presses go through
 * shell_.guarded to shell_.chart_model(), while the show methods and order_date_fields set what
 * the frames display. Changes of window size, font or frame visibility lead to place_frames, which
 * applies the rectangles worked out by chart_window_geometry. A changed drawing size comes back
 * through view_->on_resize, which queues one redraw. Two flags hold placement back while several
 * frames change together or a chart is being drawn.
 */
#include "windows/charts/chart_window.h"

#include "windows/events/error_list_window.h"
#include "windows/shell/shell.h"
#include "windows/widgets/text_width.h"
#include "windows/widgets/unit_captions.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velmorak {

namespace {

QString q_chart(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

// Works from sizes alone and touches no widget. Example: a 1000 x 800 window, buttons 100 x 30 and
// 80 x 30, one frame 300 x 900 and a 16 pixel scroll bar. The strip takes 46, leaving 754 above
// it; the frame is taller than that, so the column is 316 wide and starts at x 684, where the
// drawing ends. Exit lands at x 912 and Print at x 804, both at y 762.
ChartWindowGeometry chart_window_geometry(QSize window, QSize print, QSize exit,
                                          std::initializer_list<QSize> frames, int scroll_bar) {
    constexpr int kMargin = 8;
    const int w = window.width();
    const int h = window.height();
    const int strip = std::max(print.height(), exit.height()) + 2 * kMargin;
    // A window shorter than the strip gives 0 here, not a negative height.
    const int above_strip = std::max(0, h - strip);

    int frames_width = 0;
    int frames_height = 0;
    for (const QSize& frame : frames) {
        // A default QSize is -1 by -1, so adding a hidden frame's height would take one pixel off
        // the total.
        if (frame.isEmpty()) continue;
        frames_width = std::max(frames_width, frame.width());
        frames_height += frame.height();
    }
    ChartWindowGeometry g;
    if (frames_width > 0) {
        // The bar takes its room from inside the column, so its width is added before the
        // two-thirds limit is applied.
        if (frames_height > above_strip) frames_width += scroll_bar;
        // Two thirds of the window at most: more than half only where the frames' controls
        // need it (a large font on a small screen), so that each shows whole.
        frames_width = std::min(frames_width, w * 2 / 3);
        g.frames = QRect(w - frames_width, 0, frames_width, above_strip);
    }
    // The drawing keeps at least one pixel each way, even when the window is too small for the
    // strip: with a height of 40 and a strip of 46 it is 1 high.
    g.drawing = QRect(0, 0, std::max(1, w - frames_width), std::max(1, above_strip));
    const int y = above_strip + kMargin;
    g.exit = QRect(QPoint(w - exit.width() - kMargin, y), exit);
    g.print = QRect(QPoint(g.exit.left() - print.width() - kMargin, y), print);
    return g;
}

ChartWindow::ChartWindow(Shell& shell) : shell_(shell) {
    setObjectName("chart_display");
    setWindowTitle("");
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    view_ = new SurfaceView(this);
    // The filter hands the view's mouse presses to eventFilter below before the view handles them
    // itself.
    view_->installEventFilter(this);
    // A new size of the drawing area (the window resized, a frame shown or hidden) redraws
    // the chart once the event that changed it is over: never in the middle of a
    // handler that is still setting the window up, and not when a drawing begun since
    // (the one that showed the window) already has the new size.
    view_->on_resize = [this] {
        // Several size changes before the timer fires share the one redraw already queued.
        if (redraw_pending_) return;
        redraw_pending_ = true;
        // A zero timeout runs on return to the event loop. Passing this as the context drops the
        // call if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the redraw, so that a size change during it can queue another.
            redraw_pending_ = false;
            if (isVisible() && view_->surface().drawing_lost()) shell_.guarded([this] { shell_.chart_model().redraw(); });
        });
    };

    adjust_ = new QFrame(this);
    adjust_->setObjectName("adjust_event_time");
    adjust_->setFrameShape(QFrame::Panel);
    adjust_->setAutoFillBackground(true);
    QPalette frame_palette = adjust_->palette();
    frame_palette.setColor(QPalette::Window, QColor(192, 192, 192));
    frame_palette.setColor(QPalette::WindowText, Qt::black);
    adjust_->setPalette(frame_palette);
    auto* column = new QVBoxLayout(adjust_);
    auto* title = new QLabel("Adjust Event Time", adjust_);
    title->setObjectName("Label5");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(new QLabel("Event time", adjust_));
    ad_header_ = new QLabel("Day   Month    Year", adjust_);
    ad_header_->setObjectName("ad_header");
    column->addWidget(ad_header_);
    date_row_ = new QWidget(adjust_);
    auto* date_layout = new QHBoxLayout(date_row_);
    date_layout->setContentsMargins(0, 0, 0, 0);
    // The order here fixes the indexes used elsewhere: 0 to 2 are the date, 3 to 5 the time.
    // show_adjust_time fills the labels in this same order, and order_date_fields swaps the first
    // two.
    const char* names[6] = {"ad_day", "ad_month", "ad_year", "ad_hours", "ad_mins", "ad_secs"};
    for (int k = 0; k < 6; ++k) {
        auto* label = new QLabel(adjust_);
        label->setObjectName(names[k]);
        label->setFixedWidth(48);
        ad_labels_[static_cast<std::size_t>(k)] = label;
    }
    for (int k = 0; k < 3; ++k) date_layout->addWidget(ad_labels_[static_cast<std::size_t>(k)]);
    date_layout->addStretch();
    column->addWidget(date_row_);
    // Row 0 is left for the unit captions, the values stand in row 1, and the stretch in column 3
    // keeps them to the left.
    auto* time_row = new QGridLayout;
    for (int k = 3; k < 6; ++k) {
        QLabel* value = ad_labels_[static_cast<std::size_t>(k)];
        value->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        time_row->addWidget(value, 1, k - 3);
    }
    time_row->setColumnStretch(3, 1);
    column->addLayout(time_row);
    add_unit_captions(*time_row, 0, {{"Hrs", ad_labels_[3]}, {"Mins", ad_labels_[4]}, {"Secs", ad_labels_[5]}});

    // Backward steps on the left, forward steps on the right, largest at the top.
    auto* grid = new QGridLayout;
    const auto& steps = time_steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TimeStep& step = steps[i];
        auto* button = new QPushButton(q_chart(step.caption), adjust_);
        button->setObjectName(q_chart(step.name));
        button->setAutoDefault(false);
        // The first 14 steps run down the left column and the rest run up the right, so opposite
        // steps share a row: index 13 (-1 sec) and 14 (+1sec) are both in row 13, index 0 and 27
        // both in row 0.
        const int row = i < 14 ? static_cast<int>(i) : static_cast<int>(27 - i);
        grid->addWidget(button, row, i < 14 ? 0 : 1);
        // Capturing step by reference is sound because it names an element of the table behind
        // time_steps(), which outlives the loop and the window.
        connect(button, &QPushButton::clicked, this,
                [this, &step] { shell_.guarded([&] { shell_.chart_model().step_time(step); }); });
        steps_[i] = button;
    }
    column->addLayout(grid);
    auto* save = new QPushButton("SAVE NEW EVENT TIME AND EXIT (WITH NO EPOCH)", adjust_);
    save->setObjectName("save_time");
    keep_caption_within_screen(*save);
    connect(save, &QPushButton::clicked, this, [this] { shell_.guarded([&] { shell_.chart_model().save_time(); }); });
    column->addWidget(save);
    auto* leave = new QPushButton("EXIT", adjust_);
    leave->setObjectName("aet_exit");
    connect(leave, &QPushButton::clicked, this,
            [this] { shell_.guarded([&] { shell_.chart_model().leave_adjust_frame(); }); });
    column->addWidget(leave);
    adjust_->adjustSize();
    adjust_->hide();

    // The planetary-motion and aspect-figure frames; their controls are filled in by
    // the program's figure frames (chart_figure_frames.h).
    motion_ = new QFrame(this);
    motion_->setObjectName("pl_motion");
    motion_->hide();
    pattern_ = new QFrame(this);
    pattern_->setObjectName("asp_pattern");
    pattern_->hide();

    // The frames stand in a column at the right-hand edge, beside the drawing, never
    // over it; on a short window the column scrolls.
    side_ = new QScrollArea(this);
    side_->setObjectName("frames");
    side_->setFrameShape(QFrame::NoFrame);
    side_->setWidgetResizable(true);
    side_->setAutoFillBackground(false);
    // Created without a parent; setWidget below gives it to the scroll area, which then owns it.
    auto* column_of_frames = new QWidget;
    column_of_frames->setAutoFillBackground(false);
    auto* frames = new QVBoxLayout(column_of_frames);
    frames->setContentsMargins(0, 0, 0, 0);
    // Joining the layout moves the frames from the window to the column widget. Hidden ones take
    // no room in it.
    for (QFrame* frame : {adjust_, motion_, pattern_}) frames->addWidget(frame);
    frames->addStretch();
    side_->setWidget(column_of_frames);
    side_->viewport()->setAutoFillBackground(false);
    side_->hide();

    print_ = new QPushButton("Print Chart", this);
    print_->setObjectName("Print_chart");
    exit_ = new QPushButton("Exit", this);
    exit_->setObjectName("screen_cancel");
    exit_->setShortcut(Qt::Key_Escape);
    print_->setShortcut(QKeySequence::Print);
    connect(print_, &QPushButton::clicked, this, [this] { shell_.guarded([&] { shell_.chart_model().print_chart(); }); });
    connect(exit_, &QPushButton::clicked, this, [this] { shell_.guarded([&] { shell_.chart_model().exit(); }); });

    resize(1000, 800);
}

ChartWindow::~ChartWindow() = default;

QPushButton* ChartWindow::step_button(std::string_view name) {
    for (QPushButton* b : steps_)
        if (b->objectName() == q_chart(name)) return b;
    return nullptr;
}

// Needs all the child widgets to exist, as none is checked for null. Frames are tested with
// isHidden, not isVisible: a frame set to show inside a hidden column or window is not yet
// visible, and would otherwise never bring the column up.
void ChartWindow::place_frames() {
    const ChartWindowGeometry g = chart_window_geometry(
        size(), print_->sizeHint(), exit_->sizeHint(),
        {!adjust_->isHidden() ? adjust_->sizeHint() : QSize(),
         !motion_->isHidden() ? motion_->sizeHint() : QSize(),
         !pattern_->isHidden() ? pattern_->sizeHint() : QSize()},
        side_->verticalScrollBar()->sizeHint().width());
    side_->setVisible(!g.frames.isEmpty());
    if (!g.frames.isEmpty()) side_->setGeometry(g.frames);
    print_->setGeometry(g.print);
    exit_->setGeometry(g.exit);
    // Last: a new size of the drawing area redraws the chart on show.
    view_->setGeometry(g.drawing);
}

void ChartWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_frames();
}

void ChartWindow::show_frame(QFrame* frame, bool visible) {
    // Compares "not hidden" with the wanted state, so a call that changes nothing causes no new
    // placement.
    if (!frame->isHidden() == visible) return;
    frame->setVisible(visible);
    // Frames shown and hidden within one activation are placed once it is over, so a
    // frame hidden and shown again does not change the drawing area.
    if (!placing_later_) place_frames();
}

void ChartWindow::show_adjust_frame(bool visible) { show_frame(adjust_, visible); }

void ChartWindow::show_motion_frame(bool visible) { show_frame(motion_, visible); }

void ChartWindow::show_pattern_frame(bool visible) { show_frame(pattern_, visible); }

void ChartWindow::show_pattern_frame_around_drawing(bool visible) {
    if (!visible) {
        // Hides the frame directly, bypassing show_frame, so the column keeps its width. A second
        // hide in a row finds the frame already hidden and clears the flag; the next show then
        // places the parts afresh.
        pattern_keeps_place_ = !pattern_->isHidden();
        pattern_->hide();
    } else if (pattern_keeps_place_) {
        pattern_keeps_place_ = false;
        pattern_->show();
    } else {
        show_frame(pattern_, true);
    }
}

void ChartWindow::show_frames(const ChartWindowModel::Frames& frames) {
    // Holds back the placement in show_frame for the three calls; the one below runs even if no
    // frame changed.
    placing_later_ = true;
    show_frame(adjust_, frames.adjust);
    show_frame(motion_, frames.motion);
    show_frame(pattern_, frames.pattern);
    placing_later_ = false;
    place_frames();
}

void ChartWindow::show_adjust_time(const AdjustTimeLabels& l) {
    const std::string* texts[6] = {&l.ad_day, &l.ad_month, &l.ad_year, &l.ad_hours, &l.ad_mins, &l.ad_secs};
    for (int k = 0; k < 6; ++k) ad_labels_[static_cast<std::size_t>(k)]->setText(QString::fromStdString(*texts[k]));
}

void ChartWindow::order_date_fields(const DateFieldOrder& order) {
    ad_header_->setText(q_chart(order.adjust_header));
    // The cast holds because the constructor gives date_row_ a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(date_row_->layout());
    QLabel* first = order.day_first ? ad_labels_[0] : ad_labels_[1];
    QLabel* second = order.day_first ? ad_labels_[1] : ad_labels_[0];
    // Both labels come out before either goes back, so positions 0 and 1 are free and the year and
    // the stretch stay behind them. Month first gives month, day, year, and repeating the call
    // with the same order changes nothing.
    layout->removeWidget(first);
    layout->removeWidget(second);
    layout->insertWidget(0, first);
    layout->insertWidget(1, second);
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            shell_.guarded([&] { shell_.chart_model().mouse_down(true); });
        else if (mouse->button() == Qt::LeftButton)
            shell_.guarded([&] { shell_.chart_model().redraw(); });
        // Presses of any button on the drawing stop here, including those that call nothing, so
        // the view does not receive them.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChartWindow::activated() {
    // Frame changes made while the model activates alter visibility alone; the parts are placed
    // once afterwards.
    placing_later_ = true;
    shell_.guarded([&] { shell_.chart_model().activate(); });
    placing_later_ = false;
    place_frames();
}

void ChartWindow::changeEvent(QEvent* event) {
    // This event comes on losing activation as well as gaining it, so isActiveWindow picks out the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated();
    QWidget::changeEvent(event);
    // The frames take the room their controls need at the new font (the window keeps its
    // size, so no resize places them).
    if (event->type() == QEvent::FontChange) place_frames();
}

void ChartWindow::closeEvent(QCloseEvent* event) {
    // On a refusal the base handler is skipped, which leaves the event as refuse_user_close set
    // it.
    if (refuse_user_close(shell_.program().messages, *this, *event)) return;
    QWidget::closeEvent(event);
}

}  // namespace velmorak
