// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/shell/window_fit.h"
#include "windows/events/atlas_window.h"
#include "windows/events/error_list_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/widgets/focus_handlers.h"
#include "windows/widgets/marked_rows.h"
#include "windows/widgets/text_width.h"
#include "common/field_validators.h"

#include "platform/runtime_error.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace velmorak {

namespace {

QString q_atlas(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// "51°30′31″ N" from seconds of arc, `positive` for values of 0 and more.
QString angle_text(long value, const char* positive, const char* negative) {
    const ArcSplit s = split_arc_seconds(value, positive, negative);
    return q_atlas(s.degrees + "°" + s.minutes + "′" + s.seconds + "″ " + s.side);
}

// The rules of the Day, Month, Year, Hour (24-hour clock), Minute and Second boxes:
// the entry window's rules for the same fields.
const FieldRule* const kClockRules[] = {&field_rule::day,      &field_rule::month,   &field_rule::number,
                                        &field_rule::hours_24, &field_rule::minutes, &field_rule::minutes};

// The width of the State and County lists in characters: the longest country name of the
// delivered places ("South Georgia and the South Sandwich Islands").
constexpr int kListWidthCharacters = 44;
// The narrowest the lists become where a large font leaves the window too little room for
// that width (their entries are then elided), rather than making the window scroll sideways.
constexpr int kListNarrowestCharacters = 20;

// Sizes a State or County list for the font it is drawn in now. Qt keeps a list's smallest
// size from the font it first measured (a list made at a large font stayed as high, its row
// in the window with it, after the font was made smaller), so the smallest size is the
// list's own, set here for each font: as high as the list wants to be at that font, and
// narrower only where the window has no more room.
void fit_list_to_font(QComboBox& list) {
    list.setMinimumContentsLength(0);
    list.setMinimumContentsLength(kListWidthCharacters);
    list.setMinimumWidth(list.fontMetrics().averageCharWidth() * kListNarrowestCharacters);
    list.setFixedHeight(list.sizeHint().height());
}

// A text wrapped to the width the window gives it. As a window is laid out its layouts
// ask a wrapped label its height for a width many times over, each asking laying the whole
// text out again (the atlas's help texts cost its first opening 20 M instructions so); the
// label keeps the last heights it found for its text and font, so a width asked again
// costs nothing.
class WrappedLabel : public QLabel {
public:
    WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

    int heightForWidth(int width) const override {
        if (text() != measured_text_ || font() != measured_font_) {
            heights_.clear();
            measured_text_ = text();
            measured_font_ = font();
        }
        for (const auto& [w, h] : heights_)
            if (w == width) return h;
        const int height = QLabel::heightForWidth(width);
        if (heights_.size() == kKept) heights_.erase(heights_.begin());
        heights_.emplace_back(width, height);
        return height;
    }

protected:
    bool event(QEvent* e) override {
        // What else the height depends on: the style's metrics and the label's margins.
        if (e->type() == QEvent::StyleChange || e->type() == QEvent::ContentsRectChange) heights_.clear();
        return QLabel::event(e);
    }

private:
    static constexpr std::size_t kKept = 4;
    mutable std::vector<std::pair<int, int>> heights_;
    mutable QString measured_text_;
    mutable QFont measured_font_;
};

QLabel* help_label(const char* name, const char* text, QWidget* parent) {
    auto* label = new WrappedLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// ---- The list of places ----

// The places of the last search as the list shows them: each cell is made when the list
// paints its row, so a search of 500 places makes only the rows in sight.
class AtlasPlacesModel : public QAbstractTableModel {
public:
    AtlasPlacesModel(const Atlas& atlas, QObject* parent) : QAbstractTableModel(parent), atlas_(atlas) {}

    // The places (indexes of the atlas's last search) to list; nothing when they are
    // those listed.
    void show(const std::vector<std::uint32_t>& places) {
        if (generation_ == atlas_.generation() && places_ == places) return;
        beginResetModel();
        places_ = places;
        generation_ = atlas_.generation();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(places_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        // A search made since, not yet shown, has other places under these indexes.
        if (!index.isValid() || generation_ != atlas_.generation()) return {};
        const std::uint32_t p = places_[static_cast<std::size_t>(index.row())];
        if (role == Qt::TextAlignmentRole && index.column() == 3)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case 0: return q_atlas(atlas_.name(p));
        case 1: return q_atlas(atlas_.region_name(p));
        case 2: return q_atlas(atlas_.country_name(p));
        case 3: {
            const auto population = atlas_.place(p).population;
            return population > 0 ? QLocale().toString(static_cast<qlonglong>(population)) : QString();
        }
        default: return q_atlas(atlas_.zone_name(p));
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* const kHeaders[kColumns] = {"Place", "County", "State", "Population", "Time zone"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
        return QString(kHeaders[section]);
    }

private:
    static constexpr int kColumns = 5;
    const Atlas& atlas_;
    std::vector<std::uint32_t> places_;
    std::uint64_t generation_ = 0;
};

// A cell of the list of places drawn as the style draws it, with its text laid out once:
// the style lays each text out three times over (for the text's place, for its elision,
// and to draw it), half the cost of showing a new list. Only with the Fusion style, whose
// cells' text is Qt's common style's; another style (a platform's own may colour a chosen
// row's text otherwise) draws its cells itself. Its rows are as high as the marks over
// capitals reach ("Örebro", "Århus").
class PlaceCellDelegate : public MarkedRowsDelegate {
public:
    using MarkedRowsDelegate::MarkedRowsDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        if (style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            return MarkedRowsDelegate::paint(painter, option, index);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        // The background, the selection and the focus, as the style draws them.
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        if (text.isEmpty()) return;
        // The text where and in the colour the style puts it: a line as wide as the cell's
        // room for text less the style's margins, elided when longer, and set at the top of
        // its room aligned as the cell asks.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room =
            style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(margin, 0, -margin, 0);
        QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell.state & QStyle::State_Active)) group = QPalette::Inactive;
        QTextOption line_option;
        line_option.setWrapMode(QTextOption::ManualWrap);
        line_option.setTextDirection(cell.direction);
        line_option.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
        QTextLayout layout(text, cell.font);
        layout.setTextOption(line_option);
        const auto lay_out = [&] {
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(room.width());
            line.setPosition(QPointF(0, 0));
            layout.endLayout();
            return line;
        };
        QTextLine line = lay_out();
        if (line.naturalTextWidth() > room.width()) {
            layout.setText(QFontMetrics(cell.font).elidedText(text, cell.textElideMode, room.width()));
            line = lay_out();
        }
        const QSize size(static_cast<int>(line.naturalTextWidth()), static_cast<int>(line.height()));
        const QRect placed = QStyle::alignedRect(cell.direction, cell.displayAlignment, size, room);
        painter->save();
        painter->setClipRect(cell.rect);
        painter->setPen(cell.palette.color(
            group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, QPointF(room.x(), placed.top()));
        painter->restore();
    }
};

// ---- The atlas control ----

AtlasControlWidget::AtlasControlWidget(AtlasLookup& lookup, bool with_clock, QWidget* parent)
    : QWidget(parent), lookup_(lookup), with_clock_(with_clock) {
    setObjectName("atlas_control");
    state_ = new QComboBox(this);
    state_->setObjectName("State");
    state_->setToolTip("The state or country the place lies in");
    county_ = new QComboBox(this);
    county_->setObjectName("County");
    county_->setToolTip("The region (county, state, province) the place lies in");
    county_->installEventFilter(this);
    // The lists are as wide as the longest country name delivered rather than as their
    // longest entry: measuring each of 250 countries' names cost the window's first showing
    // more than its search.
    state_->installEventFilter(this);
    for (QComboBox* list : {state_, county_}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        fit_list_to_font(*list);
    }
    city_ = new QLineEdit(this);
    city_->setObjectName("City");
    city_->setToolTip("The first letters of the city, town or village; the most populous places come first");
    city_->installEventFilter(this);
    places_ = new QTreeView(this);
    places_->setObjectName("places");
    places_model_ = new AtlasPlacesModel(lookup_.atlas(), places_);
    places_->setModel(places_model_);
    places_->setItemDelegate(new PlaceCellDelegate(places_));
    places_->setRootIsDecorated(false);
    places_->setItemsExpandable(false);
    places_->setUniformRowHeights(true);
    places_->setAllColumnsShowFocus(true);
    places_->header()->setStretchLastSection(true);
    keep_column_widths(*places_, {34, 22, 22, 13});
    places_->setMinimumHeight(220);
    places_->installEventFilter(this);
    county_field_ = new QLineEdit(this);
    county_field_->setObjectName("county_field");
    county_field_->setReadOnly(true);
    county_field_->setFocusPolicy(Qt::NoFocus);
    coordinates_ = new QLabel(this);
    coordinates_->setObjectName("coordinates");
    in_force_ = new WrappedLabel(QString(), this);
    in_force_->setObjectName("time_in_force");

    connect(state_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (syncing_ || row < 0) return;
        lookup_.choose_country(state_entries_[static_cast<std::size_t>(row)]);
        refresh();
    });
    connect(county_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (syncing_ || row < 0) return;
        lookup_.choose_region(county_entries_[static_cast<std::size_t>(row)]);
        refresh();
    });
    connect(city_, &QLineEdit::textEdited, this, [this](const QString& text) {
        lookup_.search_text = text.toStdString();
        lookup_.search();
        refresh();
    });
    connect(places_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& row) {
        if (syncing_ || !row.isValid()) return;
        lookup_.choose(static_cast<std::size_t>(row.row()));
        show_choice();
    });
    connect(places_, &QTreeView::doubleClicked, this, [this] { Q_EMIT place_picked(); });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("State", this), 0, 0);
    grid->addWidget(state_, 0, 1);
    grid->addWidget(new QLabel("County", this), 1, 0);
    grid->addWidget(county_, 1, 1);
    grid->addWidget(new QLabel("City", this), 2, 0);
    grid->addWidget(city_, 2, 1);
    grid->addWidget(places_, 3, 0, 1, 2);
    grid->addWidget(new QLabel("County of the place", this), 4, 0);
    grid->addWidget(county_field_, 4, 1);
    grid->addWidget(coordinates_, 5, 0, 1, 2);
    if (with_clock_) {
        auto* clock = new QHBoxLayout;
        const char* names[] = {"Day", "Month", "Year", "Hour", "Minute", "Second"};
        const int widths[] = {36, 36, 64, 36, 36, 36};
        for (std::size_t k = 0; k < clock_.size(); ++k) {
            clock->addWidget(new QLabel(names[k], this));
            clock_[k] = new QLineEdit(this);
            clock_[k]->setObjectName(names[k]);
            clock_[k]->setMaximumWidth(widths[k]);
            connect(clock_[k], &QLineEdit::textEdited, this, &AtlasControlWidget::clock_edited);
            FocusHandlers::attach(clock_[k], nullptr, [this, k] { clock_box_left(k); });
            clock->addWidget(clock_[k]);
        }
        clock->addStretch();
        grid->addLayout(clock, 6, 0, 1, 2);
        grid->addWidget(in_force_, 7, 0, 1, 2);
    } else {
        in_force_->hide();
    }
    grid->setColumnStretch(1, 1);

