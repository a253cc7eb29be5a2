// The chart print window: what it offers, what each activation resets, and the
// choices its PRINT CHARTS button hands over.

#include "windows/charts/print_window.h"

#include "windows/shell/shell_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velmorak {
namespace {

using test::test_application;

// Captions repeat from frame to frame (Standard stands in five of them), so boxes are looked up by
// object name and tied to their frame through the parent widget.
TEST(ChartPrintWindow, OffersEveryPageOfEachFrameUnderItsCaption) {
    test_application();
    ChartPrintWindow window;
    EXPECT_EQ(window.windowTitle().toStdString(), "CHART PRINT OPTIONS");
    // Each box, its caption, its frame, and the choice it sets.
    const struct {
        const char *name, *caption, *frame;
        // A pointer to member lets each row name its field in ChartPrintChoices, so one loop can
        // read them all.
        bool ChartPrintChoices::*choice;
    } boxes[] = {
        {"Geo_standard", "Standard", "Frame1", &ChartPrintChoices::geo_standard},
        {"Geo_star", "Star", "Frame1", &ChartPrintChoices::geo_star},
        {"geo_compare", "Compare Chart", "Frame1", &ChartPrintChoices::geo_compare},
        {"geo_harmonics", "Harmonics Chart", "Frame1", &ChartPrintChoices::geo_harmonics},
        {"lemni_standard", "Standard", "Frame3", &ChartPrintChoices::lemni_standard},
        {"lemni_star", "Star", "Frame3", &ChartPrintChoices::lemni_star},
        {"lemni_compare", "Compare Chart", "Frame3", &ChartPrintChoices::lemni_compare},
        {"lemni_harmonics", "Harmonics Chart", "Frame3", &ChartPrintChoices::lemni_harmonics},
        {"helio_standard", "Standard", "Frame4", &ChartPrintChoices::helio_standard},
        {"helio_star", "Star", "Frame4", &ChartPrintChoices::helio_star},
        {"helio_triple", "Triple", "Frame4", &ChartPrintChoices::helio_triple},
        {"helio_compare", "Compare Chart", "Frame4", &ChartPrintChoices::helio_compare},
        {"helio_harmonics", "Harmonics Chart", "Frame4", &ChartPrintChoices::helio_harmonics},
        {"geo_helio_standard", "Standard", "geo_helio_frame", &ChartPrintChoices::geo_helio_standard},
        {"geo_helio_star", "Star", "geo_helio_frame", &ChartPrintChoices::geo_helio_star},
        {"hermetic_standard", "Standard", "hermetic_frame", &ChartPrintChoices::hermetic_standard},
        {"hermetic_star", "Star", "hermetic_frame", &ChartPrintChoices::hermetic_star},
        {"hermetic_compare", "Compare Chart", "hermetic_frame", &ChartPrintChoices::hermetic_compare},
        {"hermetic_harmonics", "Harmonics Chart", "hermetic_frame", &ChartPrintChoices::hermetic_harmonics},
        {"All_planets", "All Planetary Systems", "Frame5", &ChartPrintChoices::all_planets},
    };
    // The three arguments say whether there is an epoch, whether the Geo/Helio frame is offered
    // and whether there is a compared event. All true, so no box is held back.
    window.activate(true, true, true);
    for (const auto& box : boxes) {
        // The pointer is used on the next lines, so a missing box has to end the test here.
        ASSERT_NE(window.box(box.name), nullptr) << box.name;
        EXPECT_EQ(window.box(box.name)->text().toStdString(), box.caption);
        EXPECT_EQ(window.box(box.name)->parentWidget(), window.frame(box.frame)) << box.name;
        // Ticking the box alone sets its choice alone.
        window.box(box.name)->setChecked(true);
        const ChartPrintChoices c = window.choices();
        // Each box is checked against every row of the table: with Geo_star ticked, geo_star must
        // be true and the other nineteen false. Two boxes wired to one choice, or to each other's,
        // would fail.
        for (const auto& other : boxes) EXPECT_EQ(c.*other.choice, other.choice == box.choice) << box.name;
        // Cleared again so that the next box is also ticked alone.
        window.box(box.name)->setChecked(false);
    }
    EXPECT_EQ(window.box("birth")->text().toStdString(), "Birth Charts");
    EXPECT_EQ(window.box("epoch")->text().toStdString(), "Epoch Charts");
    // The object name and the caption can differ: hermetic_frame is shown to the user as Tychonic.
    const std::pair<const char*, const char*> frames[] = {
        {"Frame1", "Geocentric"}, {"Frame3", "Lemnicentric"}, {"Frame4", "Heliocentric"},
        {"geo_helio_frame", "Geo/Helio"}, {"hermetic_frame", "Tychonic"}, {"Frame5", "Special"}};
    for (const auto& [name, caption] : frames) EXPECT_EQ(window.frame(name)->title().toStdString(), caption);
    EXPECT_EQ(window.button("Print_charts")->text().toStdString(), "PRINT CHARTS");
    EXPECT_EQ(window.button("cancel")->text().toStdString(), "CANCEL");
}

// Every page box of the window, ticked alone with Birth Charts, as found among the
// window's own boxes: PRINT CHARTS goes on to the print dialog, none is refused as no
// chart ("All Planetary Systems" was). Each box ticked alone without Birth Charts (and
// no epoch) is refused for want of a section.
TEST(ChartPrintWindow, EveryPageBoxTickedAloneWithBirthChartsIsAChartToPrint) {
    test_application();
    ChartPrintWindow window;
    window.activate(true, true, true);
    std::vector<QCheckBox*> pages;
    // findChildren goes down through the frames, so the boxes come from the window itself and not
    // from a list kept here. The two section boxes are left out because they choose no page.
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->objectName() != "birth" && box->objectName() != "epoch") pages.push_back(box);
    }
    // Guards against a search that finds too little and so passes with nothing tried. A page box
    // added to the window changes this number.
    ASSERT_EQ(pages.size(), 20u);
    for (QCheckBox* page : pages) {
        SCOPED_TRACE(page->objectName().toStdString() + " (" + page->text().toStdString() + ")");
        // Clears the sections too, as activation leaves Birth Charts ticked.
        for (QCheckBox* box : window.findChildren<QCheckBox*>()) box->setChecked(false);
        page->setChecked(true);
        window.box("birth")->setChecked(true);
        // An empty optional means there is something to print; otherwise it holds the message to
        // show.
        const std::optional<Message> told = nothing_chosen_to_print(window.choices());
        // The text is read only when the expectation fails, which is just when a message is there.
        EXPECT_FALSE(told.has_value()) << told->text;
        window.box("birth")->setChecked(false);
        // The page is still ticked and only the section is gone, so the refusal must be about the
        // section and not about the page.
        const std::optional<Message> no_section = nothing_chosen_to_print(window.choices());
        ASSERT_TRUE(no_section.has_value());
        EXPECT_EQ(no_section->text, "You must select Birth Charts or Epoch Charts to print");
    }
}

