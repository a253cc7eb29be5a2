#pragma once
// The planetary phenomena listing over a span of whole years: either the solar and
// lunar eclipses of the span, each with the Sun's and the Moon's positions at the
// greatest eclipse, or the aspects, ingresses, stations and node and apsis passages
// of the chosen bodies in one world view, found by stepping the five-sample window
// through the span. The listing is written as dated rows, one page at a time on the
// screen (the run keeps its place, so the next page goes on where the last one
// stopped) or every page on paper.
//
// The entries come from a source that yields them in date order; a screen page and a
// printed page differ only in how many rows they hold, so screen pages in a row list
// exactly what the printed listing lists.

#include "ephemeris/ephemeris_run.h"
#include "ephemeris/phenomena_detectors.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace velmorak {

enum class PhenomenaView : std::int8_t { geocentric, tychonic, heliocentric, lemnicentric, eclipses };

// The choices of a run, taken from the search window when DISPLAY or PRINT was pressed.
struct PhenomenaRequest {
    std::int32_t start_year = 2005;
    std::int32_t end_year = 2010;
    std::string calendar = "G";  // "G" Gregorian, anything else Julian
    PhenomenaView view = PhenomenaView::geocentric;
    std::string aspect_set = "Standard";
    PhenomenaSearch search;
    PhenomenaBodies bodies;
    // The bodies' positions of an entry interpolated in the sample window, or
    // calculated at its moment.
    bool interpolate_positions = true;
};

// The world view the positions are calculated in ("Geocentric" for the eclipses).
std::string phenomena_world_view(PhenomenaView view);
SampleKind phenomena_kind(PhenomenaView view);
// Days between two samples: geocentric 5, 2 with Mercury ticked, 1 with the Moon or
// the Moon's perigee ticked (its true place moves up to 6 degrees a day);
// heliocentric 6, 4 with Venus, 2 with Mercury; lemnicentric 1.
float phenomena_step(const PhenomenaRequest& request);

// 0 h UT of 1 January of a year in the calendar; a year outside 16 bits raises overflow.
double first_of_year(std::int32_t year, const std::string& calendar);
// Whether the planetary tables serve a run of these years: the days before the start
// that the sample window and the eclipse search reach back to, and the days after
// the end that they reach forward to.
bool phenomena_years_served(std::int32_t start_year, std::int32_t end_year, const std::string& calendar);
// The first and the last year a run may take.
std::int32_t first_phenomena_year(const std::string& calendar);
std::int32_t last_phenomena_year(const std::string& calendar);

// Rows of entries on a page.
inline constexpr int kPhenomenaScreenRows = 39;
inline constexpr int kPhenomenaPrintedRows = 70;

// The entries of a run in listing order, produced window by window.
class PhenomenaSource {
public:
    virtual ~PhenomenaSource() = default;
    // The next entry; false when the listing has ended (the span passed, or the user
    // cancelled).
    virtual bool next(PhenomenaEntry& entry) = 0;
    // How far the search has come through the span, 0..100.
    virtual int progress() const = 0;
};

// Makes the source of a run: sets up the calculation (world view, switches, zodiac,
// aspect set). Returns nullptr when the run cannot
// start (a zodiac the table lacks: its message has been shown).
std::unique_ptr<PhenomenaSource> make_phenomena_source(EphemerisContext& context, const PhenomenaRequest& request);

// A listing on the screen or on paper.
class PhenomenaListing {
public:
    PhenomenaListing(EphemerisContext& context, PhenomenaRequest request);
    ~PhenomenaListing();
    PhenomenaListing(const PhenomenaListing&) = delete;
    PhenomenaListing& operator=(const PhenomenaListing&) = delete;

    // Draws the next screen page on the destination "Phenomena" (the first one on the
    // first call). False when the run could not start.
    bool next_screen_page();
    // Draws the page shown last again, as it was (after the window was resized).
    void redraw_screen_page();
    // Prints the whole listing from its start on the printing control's document (the
    // caller opens and finishes it). False when the run could not start.
    bool print_all();

    // Whether the listing has ended: a further page would be empty.
    bool finished() const { return finished_; }
    // The number of the page drawn last.
    int page() const { return page_; }
    bool cancelled() const { return cancelled_; }
    const PhenomenaRequest& request() const { return request_; }

private:
    bool start();
    void heading();
    void write(const PhenomenaEntry& entry);
    bool take(PhenomenaEntry& entry);
    void draw_screen_page(const std::vector<PhenomenaEntry>& entries);

    EphemerisContext& c_;
    PhenomenaRequest request_;
    std::unique_ptr<PhenomenaSource> source_;
    bool started_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    int page_ = 0;
    // One entry read ahead, to know whether a further page has anything on it.
    std::deque<PhenomenaEntry> ahead_;
    std::vector<PhenomenaEntry> shown_;
    double end_ = 0.0;

    // Page geometry.
    int lines_ = 44;
    int line_ = 0;
    float x0_ = 0.0f, width_ = 0.0f, y_ = 0.0f, step_ = 0.0f, top_ = 0.0f, half_blank_ = 0.0f;
};

}  // namespace velmorak
