/*
 * Shows the points held by a FixedPointsEditor and hands the user's edits back to it. Choosing a
 * row makes the model show that point, and refresh_frame() then copies the model's details into
 * the controls. An edit goes the other way: the model answers with a Leave value, which after()
 * turns into what happens on screen. While code writes to the controls, filling_ is set, so that
 * handlers which test it do not take those writes for the user's. The model is held by reference
 * and must outlive the window.
 */
#include "windows/stars/fixed_points_window.h"

#include "display/chart_glyphs.h"
#include "windows/events/error_list_window.h"
#include "windows/widgets/focus_handlers.h"
#include "windows/shell/window_fit.h"
#include "windows/widgets/marked_rows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorak {

namespace {
QString q_fixed_points(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

FixedPointsWindow::FixedPointsWindow(FixedPointsEditor& model, std::string data_folder, HandlerGuard guard,
                                     std::function<std::vector<std::string>()> zodiac_names)
    : ToolWindow(std::move(guard)),
      model_(model),
      data_folder_(std::move(data_folder)),
      zodiac_names_(std::move(zodiac_names)) {
    setObjectName("FIXED_POINTS");
    setWindowTitle(kCaption);
    // The list beside a fixed point's frame is wider and taller than a small screen at a
    // large font: the content scrolls.
    auto* layout = new QHBoxLayout(scrolling_window_body(this));
    layout->setContentsMargins(window_layout_margins(*this));

    auto* left = new QVBoxLayout;
    fixed_list_ = new QListWidget(this);
    fixed_list_->setObjectName("fixed_list");
    fit_rows_to_marks(*fixed_list_);
    fixed_list_->setMinimumWidth(260);
    left->addWidget(fixed_list_, 1);
    auto* info = new QToolButton(this);
    info->setObjectName("Picture1");
    info->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    info->setAutoRaise(true);
    info->setFocusPolicy(Qt::NoFocus);
    auto* exit = new QPushButton("EXIT", this);
    exit->setObjectName("exit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(info);
    buttons->addStretch();
    buttons->addWidget(exit);
    left->addLayout(buttons);
    layout->addLayout(left, 1);

    fixed_frame_ = new QGroupBox("EDIT FIXED POINT", this);
    fixed_frame_->setObjectName("fixed_frame");
    auto* grid = new QGridLayout(fixed_frame_);
    fixed_name_ = new QLineEdit(fixed_frame_);
    fixed_name_->setObjectName("fixed_name");
    fixed_name_->setMaxLength(50);
    fixed_degs_ = new QLineEdit(fixed_frame_);
    fixed_degs_->setObjectName("fixed_degs");
    // Three characters hold 359 but also 999: the range is not tested here, and the text goes to
    // the model as typed.
    fixed_degs_->setMaxLength(3);
    fixed_degs_->setMaximumWidth(50);
    fixed_mins_ = new QLineEdit(fixed_frame_);
    fixed_mins_->setObjectName("fixed_mins");
    fixed_mins_->setMaxLength(2);
    fixed_mins_->setMaximumWidth(40);
    fixed_world_view_ = new QComboBox(fixed_frame_);
    fixed_world_view_->setObjectName("fixed_world_view");
    fixed_zodiac_ = new QComboBox(fixed_frame_);
    fixed_zodiac_->setObjectName("fixed_zodiac");
    fixed_zodiac_->setMinimumWidth(180);
    fixed_active_ = new QCheckBox("Active", fixed_frame_);
    fixed_active_->setObjectName("fixed_active");
    fixed_sigil_ = new QLabel(fixed_frame_);
    fixed_sigil_->setObjectName("fixed_sigil");
    QFont symbol("Symbola");
    symbol.setPointSize(22);
    fixed_sigil_->setFont(symbol);

    auto label = [&](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, fixed_frame_);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("Description", fixed_name_), 0, 0);
    grid->addWidget(fixed_name_, 0, 1, 1, 2);
    grid->addWidget(label("DEGS     MINS", fixed_degs_), 1, 0);
    auto* angle = new QHBoxLayout;
    angle->addWidget(fixed_degs_);
    angle->addWidget(fixed_mins_);
    angle->addStretch();
    grid->addLayout(angle, 1, 1);
    grid->addWidget(label("World View", fixed_world_view_), 2, 0);
    grid->addWidget(fixed_world_view_, 2, 1);
    grid->addWidget(label("Zodiac", fixed_zodiac_), 3, 0);
    grid->addWidget(fixed_zodiac_, 3, 1);
    grid->addWidget(fixed_active_, 4, 1);
    grid->addWidget(new QLabel("Assigned Sigil", fixed_frame_), 5, 0);
    grid->addWidget(fixed_sigil_, 5, 1);
    grid->setRowStretch(6, 1);
    QSizePolicy keep = fixed_frame_->sizePolicy();
    // The layout keeps the frame's room while it is hidden, so the list does not change its width
    // when a point is shown.
    keep.setRetainSizeWhenHidden(true);
    fixed_frame_->setSizePolicy(keep);
    layout->addWidget(fixed_frame_, 1);

    connect(exit, &QPushButton::clicked, this, [this] { exit_window(); });
    connect(info, &QToolButton::clicked, this, [this] { Q_EMIT information_requested("I fixed.rtf"); });
    // A name chosen with the mouse or the keyboard (the list getting the focus chooses none).
    connect(fixed_list_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = fixed_list_->selectedItems();
        if (filling_ || chosen.isEmpty()) return;
        guarded([&] {
            // The row serves as the point's index because refresh_list() adds the names in the
            // model's order: the first row is point 0.
            model_.show_point(static_cast<std::size_t>(fixed_list_->row(chosen.front())));
            refresh_frame();
        });
    });
    // The first handler runs when the field gets the focus, the second when it loses it. With the
    // whole text selected, the first key typed replaces the old value.
    FocusHandlers::attach(fixed_name_, [this] { fixed_name_->selectAll(); }, [this] {
        // A focus loss while the frame is hidden or being filled is no finished edit, so nothing
        // is stored.
        if (filling_ || !fixed_frame_->isVisible()) return;
        guarded([&] {
            // The answer is dealt with first, then the list is rebuilt, whichever of the three
            // results came back. The rebuild clears the selection but does not touch the frame.
            after(model_.leave_name(fixed_name_->text().toStdString()), fixed_name_);
            refresh_list();
        });
    });
    FocusHandlers::attach(fixed_degs_, [this] { fixed_degs_->selectAll(); }, [this] {
        if (filling_ || !fixed_frame_->isVisible()) return;
        guarded([&] { after(model_.leave_degrees(fixed_degs_->text().toStdString()), fixed_degs_); });
    });
    FocusHandlers::attach(fixed_mins_, [this] { fixed_mins_->selectAll(); }, [this] {
        if (filling_ || !fixed_frame_->isVisible()) return;
        guarded([&] { after(model_.leave_minutes(fixed_mins_->text().toStdString()), fixed_mins_); });
    });
    // activated comes only from a choice by the user, not from setCurrentIndex() in fill_list(),
    // so filling_ needs no test. There is no text field to send the focus back to, hence nullptr.
    connect(fixed_world_view_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        guarded([&] { after(model_.choose_world_view(fixed_world_view_->currentText().toStdString()), nullptr); });
    });
    // The zodiacs are read afresh whenever the list gets the focus.
    FocusHandlers::attach(
        fixed_zodiac_,
        [this] {
            if (filling_) return;
            // refresh_frame() puts just the stored zodiac in this list, so the full choice arrives
            // here, with the model's zodiac kept selected. zodiac_names_ must hold a callable,
            // since an empty std::function throws when called.
            guarded([&] { fill_list(fixed_zodiac_, zodiac_names_(), model_.details().zodiac); });
        },
        nullptr);
    connect(fixed_zodiac_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        guarded([&] { after(model_.choose_zodiac(fixed_zodiac_->currentText().toStdString()), nullptr); });
    });
    // clicked, unlike toggled, is not sent by setChecked(), so refresh_frame() can set the tick
    // without its coming back as an edit.
    connect(fixed_active_, &QCheckBox::clicked, this,
            [this](bool ticked) { guarded([&] { after(model_.click_active(ticked), nullptr); }); });
    resize(720, 420);
}