    QWidget::setTabOrder(state_, county_);
    QWidget::setTabOrder(county_, city_);
    QWidget::setTabOrder(city_, places_);
    QWidget* last = places_;
    for (QLineEdit* box : clock_) {
        if (!box) continue;
        QWidget::setTabOrder(last, box);
        last = box;
    }
    fill_states();
}

void AtlasControlWidget::fill_states() {
    states_write_count_ = db::write_count();
    syncing_ = true;
    state_->clear();
    state_entries_ = {Atlas::kAny};
    state_->addItem("(every country)");
    for (std::uint32_t c : lookup_.atlas().countries_in_order()) {
        state_entries_.push_back(c);
        state_->addItem(q_atlas(lookup_.atlas().countries()[c]));
    }
    syncing_ = false;
}

void AtlasControlWidget::fill_counties() {
    if (counties_country_ == lookup_.country && counties_write_count_ == db::write_count()) return;
    syncing_ = true;
    county_->clear();
    county_entries_ = {Atlas::kAny};
    county_->addItem("(every region)");
    county_->setEnabled(lookup_.country != Atlas::kAny && lookup_.atlas().has_regions(lookup_.country));
    counties_country_ = lookup_.country;
    counties_write_count_ = db::write_count();
    counties_listed_ = false;
    syncing_ = false;
    if (county_->hasFocus() || lookup_.region != Atlas::kAny) list_counties();
}

