#include "windows/shell/program.h"
#include "stars/fixed_points_editor.h"
#include "stars/star_catalogue_editor.h"
#include "stars/star_group_names.h"
#include "stars/star_options.h"
#include "windows/stars/fixed_points_window.h"
#include "windows/stars/star_database_window.h"
#include "windows/stars/star_options_window.h"
#include "windows/stars/star_windows.h"

namespace velmorak {

namespace {

// A window is discarded after the event that asked for it is over, since that event
// may be its own button's.
template <typename W>
void discard(std::unique_ptr<W>& window) {
    if (!window) return;
    window->hide();
    window.release()->deleteLater();
}

}  // namespace

StarWindows::StarWindows(Program& program, StarWindowHooks hooks) : program_(program), hooks_(std::move(hooks)) {}

StarWindows::~StarWindows() = default;

template <typename W>
void StarWindows::show(W& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void StarWindows::star_file_closing() {
    // Their editors go as the windows are made again (a discarded window may still take the
    // events already sent to it).
    discard(star_database_);
    discard(fixed_points_);
}

// ---- STAR DATABASE

void StarWindows::open_star_database() {
    if (!star_database_) {
        catalogue_model_ = std::make_unique<StarCatalogueEditor>(*program_.reference_databases.stars_recordset,
                                                                 program_.program_options, program_.messages);
        star_database_ = std::make_unique<StarDatabaseWindow>(*catalogue_model_, program_.data_folder, hooks_.guard);
        QObject::connect(star_database_.get(), &StarDatabaseWindow::exited, [this] { leave_star_database(); });
        QObject::connect(star_database_.get(), &StarDatabaseWindow::information_requested,
                         [this](const QString& file) { hooks_.show_information(file.toStdString()); });
    }
    show(*star_database_);
    hooks_.hide_main_window();
}

void StarWindows::leave_star_database() {
    star_database_->hide();
    hooks_.show_main_window();
    hooks_.guard([this] { hooks_.reload_star_catalogue(); });
}

// ---- STAR OPTIONS and NAME STAR GROUPS

StarOptionsWindow& StarWindows::make_star_options() {
    if (!star_options_) {
        options_model_ = std::make_unique<StarOptionsModel>(program_.program_options, program_.messages);
        star_options_ = std::make_unique<StarOptionsWindow>(*options_model_, program_.data_folder, hooks_.guard);
        QObject::connect(star_options_.get(), &StarOptionsWindow::exited, [this] { leave_star_options(); });
        QObject::connect(star_options_.get(), &StarOptionsWindow::group_names_requested,
                         [this] { open_group_names(); });
    }
    return *star_options_;
}

void StarWindows::open_star_options() {
    StarOptionsWindow& window = make_star_options();
    window.refresh();
    show(window);
    hooks_.hide_main_window();
}

void StarWindows::leave_star_options() {
    star_options_->hide();
    hooks_.show_main_window();
}

void StarWindows::open_group_names() {
    // The options window is discarded: it is built again, with the new names in its
    // lists, when the group names are left.
    discard(star_options_);
    group_model_ = std::make_unique<StarGroupNamesModel>(program_.program_options, program_.messages);
    star_group_ = std::make_unique<StarGroupWindow>(*group_model_, hooks_.guard);
    QObject::connect(star_group_.get(), &StarGroupWindow::exited, [this] { leave_group_names(); });
    show(*star_group_);
}

void StarWindows::leave_group_names() {
    discard(star_group_);
    // The catalogue window's group list is built afresh, with the new names, when next opened.
    discard(star_database_);
    hooks_.guard([this] { load_program_options(program_.program_options); });
    StarOptionsWindow& window = make_star_options();
    window.refresh();
    show(window);
    window.focus_first();
}

// ---- FIXED POINTS

void StarWindows::open_fixed_points() {
    if (!fixed_points_) {
        fixed_model_ = std::make_unique<FixedPointsEditor>(*program_.reference_databases.fixed_points_recordset,
                                                           program_.messages);
        fixed_points_ = std::make_unique<FixedPointsWindow>(*fixed_model_, program_.data_folder, hooks_.guard,
                                                            hooks_.zodiac_names);
        QObject::connect(fixed_points_.get(), &FixedPointsWindow::exited, [this] { leave_fixed_points(); });
        QObject::connect(fixed_points_.get(), &FixedPointsWindow::information_requested,
                         [this](const QString& file) { hooks_.show_information(file.toStdString()); });
    }
    show(*fixed_points_);
    hooks_.hide_main_window();
}

void StarWindows::leave_fixed_points() {
    hooks_.show_main_window();
    fixed_points_->hide();
}

}  // namespace velmorak
