// The chart print window: what it offers, what each activation resets, and the
// choices its PRINT CHARTS button hands over.

#include "windows/print_window.h"

#include "windows/shell_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using test::test_application;

// Checks the window against a fixed list in both directions: the listed boxes must exist under
// their captions, and names of pages that are not offered must yield null.
TEST(ChartPrintWindow, OffersThePagesWhoseDrawingsExistUnderTheirCaptions) {
    // Qt needs its application object before a widget is made, so this call comes first in each
    // test.
    test_application();
    ChartPrintWindow window;
    EXPECT_EQ(window.windowTitle().toStdString(), "CHART PRINT OPTIONS");
    const std::pair<const char*, const char*> boxes[] = {
        {"Geo_standard", "Standard"},         {"geo_harmonics", "Harmonics Chart"},
        {"lemni_standard", "Standard"},       {"lemni_harmonics", "Harmonics Chart"},
        {"helio_standard", "Standard"},       {"helio_harmonics", "Harmonics Chart"},
        {"geo_helio_standard", "Standard"},   {"hermetic_standard", "Standard"},
        {"hermetic_harmonics", "Harmonics Chart"}, {"All_planets", "All Planetary Systems"},
        {"birth", "Birth Charts"},            {"epoch", "Epoch Charts"}};
    for (const auto& [name, caption] : boxes) {
        // Stops the test on a missing box, since the next line reads its text through the pointer.
        ASSERT_NE(window.box(name), nullptr) << name;
        EXPECT_EQ(window.box(name)->text().toStdString(), caption);
    }
    for (const char* absent : {"Geo_star", "geo_compare", "helio_triple", "helio_star", "lemni_star",
                               "hermetic_compare", "geo_helio_star"}) {
        EXPECT_EQ(window.box(absent), nullptr) << absent;
    }
    const std::pair<const char*, const char*> frames[] = {
        {"Frame1", "Geocentric"}, {"Frame3", "Lemnicentric"}, {"Frame4", "Heliocentric"},
        {"geo_helio_frame", "Geo/Helio"}, {"hermetic_frame", "Tychonic"}, {"Frame5", "Special"}};
    for (const auto& [name, caption] : frames) EXPECT_EQ(window.frame(name)->title().toStdString(), caption);
    EXPECT_EQ(window.button("Print_charts")->text().toStdString(), "PRINT CHARTS");
    EXPECT_EQ(window.button("cancel")->text().toStdString(), "CANCEL");
}

// The first argument of activate governs the birth and epoch boxes, the second the Geo/Helio
// frame. The two calls use opposite pairs, so each section is seen both shown and hidden.
TEST(ChartPrintWindow, ActivationUnticksEveryPageAndShowsTheSectionsOnlyWithAnEpoch) {
    test_application();
    ChartPrintWindow window;
    // A child widget counts as visible only when its window is shown, so without this the
    // isVisible checks for true could not pass.
    window.show();
    // The boxes are put in the opposite state to the one expected, so that a reset which did
    // nothing would be noticed.
    window.box("Geo_standard")->setChecked(true);
    window.box("All_planets")->setChecked(true);
    window.box("epoch")->setChecked(true);
    window.box("birth")->setChecked(false);
    window.activate(false, true);
    const ChartPrintChoices c = window.choices();
    EXPECT_FALSE(c.geo_standard);
    EXPECT_FALSE(c.all_planets);
    // Birth comes back ticked even though its box is hidden without an epoch, so a print then
    // still has a section to use.
    EXPECT_TRUE(c.birth);
    EXPECT_FALSE(c.epoch);
    EXPECT_FALSE(window.box("birth")->isVisible());
    EXPECT_FALSE(window.box("epoch")->isVisible());
    EXPECT_TRUE(window.frame("geo_helio_frame")->isVisible());

    window.box("geo_helio_standard")->setChecked(true);
    window.activate(true, false);
    EXPECT_TRUE(window.box("birth")->isVisible());
    EXPECT_TRUE(window.box("epoch")->isVisible());
    EXPECT_FALSE(window.frame("geo_helio_frame")->isVisible());
    // The tick set above is gone together with its frame; a hidden box must not ask for a page.
    EXPECT_FALSE(window.choices().geo_helio_standard);
}

TEST(ChartPrintWindow, PrintChartsHandsOverTheTickedBoxesAndCancelAsksToClose) {
    test_application();
    ChartPrintWindow window;
    window.activate(true, true);
    // A list rather than a single value, so that a second call from one click would show in its
    // size.
    std::vector<ChartPrintChoices> printed;
    int cancels = 0;
    window.on_print = [&](const ChartPrintChoices& c) { printed.push_back(c); };
    window.on_cancel = [&] { ++cancels; };
    window.box("helio_harmonics")->setChecked(true);
    window.box("hermetic_standard")->setChecked(true);
    window.box("epoch")->setChecked(true);
    window.button("Print_charts")->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].helio_harmonics);
    EXPECT_TRUE(printed[0].hermetic_standard);
    EXPECT_FALSE(printed[0].geo_standard);
    // Not ticked in this test: activation did it. Epoch, by contrast, is true because it was
    // ticked above.
    EXPECT_TRUE(printed[0].birth);
    EXPECT_TRUE(printed[0].epoch);
    // These choices have no box in the window, so they must stay false whatever is ticked.
    EXPECT_FALSE(printed[0].geo_star || printed[0].helio_triple || printed[0].geo_compare);
    window.button("cancel")->click();
    EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace velmorak