TEST(ChartPrintWindow, ActivationUnticksEveryPageAndShowsTheSectionsOnlyWithAnEpoch) {
    test_application();
    ChartPrintWindow window;
    // isVisible is false for any child of a window that is not shown, so without this the checks
    // for visible boxes would fail.
    window.show();
    // Leaves the window as an earlier use might: pages ticked, the epoch chosen and Birth Charts
    // off, the reverse of what activation should leave.
    window.box("Geo_standard")->setChecked(true);
    window.box("All_planets")->setChecked(true);
    window.box("epoch")->setChecked(true);
    window.box("birth")->setChecked(false);
    window.box("helio_compare")->setChecked(true);
    // No epoch, Geo/Helio offered, no compared event.
    window.activate(false, true, false);
    const ChartPrintChoices c = window.choices();
    EXPECT_FALSE(c.geo_standard);
    EXPECT_FALSE(c.all_planets);
    // Birth Charts is ticked again although its box is hidden; otherwise the user would have no
    // section chosen and no way to choose one.
    EXPECT_TRUE(c.birth);
    EXPECT_FALSE(c.epoch);
    EXPECT_FALSE(window.box("birth")->isVisible());
    EXPECT_FALSE(window.box("epoch")->isVisible());
    EXPECT_TRUE(window.frame("geo_helio_frame")->isVisible());
    // Without a compared event there is nothing to compare with.
    EXPECT_FALSE(c.helio_compare);
    for (const char* name : {"geo_compare", "helio_compare", "hermetic_compare", "lemni_compare"}) {
        EXPECT_FALSE(window.box(name)->isVisible()) << name;
    }
    // Only the compare boxes go; their neighbours in the same frame stay.
    EXPECT_TRUE(window.box("Geo_star")->isVisible());

    // Ticked while their frame is on view, so the next activation has to clear them as well as
    // hide the frame. A tick left in a hidden frame would print charts the user cannot see chosen.
    window.box("geo_helio_standard")->setChecked(true);
    window.box("geo_helio_star")->setChecked(true);
    // Each argument is turned round from the first call, which shows that what was hidden comes
    // back and is not lost for good.
    window.activate(true, false, true);
    EXPECT_TRUE(window.box("birth")->isVisible());
    EXPECT_TRUE(window.box("epoch")->isVisible());
    EXPECT_FALSE(window.frame("geo_helio_frame")->isVisible());
    EXPECT_FALSE(window.choices().geo_helio_standard);
    EXPECT_FALSE(window.choices().geo_helio_star);
    for (const char* name : {"geo_compare", "helio_compare", "hermetic_compare", "lemni_compare"}) {
        EXPECT_TRUE(window.box(name)->isVisible()) << name;
    }
}

TEST(ChartPrintWindow, PrintChartsHandsOverTheTickedBoxesAndCancelAsksToClose) {
    test_application();
    ChartPrintWindow window;
    window.activate(true, true, false);
    // Keeps a copy of each set of choices handed over, so the number of calls can be checked along
    // with what they held.
    std::vector<ChartPrintChoices> printed;
    int cancels = 0;
    window.on_print = [&](const ChartPrintChoices& c) { printed.push_back(c); };
    window.on_cancel = [&] { ++cancels; };
    window.box("helio_harmonics")->setChecked(true);
    window.box("hermetic_standard")->setChecked(true);
    // Only the epoch is ticked here; Birth Charts is expected below because activation ticked it,
    // and the two sections can be printed together.
    window.box("epoch")->setChecked(true);
    // click() runs the handler before it returns, so the result can be read at once without an
    // event loop.
    window.button("Print_charts")->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].helio_harmonics);
    EXPECT_TRUE(printed[0].hermetic_standard);
    EXPECT_FALSE(printed[0].geo_standard);
    EXPECT_TRUE(printed[0].birth);
    EXPECT_TRUE(printed[0].epoch);
    EXPECT_FALSE(printed[0].geo_star || printed[0].helio_triple || printed[0].geo_compare);
    window.button("cancel")->click();
    // CANCEL calls its own handler once; closing is left to whoever set on_cancel.
    EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace velmorak
