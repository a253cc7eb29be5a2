#include "windows/shell/window_fit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace velmorak {

namespace {

constexpr const char* kShownProperty = "velmorak_window_shown";

// The scrolling area of scrolling_content. It takes the focus as any scroll area does (a
// click on a button that takes none leaves the box the user was in, so the box's rule runs),
// but, drawing no frame, it shows no focus: a widget's own handling of the focus coming and
// going repaints all of it, here the whole window's content, box by box (20 M instructions
// as the event window's place button opens the atlas), for the same pixels.
//
// The area takes its content when it is first asked for its size (as its window is laid out
// to be shown) or first shown: taken at once, the content would be measured whole (each
// wrapped text laid out for its height) for a window the user may never open; the two
// atlases cost every start 15 M instructions that way. Until then the content waits,
// hidden, in the area.
class ContentScrollArea : public QScrollArea {
public:
    explicit ContentScrollArea(QWidget* parent) : QScrollArea(parent) {}

    // The content to take when it is first needed.
    void hold(QWidget* content) {
        content->setParent(viewport());
        pending_ = content;
    }

    QSize sizeHint() const override {
        take_content();
        return QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override {
        take_content();
        return QScrollArea::minimumSizeHint();
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Show) take_content();
        return QScrollArea::event(e);
    }
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

    // The content, taken now if it still waits.
    QWidget* content() const {
        take_content();
        return widget();
    }

private:
    void take_content() const {
        if (!pending_) return;
        QWidget* content = pending_;
        pending_ = nullptr;
        // The window may have hidden its content meanwhile; setWidget shows it.
        const bool hidden = content->isHidden() && content->testAttribute(Qt::WA_WState_ExplicitShowHide);
        auto* self = const_cast<ContentScrollArea*>(this);
        self->setWidget(content);
        content->setAutoFillBackground(false);  // setWidget turns it on
        if (hidden) content->hide();
    }

    mutable QPointer<QWidget> pending_;
};

// The scrolling area of scrolling_window_body: it asks for its content's whole size, and
// for its content's smallest size as far as the screen has room, so the window opens as
// large as its content wants and only scrolls what the screen cannot hold.
class WholeContentScrollArea : public ContentScrollArea {
public:
    using ContentScrollArea::ContentScrollArea;

    QSize sizeHint() const override { return content_size(laid_out_content() ? content()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override {
        QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
        const QSize wanted = content_size(laid_out_content() ? content()->minimumSizeHint() : QSize());
        if (shown_on == nullptr) return wanted;
        return wanted.boundedTo(shown_on->availableGeometry().marginsRemoved(kWindowFrameAllowance).size());
    }

protected:
    // The content laid out anew (a part of it shown or hidden) changes what the area asks
    // for: the window lays itself out again, growing to hold it as far as the screen has room.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
        return ContentScrollArea::eventFilter(watched, e);
    }

private:
    // The content, its layout done again where a change made while the window was hidden (a
    // font chosen) left it waiting: a hidden widget's layout is done only as it is shown, after
    // the window has asked its size, so the window would open at the size of the font before.
    // Laid out so, the content is sized again by the area (at least its smallest size).
    QWidget* laid_out_content() const {
        QWidget* shown = content();
        if (shown != nullptr && shown->layout() != nullptr && shown->layout()->activate())
            QCoreApplication::postEvent(const_cast<WholeContentScrollArea*>(this), new QEvent(QEvent::LayoutRequest));
        return shown;
    }

    QSize content_size(QSize content) const {
        if (!content.isValid()) return ContentScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return content + QSize(frame, frame);
    }
};

// The content of scrolling_window_body. Where its rows' heights depend on their width (a
// wrapped text), the scrolling area makes it as high as it asks for at the width shown; with
// BodyHeight::least that is the least height it needs there.
class WindowBody : public QWidget {
public:
    WindowBody(QWidget* window, BodyHeight height) : QWidget(window), height_(height) {}

    int heightForWidth(int width) const override {
        if (height_ != BodyHeight::least || layout() == nullptr || !layout()->hasHeightForWidth())
            return QWidget::heightForWidth(width);
        return layout()->totalMinimumHeightForWidth(width);
    }

private:
    BodyHeight height_;
};

// A scrolling area with no frame, the window's background showing through.
ContentScrollArea* frameless(ContentScrollArea* area) {
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

}  // namespace

QRect fitted_window_geometry(QRect wanted, QSize minimum, QRect available, QMargins frame) {
    const QRect room = available.marginsRemoved(frame);
    QSize size = wanted.size().boundedTo(room.size()).expandedTo(minimum.expandedTo(QSize(1, 1)));
    int x = std::min(wanted.x(), room.right() + 1 - size.width());
    int y = std::min(wanted.y(), room.bottom() + 1 - size.height());
    x = std::max(x, room.left());
    y = std::max(y, room.top());
    return QRect(QPoint(x, y), size);
}

namespace {

// The frame the window system draws around a window, or room for one before it says.
QMargins frame_of(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    if (frame == inside) return kWindowFrameAllowance;
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

// Fits a window to the free area of its screen, from the geometry it wants.
void fit(QWidget& window, QRect wanted) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    const QRect fitted = fitted_window_geometry(wanted, smallest, screen->availableGeometry(), frame_of(window));
    if (fitted.size() != window.size()) window.resize(fitted.size());
    // A window is moved by its frame's corner.
    const QPoint by = fitted.topLeft() - window.geometry().topLeft();
    if (!by.isNull()) window.move(window.pos() + by);
}

}  // namespace

void WindowSizes::showing(QWidget& window) {
    QRect wanted = window.geometry();
    if (!window.property(kShownProperty).toBool()) {
        window.setProperty(kShownProperty, true);
        if (const auto remembered = sizes_.find(window.objectName()); remembered != sizes_.end())
            wanted.setSize(remembered->second);
    }
    fit(window, wanted);
}

void WindowSizes::laid_out(QWidget& window) {
    if (!window.isVisible() || refitting_) return;
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    if (screen->availableGeometry().marginsRemoved(frame_of(window)).contains(window.geometry())) return;
    refitting_ = true;
    fit(window, window.geometry());
    refitting_ = false;
}

void WindowSizes::resized(QWidget& window) {
    if (!window.property(kShownProperty).toBool() || window.objectName().isEmpty()) return;
    sizes_[window.objectName()] = window.size();
}

QScrollArea* scrolling_content(QWidget* content, QWidget* parent) {
    ContentScrollArea* area = frameless(new ContentScrollArea(parent));
    area->hold(content);
    return area;
}

QWidget* scrolling_window_body(QWidget* window, BodyHeight height) {
    auto* content = new WindowBody(window, height);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    ContentScrollArea* area = frameless(new WholeContentScrollArea(window));
    area->hold(content);
    layout->addWidget(area);
    return content;
}

QMargins window_layout_margins(const QWidget& window) {
    QStyleOption option;
    option.initFrom(&window);
    option.state |= QStyle::State_Window;
    const QStyle* style = window.style();
    return {style->pixelMetric(QStyle::PM_LayoutLeftMargin, &option, &window),
            style->pixelMetric(QStyle::PM_LayoutTopMargin, &option, &window),
            style->pixelMetric(QStyle::PM_LayoutRightMargin, &option, &window),
            style->pixelMetric(QStyle::PM_LayoutBottomMargin, &option, &window)};
}

}  // namespace velmorak
