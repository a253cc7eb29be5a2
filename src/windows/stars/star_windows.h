#pragma once
// The windows of the fixed-star catalogue, opened from the main window: the star
// catalogue ("STAR DATABASE"), the star options with their group names, and the fixed
// points. Each is made when first opened, hides the main window while it is shown and
// shows it again when left; leaving the catalogue reloads the catalogue in memory, so
// the next chart shows the stars as edited.

#include "core/messages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmorak {

class Program;
class StarCatalogueEditor;
class StarOptionsModel;
class StarGroupNamesModel;
class FixedPointsEditor;
class StarDatabaseWindow;
class StarOptionsWindow;
class StarGroupWindow;
class FixedPointsWindow;

// What the star windows ask of the rest of the program.
struct StarWindowHooks {
    std::function<void()> show_main_window;
    std::function<void()> hide_main_window;
    // Reads the star catalogue into memory again (and reports the chart-star group's faults).
    std::function<void()> reload_star_catalogue;
    // "Tropical", "Draconic" and the user zodiacs, read afresh.
    std::function<std::vector<std::string>()> zodiac_names;
    // Runs a handler; a run-time error nobody handled ends the program there.
    std::function<void(const std::function<void()>&)> guard;
    // The information window should show this text file of the data folder.
    std::function<void(const std::string&)> show_information;
};

class StarWindows {
public:
    StarWindows(Program& program, StarWindowHooks hooks);
    ~StarWindows();
    StarWindows(const StarWindows&) = delete;
    StarWindows& operator=(const StarWindows&) = delete;

    // The main window's buttons STAR DATABASE, STAR OPTIONS and FIXED POINTS.
    void open_star_database();
    void open_star_options();
    void open_fixed_points();

    // The star file is about to close (a backup copies it): the catalogue and fixed-point
    // windows, which work on its record sets, are discarded, to be made again over the file
    // opened anew when next opened.
    void star_file_closing();

    // The windows as they are now (null when not made, or discarded).
    StarDatabaseWindow* star_database() const { return star_database_.get(); }
    StarOptionsWindow* star_options() const { return star_options_.get(); }
    StarGroupWindow* star_group() const { return star_group_.get(); }
    FixedPointsWindow* fixed_points() const { return fixed_points_.get(); }

private:
    void leave_star_database();
    void leave_star_options();
    void open_group_names();
    void leave_group_names();
    void leave_fixed_points();
    StarOptionsWindow& make_star_options();
    template <typename W>
    void show(W& window);

    Program& program_;
    StarWindowHooks hooks_;
    std::unique_ptr<StarCatalogueEditor> catalogue_model_;
    std::unique_ptr<StarDatabaseWindow> star_database_;
    std::unique_ptr<StarOptionsModel> options_model_;
    std::unique_ptr<StarOptionsWindow> star_options_;
    std::unique_ptr<StarGroupNamesModel> group_model_;
    std::unique_ptr<StarGroupWindow> star_group_;
    std::unique_ptr<FixedPointsEditor> fixed_model_;
    std::unique_ptr<FixedPointsWindow> fixed_points_;
};

}  // namespace velmorak
