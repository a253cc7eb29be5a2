// The atlas windows inside the running program: with the atlas in use the entry window's
// place button opens "VELMORAK ATLAS" over the delivered place database, and UPDATE EVENT
// fills the entry window; the place-only atlas answers the window that asked.

#include "windows/events/atlas_window.h"

#include "windows/events/event_entry_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace velmorak {
namespace {

using C = EntryControl;
using test::have_test_data;
using test::kNoTestData;
using test::box_text;
using test::set_box;
using test::settle;

class AtlasInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
        running.emplace("velmorak_atlas_");
        running->shell.start();
        settle();
        running->program.chart_options.store("pc_atlas", db::Value(true));
        running->shell.new_event();
        settle();
    }
    EventEntryWindow& entry() { return running->shell.entry_window(); }
    // An event in Paris on 1 July 1990 at 15:00, looked up in the atlas.
    void look_up_paris() {
        set_box(entry(), C::inp_place, "Paris");
        set_box(entry(), C::INP_DAY, "1");
        set_box(entry(), C::INP_MONTH, "7");
        set_box(entry(), C::INP_YEAR, "1990");
        set_box(entry(), C::inp_hours, "15");
        set_box(entry(), C::inp_mins, "0");
        set_box(entry(), C::inp_secs, "0");
        entry().place_lookup();
        settle();
    }
    AtlasWindow& atlas() { return running->shell.atlas_window(); }

    std::optional<test::ShellInDataFolder> running;
};

TEST_F(AtlasInTheProgram, ALondonBirthOf1944GetsItsPlaceAndDoubleSummerTime) {
    set_box(entry(), C::inp_place, "London, England");
    set_box(entry(), C::INP_DAY, "6");
    set_box(entry(), C::INP_MONTH, "6");
    set_box(entry(), C::INP_YEAR, "1944");
    set_box(entry(), C::inp_hours, "12");  // the test options keep the 24-hour clock
    set_box(entry(), C::inp_mins, "0");
    set_box(entry(), C::inp_secs, "0");
    entry().place_lookup();
    settle();
    ASSERT_TRUE(atlas().isVisible()) << (running->messages.empty() ? "" : running->messages.last().text);
    AtlasControlWidget& control = *atlas().control();
    ASSERT_GT(control.place_list()->topLevelItemCount(), 0);
    // The most populous London comes first.
    EXPECT_EQ(control.place_list()->topLevelItem(0)->text(2).toStdString(), "United Kingdom");
    EXPECT_EQ(control.clock_box(2)->text(), "1944");
    EXPECT_EQ(control.clock_box(3)->text(), "12");
    EXPECT_TRUE(control.time_in_force()->text().contains("BDST")) << control.time_in_force()->text().toStdString();

    atlas().button("update")->click();
    settle();
    EXPECT_FALSE(atlas().isVisible());
    EXPECT_EQ(box_text(entry(), C::inp_place).toStdString(), "London, England, United Kingdom");
    EXPECT_EQ(box_text(entry(), C::inp_lat_deg), "51");
    EXPECT_EQ(box_text(entry(), C::inp_long_ew), "W");
    EXPECT_EQ(box_text(entry(), C::inp_hours), "12");
    EXPECT_EQ(box_text(entry(), C::inp_lz), "M");
    EXPECT_EQ(box_text(entry(), C::inp_dst), "2");
    EXPECT_TRUE(entry().box(C::inp_dst)->isVisibleTo(&entry()));  // the meridian layout is shown
    EXPECT_FALSE(entry().box(C::inp_time_zone)->isVisibleTo(&entry()));
}

