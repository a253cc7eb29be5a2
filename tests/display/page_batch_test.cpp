// Batch printing of chart pages: which pages print, in which order and world view,
// from which slot, and the one document they make.

#include "canvas_fixture.h"

#include "display/batch_printing.h"
#include "platform/runtime_error.h"

namespace velmorak::testing {
namespace {

// Drives print_charts with stub page routines and checks what reaches the recording printer.
// BatchPrinting marks the columns of slot 2 and points the page routines at note(), which logs the
// routine with the world view and display slot in force at that moment, then draws a line so that
// a page comes out. The log therefore shows both the order of the pages and the state the batch
// had set before each call. Windows keeps the changes of the busy pointer and counts the showings
// of the main window. The tests tick boxes in ChartPrintChoices, run the batch, and compare log,
// printer counts, slots and request.
struct Windows : OutputDriverWindows {
    void set_aspect_pattern_frame_visible(bool) override {}
    void set_adjust_time_frame_visible(bool) override {}
    void show_main_window() override { ++main_shown; }
    void set_busy(bool busy) override { busy_calls.push_back(busy); }
    int main_shown = 0;
    std::vector<bool> busy_calls;
};

// Members are initialised in the order they are declared, so batch must stay below the slots,
// zodiac, request, windows and routines it is built from. Tests change slots, request and routines
// after that and expect the batch to follow, which works only while it refers to these very
// objects.
struct BatchPrinting : CanvasFixture {
    ChartSlots slots;
    std::string zodiac = "Tropical";
    DoubleChartRequest request;
    Windows windows;
    BatchPageRoutines routines;
    BatchPrint batch{canvas, slots, zodiac, 1, request, windows, routines};
    std::vector<std::string> log;  // "routine kind | world view | display slot"
    int aspect_reads = 0;

    BatchPrinting() {
        slots.active_slot = 2;
        slots.display_slot = 2;
        slots.compare_slot = 3;
        auto& s = slots.columns(2);
        // Each column holds its own number, so a value found elsewhere tells which column it was
        // copied from: "c29" can only come from column 29.
        for (int k = 0; k < 55; ++k) s[static_cast<std::size_t>(k)] = "c" + std::to_string(k);
        s[50] = "Y";
        routines.read_aspect_set = [this] { ++aspect_reads; };
        // For the routines that take a page kind: geo_page called with "Standard" logs "geo
        // Standard". The name is held as a pointer, which is sound here because the names passed
        // in are string literals.
        auto kinded = [this](const char* name) {
            return [this, name](const std::string& kind) { note(std::string(name) + " " + kind); };
        };
        auto plain = [this](const char* name) { return [this, name] { note(name); }; };
        routines.geo_page = kinded("geo");
        routines.lemni_page = kinded("lemni");
        routines.helio_page = kinded("helio");
        routines.geo_helio_page = kinded("geo_helio");
        routines.geo_harmonics = plain("geo_harmonics");
        routines.lemni_harmonics = plain("lemni_harmonics");
        routines.helio_harmonics = plain("helio_harmonics");
        routines.all_planets_page = plain("all_planets");
        routines.geo_double = plain("geo_double");
        routines.lemni_double = plain("lemni_double");
        routines.helio_double = plain("helio_double");
    }
    // Each page routine draws one line, so its page is emitted.
    void note(const std::string& what) {
        // World view and slot are read while the page runs, not after the batch. That is what
        // tells a geocentric page from a Tychonic one, since both go through the geo routines.
        log.push_back(what + " | " + display.world_view + " | " + std::to_string(slots.display_slot));
        Colour c = 0;
        display_line(canvas, 0, 10, 0, 10, c, 0);
    }
};

TEST_F(BatchPrinting, TickedPagesPrintInTheFixedOrderAsOneDocument) {
    ChartPrintChoices c;
    c.geo_standard = c.geo_harmonics = c.lemni_standard = c.helio_standard = c.helio_harmonics = true;
    // The hermetic boxes have no routines of their own: their pages show up in the log as geo
    // pages under the Tychonic world view.
    c.helio_triple = c.geo_helio_standard = c.all_planets = c.hermetic_standard = c.hermetic_harmonics = true;
    print_charts(batch, c);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "geo Standard | Geocentric | 2", "geo_harmonics | Geocentric | 2",
                       "lemni Standard | Lemnicentric | 2", "helio Standard | Heliocentric | 2",
                       "helio Triple | Heliocentric | 2", "helio_harmonics | Heliocentric | 2",
                       "geo_helio Standard | Geo/Helio | 2", "all_planets | All Planets | 2",
                       "geo Standard | Tychonic | 2", "geo_harmonics | Tychonic | 2"}));
    // One read of the aspect set for each of the ten pages.
    EXPECT_EQ(aspect_reads, 10);
    EXPECT_EQ(printer.documents, 1);
    EXPECT_EQ(printer.pages_emitted, 10);
    EXPECT_FALSE(printer.tracker.open());
    // The busy pointer goes on once and off once for the whole batch, not once per page.
    EXPECT_EQ(windows.busy_calls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(display.round_page_shape);
}

