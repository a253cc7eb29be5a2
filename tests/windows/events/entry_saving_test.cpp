// Summer time of half an hour (and Uruguay's hour and a half of 1974) typed by keys into
// the entry window of the running program: the event is saved, shown again without a
// word and charted at the Universal Time the system's zone database gives that clock; an
// event stored with more than two hours of saving is read, stored and charted too.

#include "common/slot_columns.h"
#include "core/time_calendar.h"
#include "data/chart_calculation.h"
#include "data/event_record.h"
#include "core/legacy_numeric.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <optional>
#include <string>

namespace velmorak {
namespace {

using C = EntryControl;
using test::settle;

// The Julian day of the Universal Time that the zone database gives for a clock time of
// the zone, on a day the zone keeps summer time.
double zone_database_universal_time(const char* zone, int year, unsigned month, unsigned day, int hour) {
    const date::local_seconds clock =
        date::local_days{date::year{year} / date::month{month} / date::day{day}} + std::chrono::hours{hour};
    const date::local_info info = date::locate_zone(zone)->get_info(clock);
    EXPECT_EQ(info.result, date::local_info::unique) << zone;
    EXPECT_NE(info.first.save, std::chrono::minutes{0}) << zone << " keeps summer time that day";
    const auto universal = clock.time_since_epoch() - info.first.offset;
    return 2440587.5 + static_cast<double>(universal.count()) / 86400.0;
}

class SavingTypedInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
        running.emplace("velmorak_entry_saving_");
        running->shell.start();
        settle();
    }
    EventEntryWindow& entry() { return running->shell.entry_window(); }
    // Puts the focus into a box, types over its text key by key and leaves it with Tab.
    void type(C control, const char* text) {
        QWidget* box = entry().box(control);
        box->setFocus(Qt::MouseFocusReason);
        settle();
        QLineEdit* edit = qobject_cast<QLineEdit*>(box);
        if (edit == nullptr) edit = qobject_cast<QComboBox*>(box)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
    }
    void click(const char* button) {
        QPushButton* b = entry().button(button);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        settle();
    }
    double chart_universal_time(int slot) {
        ChartCalculationContext context = chart_calculation_context(running->program);
        calculate_chart(context, running->program.chart_slots, static_cast<std::int16_t>(slot), -1);
        return running->program.calculation.time.chart_julian_day;
    }

    std::optional<test::ShellInDataFolder> running;
};

struct SavingCase {
    const char* place;
    const char* zone;
    int year;
    unsigned month, day;
    const char* meridian_degrees;
    const char* side;
    const char* meridian_minutes;
    const char* saving;
};

// Standard meridians and savings of the zone database on those days, at noon.
const SavingCase kSavingCases[] = {
    {"Auckland", "Pacific/Auckland", 1930, 1, 15, "172", "E", "30", ".5"},
    // New Zealand kept its half hour of summer time all year through the war.
    {"Auckland", "Pacific/Auckland", 1943, 7, 1, "172", "E", "30", ".5"},
    {"Avarua", "Pacific/Rarotonga", 1985, 1, 15, "150", "W", "0", ".5"},
    {"Montevideo", "America/Montevideo", 1935, 1, 15, "52", "W", "30", ".5"},
    {"Montevideo", "America/Montevideo", 1974, 7, 1, "45", "W", "0", "0.5"},
    {"Montevideo", "America/Montevideo", 1974, 2, 1, "45", "W", "0", "1.5"},
    {"Hong Kong", "Asia/Hong_Kong", 1941, 11, 15, "120", "E", "0", ".5"},
    {"Santo Domingo", "America/Santo_Domingo", 1970, 1, 15, "75", "W", "0", ".5"},
    {"Colombo", "Asia/Colombo", 1942, 3, 1, "82", "E", "30", ".5"},
    {"Belize City", "America/Belize", 1935, 12, 15, "90", "W", "0", ".5"},
    {"Lord Howe Island", "Australia/Lord_Howe", 2020, 1, 15, "157", "E", "30", ".5"},
};

