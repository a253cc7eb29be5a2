#pragma once
// The listing windows of the running program: the aspect pairs window (Listings >
// "List aspects or separations for selected events"), LISTINGS DISPLAY on which the
// screen pages are drawn, and the listing tables window (SELECT TABLES FOR LISTINGS
// AND SIMILARS). This class carries out their commands: it sets the counters as each
// command asks, draws through the listings output driver, keeps the event loop
// running between events with a progress display and Cancel, and leaves to the main
// window. The listings read the listing tables through connections of their own, so
// the active events database and table stay open as they were throughout.

#include "core/messages.h"
#include "display/output_drivers.h"
#include "listings/body_listings.h"
#include "listings/listing_host.h"
#include "windows/listings/listing_windows_model.h"
#include "windows/shell/tool_window.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QProgressDialog;
class QWidget;

namespace velmorak {

class Program;
class AspectPairsWindow;
class PlanetaryListingWindow;
class ElementsListingWindow;
class BodyBoxesWindow;
class ListingsDisplayWindow;
class ListingTablesWindow;
class ListingTablesModel;
struct Canvas;

// What the listing windows ask of the rest of the program.
struct ListingWindowHooks {
    std::function<void()> show_main_window;
    // The listing commands of the main window follow the filled listing tables.
    std::function<void()> set_chart_menus;
    std::function<void()> load_colour_sets;
    // screen_display_listings with the program's output driver.
    std::function<void()> screen_display_listings;
    HandlerGuard guard;
};

// Shows a window and brings it to the front with the keyboard focus.
void bring_forward(QWidget& window);

// The progress, event loop and Cancel of a running listing: on the screen the strip
// of a display window, on paper a small window of its own.
class WindowListingHost : public ListingHost {
public:
    WindowListingHost();
    ~WindowListingHost() override;
    WindowListingHost(const WindowListingHost&) = delete;
    WindowListingHost& operator=(const WindowListingHost&) = delete;

    std::function<void(bool)> on_show;
    std::function<void(std::int64_t, std::int64_t)> on_progress;

    // The progress goes to the paper window while `printing` is true, otherwise to the
    // strip of `display` (once it is made). `paper_from_zero`: the paper window's bar
    // is set to 0 each time it shows.
    template <typename Display>
    void show_progress_in(const bool& printing, const std::unique_ptr<Display>& display, bool paper_from_zero) {
        on_show = [this, &printing, &display, paper_from_zero](bool visible) {
            if (printing) {
                if (visible) show_paper_progress(paper_from_zero);
            } else if (display) {
                display->show_progress(visible);
            }
        };
        on_progress = [this, &printing, &display](std::int64_t done, std::int64_t total) {
            if (printing) {
                set_paper_progress(done, total);
            } else if (display) {
                display->set_progress(done, total);
            }
        };
    }
    // The small window of a run on paper, with its progress and Cancel, until
    // close_paper_progress(). It comes up with the run's first progress, after the print
    // dialog was accepted; a dialog cancelled never shows it.
    void open_paper_progress(const QString& label, const QString& title);
    void close_paper_progress();

    // A new run: the first yield lets the windows' events run at once.
    void start() {
        cancelled = false;
        timer_.invalidate();
    }
    void show_progress(bool visible) override {
        if (on_show) on_show(visible);
    }
    void set_progress(std::int64_t done, std::int64_t total) override {
        if (on_progress) on_progress(done, total);
    }
    // The windows' events run about twenty times a second.
    void yield() override;
    bool cancel_requested() override { return cancelled; }

    bool cancelled = false;

private:
    void show_paper_progress(bool from_zero);
    void set_paper_progress(std::int64_t done, std::int64_t total);

    QElapsedTimer timer_;
    std::unique_ptr<QProgressDialog> paper_progress_;
    bool paper_open_ = false;
    QString paper_label_;
    QString paper_title_;
};

class ListingWindows {
public:
    ListingWindows(Program& program, Canvas& canvas, ListingWindowHooks hooks);
    ~ListingWindows();
    ListingWindows(const ListingWindows&) = delete;
    ListingWindows& operator=(const ListingWindows&) = delete;

