// The epoch windows in the running program: CALCULATE/CHANGE EPOCH, the search shown,
// a correction, a time step, a chart of a line and its way back, the choice that stores
// the epoch; and the prenatal day-range window between a partial chart command and its
// drawing.

#include "windows/biography/epoch_windows.h"

#include "common/slot_columns.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/events/error_list_window.h"
#include "windows/widgets/keyboard_fixture.h"
#include "windows/widgets/shown_windows.h"
#include "support/one_action.h"
#include "support/other_process.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QRadioButton>

#include <string>
#include <vector>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;

struct RunningEpochs : test::ShellInDataFolder {
    RunningEpochs() : ShellInDataFolder("velmorak_epoch_") {
        shell.page_routines()["display_geo_double"] = [this](bool) {
            drawn.push_back({program.display.chart_key, program.chart_slots.second_chart_slot});
        };
        shell.page_routines()["display_prenatal_chart"] = [this](bool) {
            drawn.push_back({program.display.chart_key, program.chart_request.prenatal_end_day});
        };
        shell.start();
        settle();
        // A birth in London, 14 March 1987, 9:40 GMT, as event 1.
        auto& s = program.chart_slots.slots[1];
        const char* values[][2] = {{"1", "Birth"}, {"2", "1"},  {"4", "Test"}, {"5", "Anne"}, {"6", "London"},
                                   {"7", "51"},    {"8", "N"},  {"9", "30"},   {"10", "0"},  {"11", "0"},
                                   {"12", "W"},    {"13", "7"}, {"14", "0"},   {"15", "14"}, {"16", "3"},
                                   {"17", "1987"}, {"18", "G"}, {"19", "9"},   {"20", "40"}, {"21", "0"},
                                   {"22", "0"},    {"23", "GMT"}, {"24", "Z"}, {"25", "0"},  {"26", "W"},
                                   {"27", "0"},    {"28", "0"}, {"45", " "},   {"50", "N"}};
        for (const auto& [column, value] : values) s[static_cast<std::size_t>(std::stoi(column))] = value;
        shell.build_event_description(1);
        shell.set_chart_menus();
        shell.main_window().refresh_chart_commands();
    }
    ~RunningEpochs() {
        shell.epoch_windows().options_window().hide();
        shell.epoch_windows().dates_window().hide();
        shell.epoch_windows().prenatal_window().hide();
        shell.chart_window().hide();
        shell.main_window().hide();
    }
    QAbstractButton* main_button(const char* name) { return shell.main_window().findChild<QAbstractButton*>(name); }

    struct Drawn {
        std::string key;
        int value;
    };
    std::vector<Drawn> drawn;
};