void AtlasControlWidget::list_counties() {
    if (counties_listed_ || lookup_.country == Atlas::kAny) return;
    counties_listed_ = true;
    syncing_ = true;
    for (std::uint32_t r : lookup_.atlas().regions_of(lookup_.country)) {
        county_entries_.push_back(r);
        county_->addItem(q_atlas(lookup_.atlas().regions()[r]));
    }
    syncing_ = false;
}

void AtlasControlWidget::fill_places() { places_model_->show(lookup_.matches); }

void AtlasControlWidget::refresh() {
    // A country the place window added since is listed.
    if (states_write_count_ != db::write_count()) fill_states();
    syncing_ = true;
    const auto state_row = std::find(state_entries_.begin(), state_entries_.end(), lookup_.country);
    if (state_row != state_entries_.end()) state_->setCurrentIndex(static_cast<int>(state_row - state_entries_.begin()));
    syncing_ = false;
    fill_counties();
    syncing_ = true;
    const auto county_row = std::find(county_entries_.begin(), county_entries_.end(), lookup_.region);
    if (county_row != county_entries_.end())
        county_->setCurrentIndex(static_cast<int>(county_row - county_entries_.begin()));
    if (city_->text().toStdString() != lookup_.search_text) city_->setText(q_atlas(lookup_.search_text));
    fill_places();
    if (lookup_.chosen) {
        places_->setCurrentIndex(places_model_->index(static_cast<int>(*lookup_.chosen), 0));
    } else {
        places_->setCurrentIndex({});
    }
    if (with_clock_) {
        const AtlasControl& c = lookup_.control;
        const long values[] = {c.Day, c.Month, c.Year, c.Hour, c.Minute, c.Second};
        for (std::size_t k = 0; k < clock_.size(); ++k) {
            if (clock_[k]->text() != QString::number(values[k])) clock_[k]->setText(QString::number(values[k]));
        }
        clock_[5]->setEnabled(c.UseSeconds);
    }
    syncing_ = false;
    show_choice();
}