TEST_F(AtlasInTheProgram, AStateNarrowsTheCitiesAndHelpTextsToggle) {
    look_up_paris();
    AtlasControlWidget& control = *atlas().control();
    control.state_list()->setCurrentText("United States");
    settle();
    ASSERT_GT(control.place_list()->topLevelItemCount(), 1);
    for (int row = 0; row < control.place_list()->topLevelItemCount(); ++row)
        EXPECT_EQ(control.place_list()->topLevelItem(row)->text(2).toStdString(), "United States");
    EXPECT_TRUE(control.county_list()->isEnabled());
    control.county_list()->setCurrentText("Texas");
    settle();
    ASSERT_EQ(control.place_list()->topLevelItemCount(), 1);
    EXPECT_EQ(control.place_list()->topLevelItem(0)->text(1).toStdString(), "Texas");

    EXPECT_TRUE(atlas().help_shown());
    atlas().button("hide_help")->click();
    EXPECT_FALSE(atlas().help_shown());
    EXPECT_EQ(atlas().button("hide_help")->text(), "S&HOW HELP TEXTS");
    atlas().button("hide_help")->click();
    EXPECT_TRUE(atlas().help_shown());

    atlas().button("cancel")->click();
    settle();
    EXPECT_FALSE(atlas().isVisible());
    EXPECT_EQ(box_text(entry(), C::inp_place), "Paris");  // nothing copied
}

TEST_F(AtlasInTheProgram, EnterInTheCityBoxAndAltUUpdateTheEventByKeys) {
    for (const bool by_enter : {true, false}) {
        SCOPED_TRACE(by_enter ? "Enter" : "Alt+U");
        look_up_paris();
        ASSERT_TRUE(atlas().isVisible());
        QApplication::setActiveWindow(&atlas());
        settle();
        auto* city = atlas().findChild<QLineEdit*>("City");
        ASSERT_NE(city, nullptr);
        city->setFocus(Qt::MouseFocusReason);
        city->selectAll();
        QTest::keyClicks(city, "London");
        settle();
        ASSERT_GT(atlas().control()->place_list()->topLevelItemCount(), 0);
        if (by_enter)
            QTest::keyClick(city, Qt::Key_Return);
        else
            QTest::keyClick(city, Qt::Key_U, Qt::AltModifier);
        for (int waited = 0; waited < 1000 && atlas().isVisible(); waited += 20) QTest::qWait(20);
        EXPECT_FALSE(atlas().isVisible());
        EXPECT_EQ(box_text(entry(), C::inp_place).toStdString(), "London, England, United Kingdom");
    }
    EXPECT_TRUE(atlas().button("update")->isDefault());
}

TEST_F(AtlasInTheProgram, ADayOfZeroKeepsTheAtlasClosed) {
    set_box(entry(), C::inp_place, "Ulm");
    set_box(entry(), C::INP_DAY, "0");
    entry().place_lookup();
    settle();
    EXPECT_FALSE(atlas().isVisible());
    ASSERT_FALSE(running->messages.empty());
    EXPECT_EQ(running->messages.last().title, "ERROR IN DAY ENTRY");
}

TEST_F(AtlasInTheProgram, ThePlaceOnlyAtlasAnswersTheWindowThatAsked) {
    PlaceAtlasWindow& places = running->shell.place_atlas_window();
    PlaceAnswer received;
    places.set_receiver(place_target::epoch_options, [&received](const PlaceAnswer& a) { received = a; });
    places.ask_for_place(place_target::epoch_options, "  Sydney, Australia");
    settle();
    ASSERT_TRUE(places.isVisible());
    EXPECT_EQ(places.control()->city_box()->text(), "Sydney");
    places.button("SSCommand2")->click();
    settle();
    EXPECT_FALSE(places.isVisible());
    EXPECT_TRUE(received.deliver);
    EXPECT_EQ(received.place, "Sydney, New South Wales, Australia");
    EXPECT_EQ(received.coordinates[1], "S");
    EXPECT_EQ(received.coordinates[5], "E");

    // CANCEL sends the asking window back to the front with nothing to write.
    received = PlaceAnswer{};
    places.ask_for_place(place_target::epoch_options, "Ulm");
    settle();
    ASSERT_TRUE(places.isVisible());
    places.button("SSCommand1")->click();
    settle();
    EXPECT_FALSE(places.isVisible());
    EXPECT_EQ(received.target, place_target::epoch_options);
    EXPECT_FALSE(received.deliver);
    EXPECT_EQ(received.focus, PlaceAnswerFocus::after_cancel);
}