    // The openers of the main window's commands.
    void open_aspect_pairs();
    void open_planetary();
    void open_elements();
    void open_listing_tables();
    // The page routine of the listing key "aspects listing".
    void add_routines(PageRoutines& routines);

    // Another listing's handling of LISTINGS DISPLAY, by chart key: Continue, Restart
    // and Print go to `command`, Listing Menu to `listing_menu`, a new size to `redraw`.
    struct KeyHandlers {
        std::function<void(ListingCommand)> command;
        std::function<void()> listing_menu;
        std::function<void()> redraw;
        // Hides that listing's own windows when every listing window closes.
        std::function<void()> hide;
        // The listing tables that listing could not open and its session (none when
        // it reads no listing tables).
        const std::vector<std::string>* unopened = nullptr;
        const std::int32_t* session = nullptr;
    };
    void add_key_handlers(const std::string& chart_key, KeyHandlers handlers);
    // Runs a command of a listing under the chart key: set_counters sets its counters
    // and printer flag; then the listings zodiac, the progress and Cancel, the page or
    // the whole print, and after a print every listing window closes.
    void run(ListingCommand command, const std::string& chart_key, const std::function<void()>& set_counters);
    // The progress, event loop and Cancel of the running listing.
    WindowListingHost& host() { return host_; }
    // Every listing window closed, the events location restored, the main window shown.
    void exit_all();
    // LISTINGS DISPLAY, made on first use.
    ListingsDisplayWindow& display_window() { return make_display(); }

    // The windows as they are now (null when not made yet).
    AspectPairsWindow* aspect_pairs() const { return aspect_pairs_.get(); }
    PlanetaryListingWindow* planetary() const { return planetary_.get(); }
    ElementsListingWindow* elements() const { return elements_.get(); }
    // The planetary and the elements listings: ticks, counters and kept rows, for the run.
    PlanetaryListing& planetary_listing() { return planetary_listing_; }
    ElementsListing& elements_listing() { return elements_listing_; }
    ListingsDisplayWindow* display() const { return display_.get(); }
    ListingTablesWindow* listing_tables() const { return tables_window_.get(); }
    // True while a listing collects or prints.
    bool running() const { return running_; }

private:
    ListingsDisplayWindow& make_display();
    // DISPLAY and PRINT of the aspect pairs window; Continue, Restart and Print of
    // LISTINGS DISPLAY.
    void command(ListingCommand command, const char* key = nullptr);
    void run_aspect_listing();
    void run_body_listing(bool elements);
    // The counters, session and unopened tables of the listing of a key.
    struct KeyedListing {
        ListingCounters* counters;
        std::int32_t* session;
        std::vector<std::string>* unopened;
    };
    KeyedListing listing_of(const std::string& key);
    // The window a listing of the key starts from (null when not made).
    QWidget* window_of(const std::string& key) const;
    void redraw();
    void listing_menu();
    // The aspect pairs window's EXIT: that window alone.
    void exit_aspect_pairs();
    // DISPLAY and PRINT of the planetary or the elements window, for the listing of the
    // key, and its EXIT.
    void connect_body_window(BodyBoxesWindow& window, const char* key);
    // EXIT of the planetary or the elements window: every listing window closed.
    void exit_body_window();
    void set_running(bool running);
    void tell_unopened_tables();

    Program& program_;
    Canvas& canvas_;
    ListingWindowHooks hooks_;
    WindowListingHost host_;
    bool running_ = false;
    // The listing key and session whose unopened tables were told.
    std::string told_listing_;
    PlanetaryListing planetary_listing_;
    ElementsListing elements_listing_;
    std::unique_ptr<AspectPairsWindow> aspect_pairs_;
    std::unique_ptr<PlanetaryListingWindow> planetary_;
    std::unique_ptr<ElementsListingWindow> elements_;
    std::unique_ptr<ListingsDisplayWindow> display_;
    std::unique_ptr<ListingTablesModel> tables_model_;
    std::unique_ptr<ListingTablesWindow> tables_window_;
    std::map<std::string, KeyHandlers> key_handlers_;
};

}  // namespace velmorak