void AtlasControlWidget::show_choice() {
    const AtlasControl& c = lookup_.control;
    if (c.Latitude == kAtlasNoPlace) {
        county_field_->clear();
        coordinates_->setText(lookup_.matches.empty() ? "No place of that name." : "");
    } else {
        county_field_->setText(q_atlas(c.County));
        coordinates_->setText("Latitude " + angle_text(c.Latitude, "N", "S") + "    Longitude " +
                              angle_text(c.Longitude, "W", "E"));
    }
    in_force_->setText(q_atlas(atlas_time_in_force_text(c)));
}

void AtlasControlWidget::clock_edited() {
    // Only a text its box accepts reaches the look-up: a refused box keeps the value it
    // had, so the time in force and UPDATE EVENT never read letters or a blank as 0.
    AtlasControl& c = lookup_.control;
    long* values[] = {&c.Day, &c.Month, &c.Year, &c.Hour, &c.Minute, &c.Second};
    for (std::size_t k = 0; k < clock_.size(); ++k) {
        const std::string text = clock_[k]->text().toStdString();
        if (field_accepts(*kClockRules[k], text)) *values[k] = clock_[k]->text().toLong();
    }
    lookup_.read_zone_now();
    show_choice();
}

void AtlasControlWidget::clock_box_left(std::size_t k) {
    if (!messages_ || !clock_[k]->isEnabled()) return;
    if (check_field(*kClockRules[k], clock_[k]->text().toStdString(), false, *messages_))
        FocusHandlers::take_focus_back(clock_[k]);
}

bool AtlasControlWidget::refuse_faulty_clock_box() {
    for (std::size_t k = 0; k < clock_.size(); ++k) {
        if (!clock_[k] || !clock_[k]->isEnabled()) continue;
        const std::string text = clock_[k]->text().toStdString();
        if (field_accepts(*kClockRules[k], text)) continue;
        if (messages_) check_field(*kClockRules[k], text, false, *messages_);
        FocusHandlers::take_focus_back(clock_[k]);
        return true;
    }
    return false;
}