TEST_F(SavingTypedInTheProgram, AFractionOfAnHourIsSavedShownAgainAndChartedAtTheZoneDatabasesUniversalTime) {
    test::ErrorListAnswerer answerer;
    db::Recordset& events = *running->program.events.events_recordset;
    const long before = events.record_count();
    int typed = 0;
    for (const SavingCase& c : kSavingCases) {
        SCOPED_TRACE(std::string(c.place) + " " + std::to_string(c.year) + " saving " + c.saving);
        const std::string surname = "Saving" + std::to_string(++typed);
        running->shell.new_event();
        settle();
        ASSERT_TRUE(entry().isVisible()) << (running->messages.empty() ? "" : running->messages.last().text);
        QApplication::setActiveWindow(&entry());
        settle();
        type(C::inp_surname, surname.c_str());
        type(C::inp_place, c.place);
        type(C::INP_DAY, std::to_string(c.day).c_str());
        type(C::INP_MONTH, std::to_string(c.month).c_str());
        type(C::INP_YEAR, std::to_string(c.year).c_str());
        type(C::inp_hours, "12");
        type(C::inp_mins, "0");
        type(C::inp_secs, "0");
        type(C::inp_lz, "m");
        ASSERT_TRUE(entry().box(C::inp_dst)->isVisible());
        type(C::inp_med_deg, c.meridian_degrees);
        type(C::inp_med_ew, c.side);
        type(C::inp_med_min, c.meridian_minutes);
        type(C::inp_dst, c.saving);
        // Accepted as it was typed: no message, and the focus went on.
        EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
        EXPECT_NE(QApplication::focusWidget(), entry().box(C::inp_dst));
        EXPECT_EQ(test::box_text(entry(), C::inp_dst).toStdString(), c.saving);
        // The place's coordinates play no part in the clock's Universal Time.
        for (const C box : {C::inp_lat_deg, C::inp_lat_min, C::inp_lat_sec, C::inp_long_deg, C::inp_long_min,
                            C::inp_long_sec})
            type(box, "0");
        type(C::inp_lat_ns, "n");
        type(C::inp_long_ew, "e");

        click("save_event");
        ASSERT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        ASSERT_TRUE(running->messages.empty()) << running->messages.last().text;
        events.go_to(events.last_modified());
        EXPECT_EQ(events.get("F_surname").as_text(), surname);
        EXPECT_EQ(events.get("F_dst").as_text(), c.saving);

        click("store1");
        EXPECT_FALSE(entry().isVisible());
        const double expected = zone_database_universal_time(c.zone, c.year, c.month, c.day, 12);
        EXPECT_NEAR(chart_universal_time(1), expected, 1e-9)
            << "off by " << (chart_universal_time(1) - expected) * 24.0 << " hours";
    }
    EXPECT_EQ(events.record_count(), before + static_cast<long>(std::size(kSavingCases)));
    EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
}

TEST_F(SavingTypedInTheProgram, AStoredHalfHourSavingIsShownWithoutAWordAndCharted) {
    test::ErrorListAnswerer answerer;
    const SavingCase& c = kSavingCases[0];  // Auckland, January 1930
    running->shell.new_event();
    settle();
    QApplication::setActiveWindow(&entry());
    settle();
    for (const auto& [box, text] :
         {std::pair{C::inp_surname, "Stored"}, {C::inp_place, "Auckland"}, {C::INP_DAY, "15"}, {C::INP_MONTH, "1"},
          {C::INP_YEAR, "1930"}, {C::inp_hours, "12"}, {C::inp_mins, "0"}, {C::inp_secs, "0"}, {C::inp_lz, "m"},
          {C::inp_med_deg, "172"}, {C::inp_med_ew, "E"}, {C::inp_med_min, "30"}, {C::inp_dst, ".5"},
          {C::inp_lat_deg, "36"}, {C::inp_lat_ns, "S"}, {C::inp_lat_min, "51"}, {C::inp_lat_sec, "0"},
          {C::inp_long_deg, "174"}, {C::inp_long_ew, "E"}, {C::inp_long_min, "46"}, {C::inp_long_sec, "0"}})
        type(box, text);
    click("add_event");
    ASSERT_TRUE(answerer.listed.empty()) << answerer.listed.front();
    const std::string stored = running->program.entry_window.event_bookmark;
    ASSERT_FALSE(stored.empty());

    // Away to a new event and back by the record buttons: the stored event is read again.
    running->shell.new_event();
    settle();
    QApplication::setActiveWindow(&entry());
    click("previous_event");
    for (int k = 0; k < 5 && running->program.entry_window.event_bookmark != stored; ++k) click("next_event");
    ASSERT_EQ(running->program.entry_window.event_bookmark, stored);
    EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
    EXPECT_EQ(test::box_text(entry(), C::inp_dst), ".5");
    EXPECT_FALSE(running->program.entry_window.event_changed);
    click("store2");
    EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
    EXPECT_EQ(running->program.chart_slots.at(slot_column::F_dst, 2), ".5");
    EXPECT_NEAR(chart_universal_time(2), zone_database_universal_time(c.zone, 1930, 1, 15, 12), 1e-9);
}