TEST(EpochWindows, ABirthsEpochIsFoundCorrectedDrawnAndStoredInTheEvent) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningEpochs r;
    EpochWindows& epoch = r.shell.epoch_windows();
    ASSERT_TRUE(r.main_button("calculate_epoch")->isEnabled());
    r.main_button("calculate_epoch")->click();
    settle();
    EpochOptionsWindow& options = epoch.options_window();
    ASSERT_TRUE(options.isVisible());
    EXPECT_EQ(options.windowTitle(), "EPOCH OPTIONS WINDOW");
    EXPECT_FALSE(r.shell.main_window().isVisible());
    EXPECT_TRUE(options.month_button(10)->isChecked()) << "no stored epoch: ten sidereal months";
    EXPECT_TRUE(options.sidereal()->isChecked());
    EXPECT_TRUE(options.same_as_birth()->isChecked());
    EXPECT_FALSE(options.place_frame()->isVisible()) << "hidden while the birth's place is used";
    // "Different to birth" shows the epoch's own place with the focus in its name; "Same as
    // birth" hides it again in its own room, the focus on CALCULATE EPOCH, which stays put.
    const QPoint calculate_at = options.calculate_button()->mapTo(&options, QPoint(0, 0));
    test::click_on(options.different_to_birth());
    EXPECT_TRUE(options.place_frame()->isVisible());
    EXPECT_EQ(options.focusWidget(), options.box(EpochBox::epoch_place));
    EXPECT_EQ(options.calculate_button()->mapTo(&options, QPoint(0, 0)), calculate_at);
    test::click_on(options.same_as_birth());
    EXPECT_FALSE(options.place_frame()->isVisible());
    EXPECT_EQ(options.focusWidget(), options.calculate_button());
    EXPECT_EQ(options.calculate_button()->mapTo(&options, QPoint(0, 0)), calculate_at);

    options.calculate_button()->click();
    settle();
    EpochDatesWindow& dates = epoch.dates_window();
    ASSERT_TRUE(dates.isVisible()) << (r.messages.empty() ? "" : r.messages.last().text);
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(dates.windowTitle(), "EPOCH CALCULATION WINDOW");
    EXPECT_EQ(dates.months_caption()->text(), "-10 Sidereal Months");
    EXPECT_EQ(dates.line("original_birth")->line().substr(0, 2), "14");
    int green = 0;
    for (const char* label : {"asc1", "asc2", "desc1", "desc2"}) {
        EXPECT_FALSE(dates.line(label)->line().empty()) << label;
        green += dates.line(label)->colour() == kLabelGreen;
    }
    EXPECT_EQ(green, 1) << "the rule's candidate";

    // FORWARD moves the working birth, not the event; a red candidate marks the zero.
    const std::string before = r.program.chart_slots.slots[5][21] + "." + r.program.chart_slots.slots[5][22];
    dates.button("forward")->click();
    settle();
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_NE(r.program.chart_slots.slots[5][20] + ":" + r.program.chart_slots.slots[5][21] + "." +
                  r.program.chart_slots.slots[5][22],
              "40:" + before);
    EXPECT_EQ(r.program.chart_slots.slots[1][20], "40");
    int red = 0;
    for (const char* label : {"asc1", "asc2", "desc1", "desc2"}) {
        EpochLineLabel* line = dates.line(label);
        if (line->colour() != kLabelRed) continue;
        ++red;
        // Drawn as a red bar beside text on a light tint, not black on full red.
        const QImage drawn = line->grab().toImage();
        const int middle = drawn.height() / 2;
        EXPECT_EQ(drawn.pixelColor(2, middle), QColor(255, 0, 0)) << label;
        const RgbColour tint = readable_background(kLabelRed);
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 3, middle), QColor(tint[0], tint[1], tint[2])) << label;
    }
    EXPECT_GE(red, 1);

    // A time step moves it on by its amount and searches again.
    const std::string minutes = r.program.chart_slots.slots[5][20];
    dates.button("plus1min")->click();
    settle();
    EXPECT_EQ(std::stoi(r.program.chart_slots.slots[5][20]), std::stoi(minutes) + 1);

    // DISP draws the birth against the line, and closing the chart shows the window again.
    dates.button("disp_asc2")->click();
    settle();
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_EQ(r.drawn[0].key, "geo_double");
    EXPECT_EQ(r.drawn[0].value, 8);
    EXPECT_EQ(r.program.display.return_window, "epoch_dates");
    EXPECT_EQ(r.program.display.world_view, "Geocentric");
    dates.hide();
    r.shell.show_window(ReturnTarget::epoch_dates);
    settle();
    EXPECT_TRUE(dates.isVisible());

    // A click on asc1 stores the corrected birth and the epoch in the event.
    const std::string corrected_minutes = r.program.chart_slots.slots[5][20];
    const std::string asc1_day = r.program.chart_slots.slots[7][15];
    dates.line("asc1")->clicked();
    settle();
    const auto& event = r.program.chart_slots.slots[1];
    EXPECT_EQ(event[slot_column::F_epoch_exists], "Y");
    EXPECT_EQ(event[45], "Asc");
    EXPECT_EQ(event[20], corrected_minutes);
    EXPECT_EQ(event[38], asc1_day);
    EXPECT_EQ(event[52], "10");
    EXPECT_EQ(event[53], "T");
    EXPECT_EQ(r.program.chart_slots.slots[17][1], "Epoch");
    EXPECT_FALSE(dates.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());

    // Opened again, the options show the stored months, with the birth place.
    r.main_button("calculate_epoch")->click();
    settle();
    EXPECT_TRUE(options.month_button(10)->isChecked());
    EXPECT_TRUE(options.same_as_birth()->isChecked());
    options.exit_button()->click();
    settle();
    EXPECT_TRUE(r.shell.main_window().isVisible());
}