void AtlasControlWidget::take_focus() {
    QTimer::singleShot(0, city_, [this] {
        city_->setFocus(Qt::OtherFocusReason);
        city_->selectAll();
    });
}

bool AtlasControlWidget::eventFilter(QObject* watched, QEvent* e) {
    // A font chosen while the window is open (a larger desktop font) sizes the lists anew,
    // once every widget has taken the font.
    if ((watched == state_ || watched == county_) && e->type() == QEvent::FontChange) {
        auto* list = static_cast<QComboBox*>(watched);
        QTimer::singleShot(0, list, [list] { fit_list_to_font(*list); });
    }
    // The County list reads the chosen country's regions when the user goes to it.
    if (watched == county_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress ||
                               e->type() == QEvent::Wheel || e->type() == QEvent::KeyPress)) {
        list_counties();
    }
    // The search box selects its text as it takes the focus, so that a new name typed
    // replaces the old one; after a click, once the click has placed the cursor.
    if (watched == city_ && e->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        QTimer::singleShot(0, city_, [this] { city_->selectAll(); });
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the search box takes the place chosen (the most populous match), as
        // the window's default button does; the arrow goes on to the list of places.
        if (watched == city_ && enter) {
            Q_EMIT place_picked();
            return true;
        }
        if (watched == city_ && key == Qt::Key_Down && places_model_->rowCount() > 0) {
            places_->setFocus(Qt::TabFocusReason);
            if (!places_->currentIndex().isValid()) places_->setCurrentIndex(places_model_->index(0, 0));
            return true;
        }
        if (watched == places_ && enter && places_->currentIndex().isValid()) {
            Q_EMIT place_picked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- The windows ----

AtlasWindowBase::AtlasWindowBase(Program& program, const char* object_name, const char* caption, QWidget* parent)
    : QWidget(parent, Qt::Window), program_(program) {
    setObjectName(object_name);
    setWindowTitle(caption);
}

AtlasWindowBase::~AtlasWindowBase() {
    // The control and its list read the atlas and the look-up until they are gone (a list
    // laid out again as the window closes asks for its rows): they go first.
    delete control_;
}

bool AtlasWindowBase::ensure_atlas() {
    if (lookup_) return true;
    const auto& database = program_.reference_databases.place_database;
    if (!database) {
        program_.messages.show(windowTitle().toStdString(), "The place database is not open.",
                               MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    // Each search reads the place database open at the time (a backup reopens it), so
    // the places the place window adds or corrects are found as they now are.
    // A place another program left without a point the atlas can read is left out, and told
    // once a run with the other rows of the data files no reader takes.
    RowFaults& faults = program_.reference_databases.faults;
    atlas_ = std::make_unique<Atlas>(
        [&references = program_.reference_databases]() -> db::Database& {
            if (!references.place_database)
                throw RuntimeError(error_number::database_error, "The place database is not open.");
            return *references.place_database;
        },
        &faults);
    lookup_.emplace(*atlas_, &faults, &program_.messages);
    control_ = new AtlasControlWidget(*lookup_, with_clock(), this);
    place_control(*control_);
    return true;
}

QPushButton* AtlasWindowBase::button(const char* object_name) const {
    return findChild<QPushButton*>(QString::fromUtf8(object_name));
}

void AtlasWindowBase::closeEvent(QCloseEvent* e) {
    if (refuse_user_close(program_.messages, *this, *e)) return;
    QWidget::closeEvent(e);
}

bool AtlasWindowBase::event(QEvent* e) {
    if (activations_.is_new_activation(*e)) activate();
    return QWidget::event(e);
}

void AtlasWindowBase::show_for_lookup() {
    lookup_->begin();
    control_->refresh();
    show();
    raise();
    activateWindow();
    control_->take_focus();
}

void AtlasWindowBase::activate() { set_window_background(*this, program_.data_folder + "/sun_moon.jpg"); }

namespace {

QPushButton* command_button(QWidget* window, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

AtlasWindow::AtlasWindow(Program& program, EventEntryWindow& entry, QWidget* parent)
    : AtlasWindowBase(program, "pcatlas", kAtlasCaption, parent), entry_(entry) {
    auto* info = new QToolButton(this);
    info->setObjectName("Picture1");
    info->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    info->setAutoRaise(true);
    info->setToolTip("Help on the atlas");
    connect(info, &QToolButton::clicked, this, [this] { Q_EMIT information_requested("I no_pcatlas.rtf"); });
    auto* label1 = help_label(
        "Label1", "If no names appear in the \"State\" drop down list click the \"Info\" symbol for help:", this);
    auto* label2 = help_label("Label2", "First select \"State\" or \"Country\" from the State drop down list:", this);
    auto* label3 = help_label("Label3", "Select the required \"City\", \"Town\" or \"Village\":", this);
    auto* label4 = help_label("label4", "You cannot change the County field:", this);
    auto* label5 = help_label(
        "Label5",
        "You should allow the atlas to update these fields. Before entering the atlas you should have entered "
        "the \"Date\" and \"Time\" information already in VELMORAK. However if you know what you are doing you may "
        "edit these fields. If you have entered the \"Date\" or \"Time\" fields incorrectly you can click on the "
        "Cancel button, correct your mistake and return to the atlas.",
        this);
    help_ = {label1, label2, label3, label4, label5, info};

    auto* update = command_button(this, "update", "&UPDATE EVENT");
    update->setToolTip("Copy the place, its coordinates, the date, the time and the time in force to the event "
                       "(Enter in the City box)");
    // The window's default: Enter in the City box or on a place does what it does.
    update->setDefault(true);
    auto* cancel_button = command_button(this, "cancel", "&CANCEL");
    hide_help_ = command_button(this, "hide_help", "&HIDE HELP TEXTS");
    connect(update, &QPushButton::clicked, this, &AtlasWindow::update_event);
    connect(cancel_button, &QPushButton::clicked, this, &AtlasWindow::cancel);
    connect(hide_help_, &QPushButton::clicked, this, &AtlasWindow::toggle_help);

    // The help texts and the atlas control scroll when a large font needs more room than the
    // window has, rather than being drawn over each other.
    auto* content = new QWidget(this);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    auto* help_row = new QHBoxLayout;
    help_row->addWidget(label1, 1);
    help_row->addWidget(info);
    body->addLayout(help_row);
    body->addWidget(label2);
    body->addWidget(label3);
    control_area_ = new QVBoxLayout;
    body->addLayout(control_area_, 1);
    body->addWidget(label4);
    body->addWidget(label5);
    // The commands below the control are wider than a very small screen (a desktop at three
    // times its text): the whole window scrolls.
    auto* top = new QVBoxLayout(scrolling_window_body(this));
    top->setContentsMargins(window_layout_margins(*this));
    top->addWidget(content, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(update);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    buttons->addWidget(hide_help_);
    top->addLayout(buttons);
    resize(760, 640);
}

void AtlasWindow::place_control(AtlasControlWidget& control) {
    control_area_->addWidget(&control);
    control.tell_faults_through(program_.messages);
    connect(&control, &AtlasControlWidget::place_picked, this, &AtlasWindow::update_event);
}

bool AtlasWindow::twelve_hour_clock() const {
    try {
        return program_.program_options.recordset && program_.program_options.option_clock_format();
    } catch (const std::exception&) {
        return false;
    }
}

void AtlasWindow::ask_for_event() {
    if (!ensure_atlas()) return;
    bool seconds = false;
    try {
        seconds = program_.program_options.recordset && program_.program_options.option_time_input_secs();
    } catch (const std::exception&) {
        seconds = false;
    }
    const auto focus =
        hand_event_to_atlas(program_.entry_window, twelve_hour_clock(), seconds, lookup()->control, program_.messages);
    if (focus) {
        entry_.focus_box(*focus);
        return;
    }
    show_for_lookup();
}

void AtlasWindow::update_event() {
    if (!lookup()) return;
    // A date or clock box holding what its rule refuses is put right before anything is copied.
    if (control()->refuse_faulty_clock_box()) return;
    const AtlasOutcome outcome = lookup()->update_event(twelve_hour_clock(), program_.messages);
    if (outcome.focus_atlas) {
        control()->take_focus();
        return;
    }
    if (!outcome.hide_window) return;
    hide();
    entry_.activateWindow();
    entry_.receive_writes(outcome.writes, outcome.focus.value_or(EntryControl::inp_source));
}

void AtlasWindow::cancel() { hide(); }

void AtlasWindow::toggle_help() {
    const bool show = !help_shown();
    hide_help_->setText(show ? "&HIDE HELP TEXTS" : "S&HOW HELP TEXTS");
    for (QWidget* w : help_) w->setVisible(show);
}

bool AtlasWindow::help_shown() const { return !help_.front()->isHidden(); }

PlaceAtlasWindow::PlaceAtlasWindow(Program& program, QWidget* parent)
    : AtlasWindowBase(program, "PCEPOCH", kPlaceAtlasCaption, parent) {
    auto* label = help_label("Label1",
                             "First select the State/Country and then the City/Place name from the drop down menus. "
                             "Click UPDATE to update the location or CANCEL to do nothing.",
                             this);
    auto* update_button = command_button(this, "SSCommand2", "&UPDATE");
    update_button->setDefault(true);
    auto* cancel_button = command_button(this, "SSCommand1", "&CANCEL");
    connect(update_button, &QPushButton::clicked, this, &PlaceAtlasWindow::update);
    connect(cancel_button, &QPushButton::clicked, this, &PlaceAtlasWindow::cancel);
    // As in the event's atlas: the window scrolls at a large font.
    auto* content = new QWidget(this);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(label);
    control_area_ = new QVBoxLayout;
    body->addLayout(control_area_, 1);
    auto* top = new QVBoxLayout(scrolling_window_body(this));
    top->setContentsMargins(window_layout_margins(*this));
    top->addWidget(content, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(update_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    top->addLayout(buttons);
    resize(720, 520);
}

void PlaceAtlasWindow::place_control(AtlasControlWidget& control) {
    control_area_->addWidget(&control);
    connect(&control, &AtlasControlWidget::place_picked, this, &PlaceAtlasWindow::update);
}

void PlaceAtlasWindow::ask_for_place(double target, const std::string& own_place_text) {
    if (!ensure_atlas()) return;
    target_ = target;
    std::string search = own_place_text;
    const auto first = search.find_first_not_of(' ');
    search = first == std::string::npos ? std::string() : search.substr(first);
    if (const auto comma = search.find(','); comma != std::string::npos) search = search.substr(0, comma);
    while (!search.empty() && search.back() == ' ') search.pop_back();
    if (search.size() > 1) lookup()->control.City = search;
    show_for_lookup();
}

void PlaceAtlasWindow::set_receiver(double target, std::function<void(const PlaceAnswer&)> receiver) {
    receivers_[target] = std::move(receiver);
}

void PlaceAtlasWindow::update() {
    if (!lookup()) return;
    const PlaceAnswer answer = lookup()->update_place(target_, program_.messages);
    if (!answer.hide_window) {
        if (lookup()->control.Latitude == kAtlasNoPlace) control()->take_focus();
        return;
    }
    hide();
    const auto receiver = receivers_.find(answer.target);
    if (receiver != receivers_.end() && receiver->second) receiver->second(answer);
}

void PlaceAtlasWindow::cancel() {
    hide();
    // The window that asked comes back to the front with its entries, as after CANCEL
    // in the place window.
    PlaceAnswer answer;
    answer.hide_window = true;
    answer.target = target_;
    answer.focus = PlaceAnswerFocus::after_cancel;
    const auto receiver = receivers_.find(target_);
    if (receiver != receivers_.end() && receiver->second) receiver->second(answer);
}

void attach_atlas(EventEntryWindow& entry, AtlasWindow& atlas) {
    QObject::connect(&entry, &EventEntryWindow::atlas_lookup_requested, &atlas, &AtlasWindow::ask_for_event);
    QObject::connect(&atlas, &AtlasWindow::information_requested, &entry, &EventEntryWindow::information_requested);
}

}  // namespace velmorak