// Events that earlier versions stored after the box's warning, with a saving of more than
// two hours (and "-0", a saving of none): each is read again by the record buttons without
// a word, stored in a chart slot, charted at its clock less the meridian and the saving,
// and drawn by a chart command.
TEST_F(SavingTypedInTheProgram, AStoredSavingBeyondTwoHoursIsShownStoredAndCharted) {
    test::ErrorListAnswerer answerer;
    db::Recordset& events = *running->program.events.events_recordset;
    int typed = 0;
    for (const char* saving : {"3", "12", "2.5", "-0"}) {
        SCOPED_TRACE(std::string("saving ") + saving);
        const std::string surname = "Beyond" + std::to_string(++typed);
        running->shell.new_event();
        settle();
        QApplication::setActiveWindow(&entry());
        settle();
        for (const auto& [box, text] :
             {std::pair{C::inp_surname, surname.c_str()}, {C::inp_place, "Greenwich"}, {C::INP_DAY, "1"},
              {C::INP_MONTH, "7"}, {C::INP_YEAR, "1950"}, {C::inp_hours, "12"}, {C::inp_mins, "0"},
              {C::inp_secs, "0"}, {C::inp_lz, "m"}, {C::inp_med_deg, "0"}, {C::inp_med_ew, "W"},
              {C::inp_med_min, "0"}, {C::inp_dst, "1"}, {C::inp_lat_deg, "51"}, {C::inp_lat_ns, "N"},
              {C::inp_lat_min, "29"}, {C::inp_lat_sec, "0"}, {C::inp_long_deg, "0"}, {C::inp_long_ew, "W"},
              {C::inp_long_min, "0"}, {C::inp_long_sec, "0"}})
            type(box, text);
        click("add_event");
        ASSERT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        // The saving as an earlier version stored it.
        events.go_to(events.last_modified());
        ASSERT_EQ(events.get("F_surname").as_text(), surname);
        events.edit();
        events.set("F_dst", db::Value(saving));
        events.update();

        running->shell.new_event();
        settle();
        QApplication::setActiveWindow(&entry());
        click("previous_event");
        for (int k = 0; k < 8 && test::box_text(entry(), C::inp_surname).toStdString() != surname; ++k)
            click("next_event");
        ASSERT_EQ(test::box_text(entry(), C::inp_surname).toStdString(), surname);
        EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
        EXPECT_EQ(test::box_text(entry(), C::inp_dst).toStdString(), saving);
        click("store1");
        EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        ASSERT_EQ(running->program.chart_slots.at(slot_column::F_dst, 1), saving);
        // Noon on Greenwich's meridian, less the hours of saving.
        const double noon = julian_day(1, 7, 1950, "G", 0.5);
        EXPECT_NEAR(chart_universal_time(1), noon - val(saving) / 24.0, 1e-9);

        running->shell.run_chart_command(*find_chart_command("chart_geocentric"));
        settle();
        EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
        EXPECT_TRUE(running->shell.chart_window().isVisible());
        running->shell.chart_window().hide();
        settle();
    }
}