TEST_F(BatchPrinting, EveryBoxTickedPrintsAllTwentyPagesInTheirRowsOrder) {
    ChartPrintChoices c;
    // The list is written out by hand, so a new box has to be added here as well as to the
    // expected log. Its order has no effect on printing: hermetic_star stands second in its group
    // here but prints last.
    for (bool* box : {&c.geo_standard, &c.geo_star, &c.geo_compare, &c.geo_harmonics, &c.lemni_standard,
                      &c.lemni_star, &c.lemni_compare, &c.lemni_harmonics, &c.helio_standard, &c.helio_star,
                      &c.helio_triple, &c.helio_compare, &c.helio_harmonics, &c.geo_helio_standard,
                      &c.geo_helio_star, &c.all_planets, &c.hermetic_standard, &c.hermetic_star,
                      &c.hermetic_compare, &c.hermetic_harmonics}) {
        *box = true;
    }
    print_charts(batch, c);
    // The rows of the chart print window, top to bottom: Tychonic star last.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "geo Standard | Geocentric | 2", "geo Star | Geocentric | 2",
                       "geo_double | Geocentric | 2", "geo_harmonics | Geocentric | 2",
                       "lemni Standard | Lemnicentric | 2", "lemni Star | Lemnicentric | 2",
                       "lemni_double | Lemnicentric | 2", "lemni_harmonics | Lemnicentric | 2",
                       "helio Standard | Heliocentric | 2", "helio Star | Heliocentric | 2",
                       "helio Triple | Heliocentric | 2", "helio_double | Heliocentric | 2",
                       "helio_harmonics | Heliocentric | 2", "geo_helio Standard | Geo/Helio | 2",
                       "geo_helio Star | Geo/Helio | 2", "all_planets | All Planets | 2",
                       "geo Standard | Tychonic | 2", "geo_double | Tychonic | 2",
                       "geo_harmonics | Tychonic | 2", "geo Star | Tychonic | 2"}));
    EXPECT_EQ(printer.pages_emitted, 20);
}