// A refused save shows the entry window in front with the choice, where its buttons are;
// refused for a lock, the choice stays marked as unsaved and ADD EVENT, as the refusal says,
// stores it once the lock is gone.
TEST(EpochWindows, OnTheTwelveHourClockAChosenEpochIsSavedAndARefusedSaveLeavesThePanelAsStored) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    // An afternoon birth, whose hour the 12-hour clock writes as 3 pm; the same birth when the
    // table already holds an event of its name, so that the table refuses it; and the birth
    // while another program reads the events file, so that the lock refuses it.
    for (const char* refusal : {"", "a duplicate", "a lock"}) {
        const bool faulty = *refusal != '\0';
        const bool locked = std::string(refusal) == "a lock";
        SCOPED_TRACE(faulty ? std::string("refused for ") + refusal : std::string("saved"));
        RunningEpochs r;
        r.program.program_options.store("option_clock_format", db::Value(true));
        r.program.chart_slots.slots[1][slot_column::F_hours] = "15";
        r.shell.build_event_description(1);
        if (faulty && !locked) {
            r.shell.store().show_slot_in_input_form(1);
            ASSERT_TRUE(r.shell.store().save_event());
            r.program.entry_window.event_changed = false;
        }
        test::ErrorListAnswerer answerer;
        std::vector<std::string>& listed = answerer.listed;
        const auto records = r.program.events.events_recordset->record_count();
        auto* epoch_label = r.shell.main_window().findChild<QLabel*>("EVENT1_EPOCH");
        ASSERT_TRUE(epoch_label->text().isEmpty());

        r.main_button("calculate_epoch")->click();
        settle();
        r.shell.epoch_windows().options_window().calculate_button()->click();
        settle();
        EpochDatesWindow& dates = r.shell.epoch_windows().dates_window();
        ASSERT_TRUE(dates.isVisible()) << (r.messages.empty() ? "" : r.messages.last().text);
        EpochLineLabel* asc1 = dates.line("asc1");
        {
            const test::ShortLockWaits short_waits;
            const auto other =
                locked ? test::sqlite_client_holding(r.program.events.events_database->path(), false) : nullptr;
            QTest::mouseClick(asc1, Qt::LeftButton, {}, asc1->rect().center());
            settle();
        }
        answerer.timer.stop();

        const auto& event = r.program.chart_slots.slots[1];
        ASSERT_FALSE(r.messages.empty());
        if (!faulty) {
            EXPECT_TRUE(listed.empty()) << listed.front();
            EXPECT_EQ(r.program.events.events_recordset->record_count(), records + 1);
            EXPECT_EQ(event[slot_column::F_epoch_exists], "Y");
            EXPECT_FALSE(epoch_label->text().isEmpty());
            auto& rs = *r.program.events.events_recordset;
            rs.move_last();
            EXPECT_EQ(rs.get("F_hours").as_text(), "15");
            EXPECT_EQ(rs.get("F_epoch_exists").as_text(), "Y");
            EXPECT_EQ(r.program.entry_window.text(EntryControl::inp_hours), "3");
            EXPECT_EQ(r.program.entry_window.text(EntryControl::inp_am_pm), "pm");
        } else {
            EXPECT_NE(r.messages.last().text.find(locked ? "Press ADD EVENT again once the lock is gone."
                                                         : "DUPLICATE EVENT"),
                      std::string::npos)
                << r.messages.last().text;
            EXPECT_EQ(r.program.events.events_recordset->record_count(), records);
            // The panel shows what the table holds: no epoch.
            EXPECT_EQ(event[slot_column::F_epoch_exists], "N");
            EXPECT_TRUE(epoch_label->text().isEmpty()) << epoch_label->text().toStdString();
            // The choice is in the entry window, in front, where its buttons are.
            EventEntryWindow& entry = r.shell.entry_window();
            EXPECT_TRUE(entry.isVisible());
            EXPECT_EQ(r.program.entry_window.epoch_exists, "Y");
            EXPECT_EQ(r.program.entry_window.event_changed, locked) << "only a duplicate counts as answered";
            if (locked) {
                r.messages.clear();
                QTest::mouseClick(entry.button("add_event"), Qt::LeftButton);
                settle();
                EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
                EXPECT_EQ(r.program.events.events_recordset->record_count(), records + 1);
                auto& rs = *r.program.events.events_recordset;
                rs.move_last();
                EXPECT_EQ(rs.get("F_epoch_exists").as_text(), "Y");
            }
        }
    }
}

TEST(EpochWindows, APartialPrenatalChartTakesItsDayRangeAndComesBackToTheWindow) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningEpochs r;
    const ChartCommand* command = find_chart_command("geo_par");
    ASSERT_TRUE(r.shell.chart_command_available(*command)) << "its window and drawing are there";
    EXPECT_TRUE(r.shell.main_window().findChild<QAction*>("geo_par")->isVisible());
    r.shell.run_chart_command(*command);
    settle();
    PrenatalSelectedWindow& window = r.shell.epoch_windows().prenatal_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "DISPLAY PRENATAL RECTANGULAR CHART - SELECTED PART");
    EXPECT_EQ(r.program.display.chart_key, "prenatal_rect");

    window.start_day()->setText("20");
    window.end_day()->setText("10");
    window.display_button()->click();
    settle();
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.last().text, "End Day - Invalid number of days or less than Start Day - Valid Range 21 to 450");
    EXPECT_TRUE(r.drawn.empty());

    window.end_day()->setText("40");
    r.program.chart_request.prenatal_chart = true;
    window.display_button()->click();
    settle();
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_EQ(r.drawn[0].value, 40);
    EXPECT_EQ(r.program.chart_request.prenatal_start_day, 20);
    EXPECT_FALSE(r.program.chart_request.prenatal_chart);
    EXPECT_EQ(r.program.display.return_window, "prenatal_selected");
    EXPECT_FALSE(window.isVisible());

    // Closing the chart brings the window back with its days; CANCEL empties them.
    r.shell.show_window(ReturnTarget::prenatal_selected);
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.end_day()->text(), "40");
    window.cancel_button()->click();
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    r.shell.run_chart_command(*command);
    settle();
    EXPECT_TRUE(window.start_day()->text().isEmpty());
}