// Events as an import of birth records into another program stores them, with the zone
// names and savings of the birth-data collection: old New Zealand war time with two hours
// of saving, Baghdad's war time as "GGW". Each is read again by the record buttons without
// a word, the user tabs through its zone box by keys, SAVE EVENT stores it as it was, and
// it is charted at its clock less its own meridian and saving.
TEST_F(SavingTypedInTheProgram, AnImportedZoneTabbedThroughKeepsItsMeridianAndSavingAndIsChartedByThem) {
    test::ErrorListAnswerer answerer;
    db::Recordset& events = *running->program.events.events_recordset;
    const struct {
        const char* place;
        const char* day;
        const char* month;
        const char* year;
        const char* zone;
        const char* degrees;
        const char* minutes;
        const char* saving;
        double universal_time;  // Julian day
    } cases[] = {
        // 15 January 1943, 12:00 in Auckland: 22:30 on the 14th.
        {"Auckland", "15", "1", "1943", "OZW", "172", "30", "2", julian_day(14, 1, 1943, "G", 22.5 / 24.0)},
        // 1 July 1943, 12:00 in Baghdad: 08:00.
        {"Baghdad", "1", "7", "1943", "GGW", "45", "0", "1", julian_day(1, 7, 1943, "G", 8.0 / 24.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.zone);
        const std::string surname = std::string("Imported") + c.zone;
        running->shell.new_event();
        settle();
        for (const auto& [box, text] :
             {std::pair{C::inp_surname, surname.c_str()}, {C::inp_place, c.place}, {C::INP_DAY, c.day},
              {C::INP_MONTH, c.month}, {C::INP_YEAR, c.year}, {C::inp_hours, "12"}, {C::inp_mins, "0"},
              {C::inp_secs, "0"}, {C::inp_time_zone, "GMT"}, {C::inp_lat_deg, "30"}, {C::inp_lat_ns, "N"},
              {C::inp_lat_min, "0"}, {C::inp_lat_sec, "0"}, {C::inp_long_deg, "45"}, {C::inp_long_ew, "E"},
              {C::inp_long_min, "0"}, {C::inp_long_sec, "0"}})
            test::set_box(entry(), box, text);
        click("add_event");
        ASSERT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        // The zone as the other program's import wrote it.
        events.go_to(events.last_modified());
        ASSERT_EQ(events.get("F_surname").as_text(), surname);
        events.edit();
        for (const auto& [field, value] : {std::pair{"F_time_zone", c.zone}, {"F_lz", "Z"}, {"F_med_deg", c.degrees},
                                           {"F_med_ew", "E"}, {"F_med_min", c.minutes}, {"F_dst", c.saving}})
            events.set(field, db::Value(value));
        events.update();

        running->shell.new_event();
        settle();
        QApplication::setActiveWindow(&entry());
        running->messages.clear();
        click("previous_event");
        for (int k = 0; k < 8 && test::box_text(entry(), C::inp_surname).toStdString() != surname; ++k)
            click("next_event");
        ASSERT_EQ(test::box_text(entry(), C::inp_surname).toStdString(), surname);
        EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
        EXPECT_EQ(test::box_text(entry(), C::inp_time_zone).toStdString(), c.zone);
        EXPECT_FALSE(entry().box(C::inp_dst)->isVisible()) << "zone time hides the saving";

        // Into the zone box (a click), and on by Tab.
        QLineEdit* zone = qobject_cast<QComboBox*>(entry().box(C::inp_time_zone))->lineEdit();
        QTest::mouseClick(zone, Qt::LeftButton);
        settle();
        ASSERT_TRUE(QApplication::focusWidget() == zone || QApplication::focusWidget() == zone->parentWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
        EXPECT_EQ(QApplication::focusWidget(), entry().box(C::inp_lat_deg));
        EXPECT_EQ(test::box_text(entry(), C::inp_dst).toStdString(), c.saving);
        EXPECT_FALSE(running->program.entry_window.event_changed) << "nothing was changed";

        click("save_event");
        EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
        events.go_to(events.last_modified());
        ASSERT_EQ(events.get("F_surname").as_text(), surname);
        for (const auto& [field, value] : {std::pair{"F_time_zone", c.zone}, {"F_lz", "Z"}, {"F_med_deg", c.degrees},
                                           {"F_med_ew", "E"}, {"F_med_min", c.minutes}, {"F_dst", c.saving}})
            EXPECT_EQ(events.get(field).as_text(), value) << field;

        click("store1");
        ASSERT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        EXPECT_EQ(running->program.chart_slots.at(slot_column::F_dst, 1), c.saving);
        EXPECT_NEAR(chart_universal_time(1), c.universal_time, 1e-9)
            << "off by " << (chart_universal_time(1) - c.universal_time) * 24.0 << " hours";
    }
}

}  // namespace
}  // namespace velmorak