// Settles the screen after the model has answered an edit. On a refusal by the check the text is
// left as typed and its field gets the focus again; on a refusal by the database the controls are
// filled again from the model's details. field may be null.
void FixedPointsWindow::after(FixedPointsEditor::Leave result, QWidget* field) {
    switch (result) {
        case FixedPointsEditor::Leave::stored: break;
        case FixedPointsEditor::Leave::refused_by_check:
            if (field) FocusHandlers::take_focus_back(field);
            break;
        case FixedPointsEditor::Leave::refused_by_database: refresh_frame(); break;
    }
}

// Rebuilds a combo box and selects shown. The match is exact and case-sensitive, so "tropical"
// would not select "Tropical"; findText() then gives -1 and nothing is selected. filling_ ends up
// false whatever it was before, so a caller cannot keep it set across this call.
void FixedPointsWindow::fill_list(QComboBox* list, const std::vector<std::string>& items, const std::string& shown) {
    filling_ = true;
    list->clear();
    for (const std::string& item : items_showing(items, shown)) list->addItem(q_fixed_points(item));
    list->setCurrentIndex(list->findText(q_fixed_points(shown), Qt::MatchExactly | Qt::MatchCaseSensitive));
    filling_ = false;
}

// Rebuilds the rows from the model and leaves none selected, so a click on a name, even the one
// already in the frame, counts as a new selection.
void FixedPointsWindow::refresh_list() {
    filling_ = true;
    fixed_list_->clear();
    for (const std::string& name : model_.names()) fixed_list_->addItem(q_fixed_points(name));
    fixed_list_->setCurrentRow(-1);
    filling_ = false;
}

void FixedPointsWindow::refresh_frame() {
    filling_ = true;
    const FixedPointDetails& d = model_.details();
    fixed_active_->setChecked(d.active);
    fixed_name_->setText(q_fixed_points(d.name));
    fixed_degs_->setText(q_fixed_points(d.degs));
    fixed_mins_->setText(q_fixed_points(d.mins));
    // The flag ends here because fill_list() sets and clears it itself; controls written after
    // such a call would no longer be covered.
    filling_ = false;
    fill_list(fixed_world_view_, model_.world_view_items(), d.world_view);
    // Only the stored zodiac goes in, without a call to zodiac_names_; the others are added when
    // the list gets the focus.
    fill_list(fixed_zodiac_, {d.zodiac}, d.zodiac);
    fixed_sigil_->setText(q_fixed_points(chart_glyph_text(d.sigil)));
    // This comes last, so that the frame appears with the new point's values already in it.
    fixed_frame_->setVisible(model_.frame_visible());
}

void FixedPointsWindow::activate() {
    set_window_background(*this, data_folder_ + "/back_colour.jpg");
    guarded([this] { model_.activate(); });
    // The frame stays hidden until a name is chosen and refresh_frame() asks the model whether to
    // show it.
    fixed_frame_->hide();
    refresh_list();
}

}  // namespace velmorak