// A birth on 1 May -3000 (Julian calendar), inside the planetary tables, whose epochs ten
// sidereal months back lie before their first day (16 September -3001): a click on a
// line, or its DISP, is refused in the error list naming the dates the tables serve, as
// the event window refuses such a date, and nothing is stored or drawn; the window stays
// for another search. (The epoch was stored, and every biography of the event then said
// that the date of this event lies outside the tables.)
TEST(EpochWindows, AnEpochBeforeThePlanetaryTablesIsToldWithTheirFirstDayAndNotStored) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningEpochs r;
    auto& birth = r.program.chart_slots.slots[1];
    birth[15] = "1";
    birth[16] = "5";
    birth[17] = "-3000";
    birth[18] = "J";
    r.shell.build_event_description(1);
    EpochWindows& epoch = r.shell.epoch_windows();
    test::click_on(r.main_button("calculate_epoch"));
    settle();
    EpochOptionsWindow& options = epoch.options_window();
    ASSERT_TRUE(options.isVisible());
    test::click_on(options.calculate_button());
    settle();
    EpochDatesWindow& dates = epoch.dates_window();
    ASSERT_TRUE(dates.isVisible()) << (r.messages.empty() ? "" : r.messages.last().text);
    ASSERT_EQ(r.program.chart_slots.slots[7][17], "-3001");

    const std::string told = "EPOCH DATE - Outside the dates the planetary tables serve: 16 September -3001 (3002 BC, "
                             "Julian calendar) to 18 September 3002 (Julian calendar), Universal Time";
    test::ErrorListAnswerer answerer;
    r.messages.clear();
    test::click_on(dates.line("asc1"));
    settle();
    EXPECT_EQ(answerer.listed, std::vector<std::string>{told});
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_EQ(r.program.chart_slots.slots[1][slot_column::F_epoch_exists], "N");
    EXPECT_TRUE(dates.isVisible());
    EXPECT_FALSE(r.shell.main_window().isVisible());

    answerer.listed.clear();
    test::click_on(dates.button("disp_desc1"));
    settle();
    EXPECT_EQ(answerer.listed, std::vector<std::string>{told});
    EXPECT_TRUE(r.drawn.empty());
    EXPECT_TRUE(dates.isVisible());
}

// The Draconic zodiac with the Moon's node "None": the partial prenatal chart asked for
// in its day-range window is refused in its box and nothing is drawn; once the box is
// answered the window is there again with its days, whatever other window of the
// program is open beside (it stayed hidden, the main window too, and only the other
// window was left, or none).
TEST(EpochWindows, APartialPrenatalChartRefusedForTheDraconicZodiacBringsTheDayRangeWindowBack) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    std::vector<const char*> besides{""};
    besides.insert(besides.end(), std::begin(test::kWindowsBeside), std::end(test::kWindowsBeside));
    for (const char* beside : besides) {
        SCOPED_TRACE(*beside == '\0' ? "no other window" : beside);
        RunningEpochs r;
        r.program.chart_options.store({{"zodiac", db::Value("Draconic")}, {"moon_node", db::Value(0)}});
        QWidget* other = nullptr;
        if (*beside != '\0') {
            other = test::open_beside(r.shell, beside);
            ASSERT_NE(other, nullptr);
        }
        r.shell.run_chart_command(*find_chart_command("geo_par"));
        settle();
        PrenatalSelectedWindow& window = r.shell.epoch_windows().prenatal_window();
        ASSERT_TRUE(window.isVisible());
        EXPECT_FALSE(r.shell.main_window().isVisible());
        ASSERT_EQ(r.program.current_option_set.current_zodiac, "Draconic");
        ASSERT_EQ(r.program.current_option_set.moon_node, 0);
        test::click_on(window.start_day());
        test::type_keys("20");
        test::press_tab();
        test::click_on(window.end_day());
        test::type_keys("40");
        r.messages.clear();
        test::click_on(window.display_button());
        settle();
        ASSERT_EQ(r.messages.shown().size(), 1u);
        EXPECT_EQ(r.messages.last().title, "ERROR USING DRACONIC ZODIAC");
        EXPECT_TRUE(r.drawn.empty());
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(r.shell.chart_window().isVisible());
        if (other != nullptr) {
            EXPECT_TRUE(other->isVisible());
        }
        EXPECT_EQ(window.start_day()->text(), "20");
        EXPECT_EQ(window.end_day()->text(), "40");
        for (QWidget* shown : test::shown_windows()) shown->hide();
    }
}

}  // namespace
}  // namespace velmorak