// ATLAS DATABASE and the atlas share the place database: a place added there by keys is
// found by the next look-up, and its coordinates corrected there reach the event by
// UPDATE EVENT.
TEST(AtlasAfterItsEditor, APlaceAddedOrCorrectedInAtlasDatabaseIsSeenByTheNextLookUp) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder running("velmorak_atlas_edit_", {"option.mdb", "place.mdb"});
    running.shell.start();
    settle();
    running.program.chart_options.store("pc_atlas", db::Value(true));
    PlaceWindow& places = running.shell.place_window();
    AtlasWindow& atlas = running.shell.atlas_window();
    EventEntryWindow& entry = running.shell.entry_window();
    const auto type = [](QLineEdit* box, const char* text) {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
    };
    // Looks Zyzzyva up from a new event and presses UPDATE EVENT; the atlas must list it.
    const auto look_up = [&] {
        running.shell.new_event();
        settle();
        set_box(entry, C::inp_place, "Zyzzyva");
        set_box(entry, C::INP_DAY, "1");
        set_box(entry, C::INP_MONTH, "7");
        set_box(entry, C::INP_YEAR, "1990");
        set_box(entry, C::inp_hours, "15");
        set_box(entry, C::inp_mins, "0");
        set_box(entry, C::inp_secs, "0");
        entry.place_lookup();
        settle();
        if (!atlas.isVisible() || atlas.control()->place_list()->topLevelItemCount() == 0) return false;
        if (atlas.control()->place_list()->topLevelItem(0)->text(0) != "Zyzzyva") return false;
        atlas.button("update")->click();
        settle();
        return true;
    };
    ASSERT_FALSE(look_up()) << "no Zyzzyva before it is added";
    atlas.button("cancel")->click();
    settle();

    places.open_for_maintenance();
    settle();
    ASSERT_TRUE(places.isVisible());
    QApplication::setActiveWindow(&places);
    places.button("ll_new_place")->click();
    settle();
    const std::pair<PlaceBox, const char*> added[] = {
        {PlaceBox::ll_place_name, "Zyzzyva"}, {PlaceBox::ll_region, "California"},
        {PlaceBox::ll_country, "United States"}, {PlaceBox::ll_lat_deg, "35"}, {PlaceBox::ll_lat_min, "8"},
        {PlaceBox::ll_long_deg, "116"}, {PlaceBox::ll_long_min, "6"}};
    for (const auto& [box, text] : added) type(places.box(box), text);
    places.button("ll_save_place_name")->click();
    settle();
    ASSERT_TRUE(running.messages.empty()) << running.messages.last().text;
    places.button("ll_cancel")->click();
    settle();

    ASSERT_TRUE(look_up());
    EXPECT_FALSE(atlas.isVisible());
    EXPECT_EQ(box_text(entry, C::inp_place).toStdString(), "Zyzzyva, California, United States");
    EXPECT_EQ(box_text(entry, C::inp_lat_deg), "35");
    EXPECT_EQ(box_text(entry, C::inp_long_min), "6");

    // The coordinates corrected: the place found by its name, clicked, changed and saved.
    running.shell.main_window().show();
    places.open_for_maintenance();
    settle();
    QApplication::setActiveWindow(&places);
    places.search_name()->setFocus(Qt::TabFocusReason);
    places.search_name()->selectAll();
    QTest::keyClicks(places.search_name(), "Zyzzyva");
    QTest::keyClick(places.search_name(), Qt::Key_Return);
    settle();
    ASSERT_GT(places.search_list()->count(), 0);
    QListWidgetItem* row = places.search_list()->item(0);
    QTest::mouseClick(places.search_list()->viewport(), Qt::LeftButton, {},
                      places.search_list()->visualItemRect(row).center());
    settle();
    ASSERT_EQ(places.box(PlaceBox::ll_place_name)->text(), "Zyzzyva");
    type(places.box(PlaceBox::ll_lat_deg), "36");
    type(places.box(PlaceBox::ll_long_min), "7");
    places.button("ll_save_place_name")->click();
    settle();
    ASSERT_TRUE(running.messages.empty()) << running.messages.last().text;
    places.button("ll_cancel")->click();
    settle();

    ASSERT_TRUE(look_up());
    EXPECT_EQ(box_text(entry, C::inp_lat_deg), "36");
    EXPECT_EQ(box_text(entry, C::inp_long_min), "7");
}

}  // namespace
}  // namespace velmorak