// Three boxes in two sections make six pages. The order differs between the sections: the
// heliocentric comparison comes before the harmonics page in the birth pages, but after it in the
// epoch pages.
TEST_F(BatchPrinting, EpochPagesFollowTheBirthPagesFromAnEpochCopyInSlotSix) {
    ChartPrintChoices c;
    c.geo_standard = c.helio_harmonics = c.helio_compare = true;
    c.epoch = true;
    print_charts(batch, c);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "geo Standard | Geocentric | 2", "helio_double | Heliocentric | 2",
                       "helio_harmonics | Heliocentric | 2", "geo Standard | Geocentric | 6",
                       "helio_harmonics | Heliocentric | 6", "helio_double | Heliocentric | 6"}));
    EXPECT_EQ(printer.documents, 1);
    EXPECT_EQ(printer.pages_emitted, 6);
    // Slot 6 is a rewritten copy of slot 2. Column 6 now holds what was in column 29 and column 19
    // what was in column 41, while column 18 keeps its own value.
    const auto& epoch = slots.columns(6);
    EXPECT_EQ(epoch[1], "Epoch");
    EXPECT_EQ(epoch[6], "c29");   // the epoch place
    EXPECT_EQ(epoch[19], "c41");  // the epoch hour
    EXPECT_EQ(epoch[23], "GMT");
    EXPECT_EQ(epoch[24], "Z");
    EXPECT_EQ(epoch[18], "c18");  // the calendar stays the event's
    // The comparison page printed last leaves its pair behind: the epoch copy in slot 6 first, and
    // the compare slot, 3, second.
    EXPECT_EQ(slots.first_chart_slot, 6);
    EXPECT_EQ(slots.second_chart_slot, 3);
    EXPECT_EQ(request.double_chart_kind, "C");
}

TEST_F(BatchPrinting, OnlyEpochPagesWhenBirthIsUnticked) {
    ChartPrintChoices c;
    c.geo_compare = c.hermetic_compare = true;
    c.birth = false;
    c.epoch = true;
    // The last comparison of the main window asked for a Tychonic outer chart; the
    // comparison pages show both charts in their page's view.
    request.tychonic_view = true;
    // Reads the flag while the page runs. If the batch left the old request in place, the log
    // would show "Tychonic outer" instead of "geo_double", even on the page whose own world view
    // is Tychonic.
    routines.geo_double = [this] { note(request.tychonic_view ? "Tychonic outer" : "geo_double"); };
    print_charts(batch, c);
    EXPECT_EQ(log, (std::vector<std::string>{"geo_double | Geocentric | 6", "geo_double | Tychonic | 6"}));
    EXPECT_EQ(request.double_chart_flags, (std::array<bool, 2>{true, true}));
}

// The geocentric and Tychonic comparison pages show both charts' houses; the
// lemnicentric and heliocentric ones keep the flags as the user last set them.
TEST_F(BatchPrinting, OnlyTheGeocentricAndTychonicComparisonsTurnOnBothChartsHouses) {
    std::vector<std::string> flags;
    auto note_flags = [&](const char* name) {
        // name is captured by value because it is a parameter of note_flags, which has returned by
        // the time the page runs. The list of flags can be held by reference, since it lives until
        // the end of the test.
        return [&, name] {
            flags.push_back(std::string(name) + " " + (request.double_chart_flags[0] ? "1" : "0") +
                            (request.double_chart_flags[1] ? "1" : "0"));
            note(name);
        };
    };
    routines.geo_double = note_flags("geo");
    routines.lemni_double = note_flags("lemni");
    routines.helio_double = note_flags("helio");
    ChartPrintChoices c;
    c.lemni_compare = c.helio_compare = c.hermetic_compare = true;
    print_charts(batch, c);
    // Both flags start out off. The Tychonic page comes after the other two, so they still see 00,
    // and the flags turn to 11 only for the page that needs them.
    EXPECT_EQ(flags, (std::vector<std::string>{"lemni 00", "helio 00", "geo 11"}));
}

// A page that fails ends the batch: the busy pointer goes and the document is closed
// with the pages drawn, so no print job stays open behind the error.
TEST_F(BatchPrinting, APageThatFailsClosesTheDocumentAndClearsTheBusyPointer) {
    // Throws before anything is noted, so the failing page leaves no entry in the log.
    routines.lemni_page = [this](const std::string&) { throw RuntimeError(5, "Invalid procedure call or argument"); };
    ChartPrintChoices c;
    c.geo_standard = c.lemni_standard = c.helio_standard = true;
    // The error must still reach the caller after the clean-up; the heliocentric page that was
    // also ticked is never started.
    EXPECT_THROW(print_charts(batch, c), RuntimeError);
    EXPECT_EQ(log, (std::vector<std::string>{"geo Standard | Geocentric | 2"}));
    EXPECT_EQ(windows.busy_calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(printer.documents, 1);
    EXPECT_FALSE(printer.tracker.open());
}

TEST_F(BatchPrinting, NothingTickedOpensTheDialogButLeavesNoJobAndNoSheet) {
    print_charts(batch, ChartPrintChoices{});
    const auto ops = printer.paper.calls;
    // front() on an empty list is undefined, so the test has to stop here if nothing was recorded.
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().op, "print_dialog");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(printer.documents, 0);
    EXPECT_EQ(printer.pages_emitted, 0);
    EXPECT_FALSE(printer.tracker.open());
}

// The window's PRINT CHARTS refuses choices that print no page before the print dialog.
TEST(BatchPrintChoices, ChoicesThatPrintNoPageAreToldAndAnyPageOfASectionIsPrinted) {
    const char* const no_chart = "You must select one or more charts to print";
    const char* const no_section = "You must select Birth Charts or Epoch Charts to print";
    ChartPrintChoices nothing;
    // With no box ticked, the missing chart is what the user is told about, whichever section is
    // chosen. The message about sections appears only once a box is ticked.
    ChartPrintChoices nothing_of_either = nothing;
    nothing_of_either.birth = false;
    nothing_of_either.epoch = true;
    ChartPrintChoices last_box;
    // Ticks the last box of the rows, as first_box ticks the first, so a check that stops short at
    // either end would fail a case.
    last_box.hermetic_harmonics = true;
    ChartPrintChoices no_section_chosen = last_box;
    no_section_chosen.birth = false;
    ChartPrintChoices epoch_only = no_section_chosen;
    epoch_only.epoch = true;
    ChartPrintChoices first_box;
    first_box.geo_standard = true;
    const struct {
        const char* what;
        ChartPrintChoices choices;
        const char* told;  // nullptr: printed
    } cases[] = {
        {"no box ticked", nothing, no_chart},
        {"no box ticked, the epoch section chosen", nothing_of_either, no_chart},
        {"a box, neither section", no_section_chosen, no_section},
        {"the last box, the birth section", last_box, nullptr},
        {"the first box, the birth section", first_box, nullptr},
        {"a box, the epoch section only", epoch_only, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<Message> told = nothing_chosen_to_print(c.choices);
        if (c.told == nullptr) {
            EXPECT_FALSE(told.has_value()) << c.what;
            continue;
        }
        // ASSERT rather than EXPECT, because reading the title of an empty optional is undefined.
        // A failure here also skips the remaining cases.
        ASSERT_TRUE(told.has_value()) << c.what;
        EXPECT_EQ(told->title, "NO CHART SELECTED") << c.what;
        EXPECT_EQ(told->text, c.told) << c.what;
    }
}

TEST_F(BatchPrinting, CancelledDialogAndDraconicRefusalPrintNothing) {
    printer.cancel_dialog = true;
    ChartPrintChoices c;
    c.geo_standard = true;
    print_charts(batch, c);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(windows.main_shown, 1);
    // The busy pointer may be set only after the dialog is accepted; a cancelled dialog brings
    // back the main window without touching it.
    EXPECT_TRUE(windows.busy_calls.empty());

    printer.cancel_dialog = false;
    // Wipes the record of the cancelled dialog, so that the check for no calls below covers the
    // Draconic run alone.
    printer.paper.clear();
    zodiac = "Draconic";
    BatchPrint draconic{canvas, slots, zodiac, 0, request, windows, routines};
    print_charts(draconic, c);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(printer.paper.calls.empty());  // not even the dialog
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, "ERROR USING DRACONIC ZODIAC");
    EXPECT_TRUE(display.print_to_printer);
}

}  // namespace
}  // namespace velmorak::testing
