// The event entry window driven as a user drives it: boxes typed into and left with
// Tab, buttons pressed. Runs on the offscreen platform.

// The program's headers before Qt's (members named "slots").
#include "common/event_descriptions.h"
#include "data/entry_window_check.h"
#include "data/event_record.h"
#include "data/event_store.h"
#include "data/events_fixture.h"
#include "data/places_fixture.h"
#include "windows/shell/program.h"
#include "windows/events/error_list_window.h"
#include "windows/widgets/marked_rows.h"
#include "common/entry_validation.h"
#include "windows/events/event_entry_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/message_rules.h"
#include "windows/shell/shell_fixture.h"
#include "support/named_dates.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QCloseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velmorak {
namespace {

using C = EntryControl;

using test::test_application;

class RecordingErrors : public ErrorReport {
public:
    void show_errors(const std::vector<std::string>& lines) override {
        if (!lines.empty()) shown.push_back(lines);
    }
    std::vector<std::vector<std::string>> shown;
};

// An option record with the fields the entry window reads.
std::unique_ptr<db::Recordset> make_option_record(db::Database& database, bool day_first,
                                                  bool twelve_hour, bool lat_long_secs) {
    db::TableDef t{"option_name", {}, {}};
    for (const char* f : {"option_date_format", "option_clock_format", "option_time_input_secs",
                          "option_lat_long_secs"})
        t.fields.push_back({f, db::FieldType::Boolean});
    t.fields.push_back({"option_save_chart", db::FieldType::Integer});
    for (const char* f : {"db_path", "db_name", "DB_TABLE"})
        t.fields.push_back({f, db::FieldType::Text, 200});
    database.create_table(t);
    auto rs = database.open_table("option_name");
    rs->add_new();
    rs->set("option_date_format", day_first);
    rs->set("option_clock_format", twelve_hour);
    rs->set("option_time_input_secs", true);
    rs->set("option_lat_long_secs", lat_long_secs);
    rs->set("option_save_chart", 1);
    rs->update();
    rs->move_first();
    return rs;
}

struct EntryWorld {
    explicit EntryWorld(bool day_first = true, bool twelve_hour = false, bool lat_long_secs = true)
        : program(messages, folder.str()) {
        test_application();
        option_database = db::Database::create(folder.str() + "/option.mdb");
        program.program_options.option_database = option_database;
        program.program_options.recordset =
            make_option_record(*option_database, day_first, twelve_hour, lat_long_secs);

        auto events = test::make_events_database(folder.str() + "/People.zod.mdb", {"Events"});
        test::add_event(*events, "Events", "Aaron", "Ann");
        test::add_event(*events, "Events", "Zeller", "Zoe");
        events.reset();
        program.events.db_path = folder.folder();
        program.events.db_name = "People.zod.mdb";
        program.events.db_table = "Events";
        make_places();
        window = std::make_unique<EventEntryWindow>(program, errors);
        place_window = std::make_unique<PlaceWindow>(program, errors);
        window->attach_place_window(*place_window);
        window->event_store().open_events_database();
        window->event_store().open_events_table();
    }

    // A small places table: Bath, Bern, Berlin, York.
    void make_places() {
        auto database = test::create_places_database(folder.str() + "/place.mdb");
        auto rs = database->open_table("places");
        for (const PlaceEntry& p : {PlaceEntry{"Bath", "Somerset", "England", "51", "N", "22", "0", "2", "W", "21", "0"},
                                    PlaceEntry{"Bern", "", "Switzerland", "46", "N", "57", "0", "7", "E", "26", "0"},
                                    PlaceEntry{"Berlin", "", "Germany", "52", "N", "31", "0", "13", "E", "24", "0"},
                                    PlaceEntry{"York", "North Yorkshire", "England", "53", "N", "57", "0", "1", "W", "5", "0"}}) {
            rs->add_new();
            write_place_record(*rs, p);
            rs->update();
        }
        test::use_places_database(program.reference_databases, database);
    }

    QLineEdit* line(C control) { return qobject_cast<QLineEdit*>(window->box(control)); }
    QComboBox* combo(C control) { return qobject_cast<QComboBox*>(window->box(control)); }
    QString text(C control) {
        if (auto* l = line(control)) return l->text();
        return combo(control)->currentText();
    }
    QWidget* focused() { return QApplication::focusWidget(); }

    void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Puts the focus into a box, types over its text and leaves it with Tab.
    void type(C control, const QString& typed) {
        QWidget* box = window->box(control);
        box->setFocus(Qt::MouseFocusReason);
        settle();
        if (auto* l = line(control)) {
            l->selectAll();
            QTest::keyClicks(l, typed);
        } else {
            combo(control)->lineEdit()->selectAll();
            QTest::keyClicks(combo(control)->lineEdit(), typed);
        }
        QTest::keyClick(focused(), Qt::Key_Tab);
        settle();
    }
    // A new event that passes the whole-window check, typed box by box: Smith at York
    // on the date given (a blank month is not typed), zone GMT.
    void type_event(const char* day, const char* month, const char* year) {
        type(C::inp_surname, "Smith");
        type(C::inp_place, "York");
        type(C::INP_DAY, day);
        if (*month != '\0') type(C::INP_MONTH, month);
        type(C::INP_YEAR, year);
        type(C::inp_time_zone, "GMT");
    }
    void press(const char* button) {
        window->button(button)->click();
        settle();
    }
    long event_count() { return program.events.events_recordset->record_count(); }

    test::TempFolder folder;
    RecordingMessages messages;
    RecordingErrors errors;
    Program program;
    std::shared_ptr<db::Database> option_database;
    std::unique_ptr<EventEntryWindow> window;
    std::unique_ptr<PlaceWindow> place_window;
};

void open_new_event(EntryWorld& w) {
    w.window->event_store().clear_input_form();
    QApplication::setActiveWindow(w.window.get());
    w.settle();
}

TEST(EventEntryWindow, TypedEventIsSavedFoundAgainAndStoredInEventOne) {
    EntryWorld w;
    open_new_event(w);
    ASSERT_TRUE(w.window->isVisible());
    EXPECT_EQ(w.focused(), w.window->box(C::inp_event));

    w.type(C::inp_version, "1");
    w.type(C::inp_title, "Dr");
    w.type(C::inp_firstname, "Anne");
    w.type(C::inp_surname, "Smith");
    w.type(C::inp_place, "York");
    w.type(C::INP_DAY, "7");
    w.type(C::INP_MONTH, "3");
    w.type(C::INP_YEAR, "1985");
    w.type(C::INP_GJ, "g");
    w.type(C::inp_hours, "14");
    w.type(C::inp_mins, "5");
    w.type(C::inp_secs, "9");
    w.type(C::inp_lz, "z");
    EXPECT_EQ(w.focused(), w.window->box(C::inp_time_zone));
    w.type(C::inp_time_zone, "CET");
    w.type(C::inp_lat_deg, "53");
    w.type(C::inp_lat_ns, "n");
    w.type(C::inp_lat_min, "57");
    w.type(C::inp_lat_sec, "0");
    w.type(C::inp_long_deg, "1");
    w.type(C::inp_long_ew, "w");
    w.type(C::inp_long_min, "5");
    w.type(C::inp_long_sec, "0");
    EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
    EXPECT_EQ(w.text(C::INP_GJ), "G");
    EXPECT_EQ(w.text(C::inp_lat_ns), "N");
    // The zone's meridian went into the hidden meridian boxes.
    EXPECT_EQ(w.program.entry_window.text(C::inp_med_deg), "15");
    EXPECT_EQ(w.program.entry_window.text(C::inp_med_ew), "E");
    EXPECT_TRUE(w.program.entry_window.event_changed);

    w.press("add_event");
    EXPECT_TRUE(w.errors.shown.empty());
    EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
    EXPECT_EQ(w.event_count(), 3);
    EXPECT_FALSE(w.program.entry_window.event_changed);
    EXPECT_FALSE(w.program.entry_window.event_bookmark.empty());
    EXPECT_TRUE(w.window->button("delete_event")->isVisible());

    // Another event, then back to the one just stored.
    w.press("previous_event");
    EXPECT_EQ(w.text(C::inp_surname), "Aaron");
    w.press("next_event");
    EXPECT_EQ(w.text(C::inp_surname), "Smith");
    EXPECT_EQ(w.text(C::inp_firstname), "Anne");
    EXPECT_EQ(w.text(C::inp_place), "York");
    EXPECT_EQ(w.text(C::INP_YEAR), "1985");
    EXPECT_EQ(w.text(C::inp_time_zone), "CET");
    EXPECT_EQ(w.text(C::inp_hours), "14");
    EXPECT_FALSE(w.program.entry_window.event_changed);
    EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;

    QSignalSpy stored(w.window.get(), &EventEntryWindow::event_stored);
    w.press("store1");
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.takeFirst().at(0).toInt(), 1);
    EXPECT_FALSE(w.window->isVisible());

    // The panel of event 1 as the main window writes it.
    DateClockTextOptions options;
    options.option_date_format = true;
    options.option_time_output_secs = true;
    const EventDescription panel = build_event_description(w.program.chart_slots.columns(1), options);
    EXPECT_EQ(panel.event, "Birth  1");
    EXPECT_EQ(panel.name, "Smith, Anne");
    EXPECT_EQ(panel.place, "York");
    EXPECT_EQ(panel.time, "7/MAR/1985 G   Time 14:5:9");
    EXPECT_EQ(panel.meridian, "Time Zone CET");
    EXPECT_EQ(panel.lat_long, "Lat 53N57'0\"   Long 1W5'0\"");
    EXPECT_TRUE(panel.epoch.empty());
    EXPECT_FALSE(w.program.chart_slots.at(0, 1).empty());  // the stored record's bookmark
}

TEST(EventEntryWindow, RefusedDateOrTimeIsToldAndNothingIsSaved) {
    struct Case { C box; const char* typed; const char* message; };
    for (const Case& c : {Case{C::INP_DAY, "32", "Invalid number of days - Valid Range 1 to 31"},
                          Case{C::INP_MONTH, "13", "Invalid month - Valid Range 1 to 12"},
                          Case{C::inp_hours, "25", "Invalid number of hours - Valid Range 0 to 23"},
                          Case{C::inp_mins, "60", "Range 0 to 59"},
                          Case{C::INP_YEAR, "19x5", "Illegal character - Re-enter number"}}) {
        EntryWorld w;
        open_new_event(w);
        w.type(C::inp_surname, "Smith");
        w.type(C::inp_place, "York");
        w.type(c.box, c.typed);
        ASSERT_FALSE(w.messages.empty()) << c.typed;
        EXPECT_EQ(w.messages.last().text, c.message);
        EXPECT_EQ(w.messages.last().title, "VELMORAK");
        // The focus is back on the box, its text left for mending.
        EXPECT_EQ(w.focused(), w.window->box(c.box)) << c.typed;
        EXPECT_EQ(w.text(c.box), c.typed);

        // The box still holds the focus: each save leaves it first, so its refusal is told
        // again and the save stops there.
        w.messages.clear();
        w.press("add_event");
        w.press("save_event");
        EXPECT_EQ(w.event_count(), 2) << c.typed;
        ASSERT_EQ(w.messages.shown().size(), 2u) << c.typed;
        for (const Message& m : w.messages.shown()) EXPECT_EQ(m.text, c.message);
        EXPECT_TRUE(w.errors.shown.empty());
        // Nothing was written, so the event is still marked as changed.
        EXPECT_TRUE(w.program.entry_window.event_changed);
        EXPECT_TRUE(w.program.entry_window.event_bookmark.empty());
    }
}

// The S.T. Meridian's degrees box, as it is left, refuses degrees beyond its range, west
// and east alike, and its message names the range; each meridian box checks its own range
// only, and saving the event refuses degrees and minutes together beyond 245 degrees. The
// far-end meridians the atlas writes for local mean time across the date line (Balabac in
// the Philippines' American-date years, Metlakatla in Alaska's Asian-date ones) pass both.
TEST(EventEntryWindow, EachMeridianBoxChecksItsOwnRangeAndTheSaveTheTotalWestAndEast) {
    const std::string degrees_range = "Valid Range 0 to 245";
    const std::string total = "MERIDIAN - Cannot exceed 245 degrees";
    const std::string degrees_line = "DEGREES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 245";
    const struct {
        const char* degrees;
        const char* side;
        const char* minutes;
        std::string told;  // as the degrees box is left; empty: taken
        std::string line;  // of the whole-window check
    } cases[] = {
        {"250", "w", "0", degrees_range, degrees_line}, {"250", "e", "0", degrees_range, degrees_line},
        {"200", "w", "0", "", ""},                      {"242", "w", "57", "", ""},
        {"228", "e", "25", "", ""},                     {"245", "w", "0", "", ""},
        {"245", "w", "1", "", total},                   {"245", "e", "59", "", total},
        {"245", "w", "30", "", total},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.degrees) + " " + c.side + " " + c.minutes);
        EntryWorld w;
        open_new_event(w);
        const std::pair<C, const char*> typed[] = {
            {C::inp_surname, "Smith"}, {C::inp_place, "Balabac"}, {C::INP_DAY, "1"},      {C::INP_MONTH, "7"},
            {C::INP_YEAR, "1840"},     {C::INP_GJ, "g"},          {C::inp_hours, "12"},   {C::inp_mins, "0"},
            {C::inp_secs, "0"},        {C::inp_lat_deg, "7"},     {C::inp_lat_ns, "n"},   {C::inp_lat_min, "59"},
            {C::inp_lat_sec, "0"},     {C::inp_long_deg, "117"},  {C::inp_long_ew, "e"},  {C::inp_long_min, "2"},
            {C::inp_long_sec, "55"},   {C::inp_lz, "m"},          {C::inp_med_ew, c.side}, {C::inp_med_min, c.minutes},
            {C::inp_dst, "0"}};
        w.type(C::inp_event, "Birth");
        for (const auto& [box, text] : typed) w.type(box, text);
        ASSERT_TRUE(w.messages.empty()) << w.messages.last().text;
        w.type(C::inp_med_deg, c.degrees);
        if (!c.told.empty()) {
            ASSERT_EQ(w.messages.shown().size(), 1u);
            EXPECT_EQ(w.messages.last().text, c.told);
            EXPECT_EQ(w.focused(), w.window->box(C::inp_med_deg));
        } else {
            EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
        }
        w.press("add_event");
        if (!c.told.empty()) {
            // The refused box still holds the focus: ADD EVENT leaves it first and stops at
            // its refusal, told again.
            ASSERT_EQ(w.messages.shown().size(), 2u);
            EXPECT_EQ(w.messages.last().text, c.told);
            EXPECT_TRUE(w.errors.shown.empty());
            EXPECT_EQ(w.event_count(), 2);
        } else if (!c.line.empty()) {
            ASSERT_EQ(w.errors.shown.size(), 1u);
            EXPECT_EQ(w.errors.shown[0], std::vector<std::string>{c.line});
            EXPECT_EQ(w.event_count(), 2);
        } else {
            EXPECT_TRUE(w.errors.shown.empty()) << w.errors.shown[0][0];
            EXPECT_EQ(w.event_count(), 3);
        }
    }
}

// The daylight-saving box: more than two hours is warned about, kept, and the focus
// goes on to the next box; a negative saving is refused and the focus taken back; a
// saving of three hours is saved with the event.
TEST(EventEntryWindow, ASavingBeyondTwoHoursIsWarnedAboutAndKeptANegativeOneRefused) {
    const struct {
        const char* typed;
        std::vector<std::string> told;
        bool refused;
    } cases[] = {
        {"3", {"WARNING - Daylight Saving time normally 1 or 2 hours"}, false},
        {"12", {"WARNING - Daylight Saving time normally 1 or 2 hours"}, false},
        {"1.5", {}, false},
        {"-", {}, false},  // a lone minus sign is none, as in every number box
        {"-1", {"DAYLIGHT SAVING TIME - Must be positive"}, true},
        {"x", {"Illegal character - Re-enter number"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EntryWorld w;
        open_new_event(w);
        const std::pair<C, const char*> typed[] = {
            {C::inp_surname, "Smith"}, {C::inp_place, "York"},    {C::INP_DAY, "1"},      {C::INP_MONTH, "7"},
            {C::INP_YEAR, "1950"},     {C::INP_GJ, "g"},          {C::inp_hours, "12"},   {C::inp_mins, "0"},
            {C::inp_secs, "0"},        {C::inp_lat_deg, "53"},    {C::inp_lat_ns, "n"},   {C::inp_lat_min, "58"},
            {C::inp_lat_sec, "0"},     {C::inp_long_deg, "1"},    {C::inp_long_ew, "w"},  {C::inp_long_min, "5"},
            {C::inp_long_sec, "0"},    {C::inp_lz, "m"},          {C::inp_med_deg, "0"},  {C::inp_med_ew, "w"},
            {C::inp_med_min, "0"}};
        w.type(C::inp_event, "Birth");
        for (const auto& [box, text] : typed) w.type(box, text);
        ASSERT_TRUE(w.messages.empty()) << w.messages.last().text;
        ASSERT_TRUE(w.window->box(C::inp_dst)->isVisible());
        w.type(C::inp_dst, c.typed);
        std::vector<std::string> told;
        for (const Message& m : w.messages.shown()) told.push_back(m.text);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(w.text(C::inp_dst).toStdString(), c.typed);
        if (c.refused) {
            EXPECT_EQ(w.focused(), w.window->box(C::inp_dst));
            continue;
        }
        EXPECT_NE(w.focused(), w.window->box(C::inp_dst));
        w.press("add_event");
        EXPECT_TRUE(w.errors.shown.empty()) << w.errors.shown[0][0];
        EXPECT_EQ(w.event_count(), 3);
    }
}

TEST(EventEntryWindow, ADateTheTablesCannotServeIsListedWithTheSpanAndNothingIsKept) {
    EntryWorld w;
    open_new_event(w);
    const std::pair<C, const char*> typed[] = {
        {C::inp_surname, "Smith"}, {C::inp_place, "York"}, {C::INP_DAY, "10"},     {C::INP_MONTH, "10"},
        {C::INP_YEAR, "3002"},     {C::INP_GJ, "g"},       {C::inp_hours, "0"},    {C::inp_mins, "0"},
        {C::inp_secs, "0"},        {C::inp_lz, "z"},       {C::inp_time_zone, "GMT"}, {C::inp_lat_deg, "53"},
        {C::inp_lat_ns, "n"},      {C::inp_lat_min, "57"}, {C::inp_lat_sec, "0"},  {C::inp_long_deg, "1"},
        {C::inp_long_ew, "w"},     {C::inp_long_min, "5"}, {C::inp_long_sec, "0"}};
    w.type(C::inp_event, "Birth");
    for (const auto& [box, text] : typed) w.type(box, text);
    ASSERT_TRUE(w.messages.empty()) << w.messages.last().text;
    w.press("store1");
    w.press("add_event");
    ASSERT_EQ(w.errors.shown.size(), 2u);
    for (const auto& lines : w.errors.shown) {
        EXPECT_EQ(lines, std::vector<std::string>{"DATE - Outside the dates the planetary tables serve: " +
                                                  date_span_text("G")});
    }
    EXPECT_EQ(w.event_count(), 2);
    EXPECT_TRUE(w.program.chart_slots.at(event_column::surname, 1).empty());
    EXPECT_TRUE(w.window->isVisible());
    // The day before is the last the tables serve.
    w.errors.shown.clear();
    w.type(C::INP_DAY, "9");
    w.press("add_event");
    EXPECT_TRUE(w.errors.shown.empty());
    EXPECT_EQ(w.event_count(), 3);
}

// The dates the whole-window check names as the tables' ends, for a date typed in either
// calendar, are named in that calendar; typed back into the window by keys (12:00 GMT),
// each is kept, and the day beyond it is refused with the same words.
TEST(EventEntryWindow, TheEndsTheSpanIsNamedWithAreKeptWhenTypedBackAndTheDayBeyondIsRefused) {
    EntryWorld w;
    open_new_event(w);
    const std::pair<C, const char*> typed[] = {
        {C::inp_surname, "Smith"}, {C::inp_place, "York"},   {C::INP_MONTH, "1"},    {C::inp_hours, "12"},
        {C::inp_mins, "0"},        {C::inp_secs, "0"},       {C::inp_lz, "z"},       {C::inp_time_zone, "GMT"},
        {C::inp_lat_deg, "53"},    {C::inp_lat_ns, "n"},     {C::inp_lat_min, "57"}, {C::inp_lat_sec, "0"},
        {C::inp_long_deg, "1"},    {C::inp_long_ew, "w"},    {C::inp_long_min, "5"}, {C::inp_long_sec, "0"}};
    w.type(C::inp_event, "Birth");
    for (const auto& [box, text] : typed) w.type(box, text);
    int version = 0;
    // Types the date, adds the event, and gives the lines the check listed (none: kept).
    const auto add = [&](int day, int month, int year, const char* calendar) {
        w.errors.shown.clear();
        w.type(C::inp_version, QString::number(++version));
        w.type(C::INP_DAY, QString::number(day));
        w.type(C::INP_MONTH, QString::number(month));
        w.type(C::INP_YEAR, QString::number(year));
        w.type(C::INP_GJ, QString(calendar).toLower());
        EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
        const long before = w.event_count();
        w.press("add_event");
        if (w.errors.shown.empty()) {
            EXPECT_EQ(w.event_count(), before + 1);
            return std::vector<std::string>{};
        }
        EXPECT_EQ(w.event_count(), before) << "nothing kept";
        return w.errors.shown.front();
    };
    for (const char* calendar : {"G", "J"}) {
        SCOPED_TRACE(calendar);
        const std::vector<std::string> refused = add(1, 1, 3003, calendar);
        ASSERT_EQ(refused.size(), 1u);
        const std::vector<test::NamedDate> ends = test::named_dates(refused[0]);
        ASSERT_EQ(ends.size(), 2u) << refused[0];
        const test::NamedDate& first = ends[0];
        const test::NamedDate& last = ends[1];
        EXPECT_EQ(first.calendar, calendar) << refused[0];
        EXPECT_EQ(last.calendar, calendar) << refused[0];
        // The ends themselves are kept; the day before the first and the day after the
        // last are refused, naming the same ends.
        for (const test::NamedDate& d : {first, last, first.plus(-1), last.plus(1)}) {
            const bool end = d.julian_day() == first.julian_day() || d.julian_day() == last.julian_day();
            EXPECT_EQ(add(d.day, d.month, d.year, calendar), end ? std::vector<std::string>{} : refused)
                << d.day << " " << d.month << " " << d.year;
        }
    }
}

TEST(EventEntryWindow, WholeWindowCheckListsEveryFaultAndCopiesNothing) {
    EntryWorld w;
    open_new_event(w);
    w.type(C::INP_DAY, "31");
    w.type(C::INP_MONTH, "2");
    w.type(C::INP_YEAR, "1990");
    w.press("store2");
    ASSERT_EQ(w.errors.shown.size(), 1u);
    const std::vector<std::string>& lines = w.errors.shown[0];
    EXPECT_EQ(lines.front(), "SURNAME - Cannot be left blank or with only spaces");
    EXPECT_GE(lines.size(), 3u);
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_TRUE(w.program.chart_slots.at(event_column::surname, 2).empty());
}

TEST(EventEntryWindow, AnEventWithoutAMonthIsNeitherSavedNorCopied) {
    EntryWorld w;
    open_new_event(w);
    w.type_event("5", "", "1990");
    EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;  // a blank box passes its own check
    w.press("add_event");
    w.press("store2");
    ASSERT_EQ(w.errors.shown.size(), 2u);
    for (const auto& lines : w.errors.shown)
        EXPECT_EQ(lines, std::vector<std::string>{"MONTH - Invalid entry - Must be a number between 1 and 12"});
    EXPECT_EQ(w.event_count(), 2);
    EXPECT_TRUE(w.program.chart_slots.at(event_column::surname, 2).empty());
    EXPECT_TRUE(w.window->isVisible());
}

TEST(EventEntryWindow, TextsThatNeverLeftTheirBoxAreHeldToTheBoxRulesWhenTheEventIsUsed) {
    // Pasted and stored with a keyboard command while the focus is elsewhere: no box
    // check ran, the whole-window check refuses them all the same.
    EntryWorld w;
    open_new_event(w);
    w.type_event("5", "3", "1990");
    w.window->box(C::inp_surname)->setFocus();
    w.settle();
    w.line(C::inp_hours)->setText("25");
    w.line(C::inp_mins)->setText("75");
    w.line(C::inp_lat_deg)->setText("-4");
    w.line(C::inp_lat_sec)->setText("-1e309");  // cut to the field's two characters
    EXPECT_EQ(w.text(C::inp_lat_sec), "-1");
    w.press("add_event");
    ASSERT_EQ(w.errors.shown.size(), 1u);
    EXPECT_EQ(w.errors.shown[0], (std::vector<std::string>{
                                     "DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90",
                                     "SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59",
                                     "HOURS - Invalid entry - Must be a number between 0 and 23",
                                     "MINUTES - Invalid entry - Must be a number between 0 and 59"}));
    EXPECT_EQ(w.event_count(), 2);
}

TEST(EventEntryWindow, EveryBoxTakesNoMoreThanItsFieldAndALongerTextIsRefusedByName) {
    EntryWorld w;
    open_new_event(w);
    for (std::size_t i = 0; i < kEntryControlCount; ++i) {
        const auto control = static_cast<C>(i);
        QLineEdit* edit = w.line(control) ? w.line(control) : w.combo(control)->lineEdit();
        const int column = column_of(control);
        EXPECT_EQ(edit->maxLength(), column == 0 ? 2 : event_field(column).width) << edit->objectName().toStdString();
    }
    // 500 letters pasted into a number box: cut to its width, one message on leaving it.
    w.type(C::inp_lat_sec, QString(500, 'x'));
    EXPECT_EQ(w.text(C::inp_lat_sec), "xx");
    ASSERT_EQ(w.messages.shown().size(), 1u);
    EXPECT_EQ(w.messages.last().text, "Illegal character - Re-enter number");

    // A text too long for its field can still arrive from elsewhere (a stored record
    // of another program): the window names the field and writes nothing.
    w.type(C::inp_lat_sec, "0");
    w.type_event("5", "3", "1990");
    w.program.entry_window.set_text(C::inp_firstname, std::string(45, 'a'));
    w.press("add_event");
    ASSERT_EQ(w.errors.shown.size(), 1u);
    EXPECT_EQ(w.errors.shown[0], std::vector<std::string>{"FIRST NAME - Cannot be longer than 40 characters"});
    EXPECT_EQ(w.event_count(), 2);
}

TEST(EventEntryWindow, DuplicateAddKeepsTheShownBookmark) {
    EntryWorld w;
    open_new_event(w);
    w.type_event("7", "3", "1985");
    w.press("add_event");
    ASSERT_EQ(w.errors.shown.size(), 0u) << w.errors.shown[0][0];
    ASSERT_EQ(w.event_count(), 3);
    const std::string shown = w.program.entry_window.event_bookmark;
    w.type(C::inp_place, "Bern");
    w.press("add_event");  // same surname, first name, event and version
    ASSERT_FALSE(w.messages.empty());
    EXPECT_EQ(w.messages.last().text.substr(0, 15), "DUPLICATE EVENT");
    // Its columns are blanks: the desktop shows it in a fixed-pitch font.
    EXPECT_TRUE(laid_out_with_blanks(w.messages.last()));
    EXPECT_EQ(w.program.entry_window.event_bookmark, shown);
    EXPECT_EQ(w.event_count(), 3);
    EXPECT_TRUE(w.program.entry_window.event_changed);
    // SAVE EVENT writes the change into the record shown.
    w.messages.clear();
    w.press("save_event");
    EXPECT_TRUE(w.messages.empty());
    EXPECT_FALSE(w.program.entry_window.event_changed);
    EXPECT_EQ(w.event_count(), 3);
}

std::vector<QString> tab_walk(EntryWorld& w, int steps) {
    std::vector<QString> names;
    w.window->box(C::inp_event)->setFocus(Qt::TabFocusReason);
    w.settle();
    for (int i = 0; i < steps; ++i) {
        names.push_back(w.focused()->objectName());
        QTest::keyClick(w.focused(), Qt::Key_Tab);
        w.settle();
    }
    return names;
}

TEST(EventEntryWindow, TabWalksTheBoxesInOrderWithTheDateOrderOfTheOptions) {
    for (bool day_first : {true, false}) {
        EntryWorld w(day_first);
        open_new_event(w);
        w.press("next_event");  // a stored event: the year rule presets nothing
        std::vector<QString> walked = tab_walk(w, 27);
        std::vector<QString> expected = {
            "inp_event", "inp_version", "inp_title", "inp_firstname", "inp_surname", "inp_place",
            day_first ? "INP_DAY" : "INP_MONTH", day_first ? "INP_MONTH" : "INP_DAY", "INP_YEAR",
            "INP_GJ", "inp_hours", "inp_mins", "inp_secs", "inp_lz", "inp_time_zone",
            "inp_lat_deg", "inp_lat_ns", "inp_lat_min", "inp_lat_sec", "inp_long_deg",
            "inp_long_ew", "inp_long_min", "inp_long_sec", "inp_source", "inp_group",
            "inp_reference", "inp_comments"};
        EXPECT_EQ(walked, expected) << day_first;
        EXPECT_EQ(w.window->label_dmy()->text(), day_first ? "Day  Month Year" : "Month Day  Year");
    }
}

// The calendar letter and time mode of the stored event of that surname.
std::string stored_calendar_and_mode(EntryWorld& w, const char* surname) {
    db::Recordset& events = *w.program.events.events_recordset;
    for (events.move_first(); !events.eof(); events.move_next()) {
        if (events.get("F_surname").as_text() == surname)
            return events.get("F_gj").as_text() + "|" + events.get("F_lz").as_text();
    }
    return "(not stored)";
}

TEST(EventEntryWindow, TabbingPastAnEmptyYearCountsYearZeroUntilALaterYearTakesItsDefaultsBack) {
    EntryWorld w;
    open_new_event(w);
    w.type(C::inp_surname, "Smith");
    w.type(C::inp_place, "York");
    // Tab through the empty day, month and year: year 0 is before the Gregorian calendar
    // and before zone time, so the calendar becomes J and the time mode L.
    w.window->box(C::INP_DAY)->setFocus(Qt::MouseFocusReason);
    w.settle();
    for (int k = 0; k < 3; ++k) {
        QTest::keyClick(w.focused(), Qt::Key_Tab);
        w.settle();
    }
    EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
    EXPECT_EQ(w.focused(), w.window->box(C::INP_GJ));
    EXPECT_EQ(w.text(C::INP_GJ), "J");
    EXPECT_EQ(w.text(C::inp_lz), "L");
    EXPECT_FALSE(w.window->box(C::inp_time_zone)->isVisible());
    EXPECT_FALSE(w.window->zone_table_button()->isVisible());
    EXPECT_FALSE(w.window->box(C::inp_dst)->isVisible());
    // The year typed afterwards takes both back: Gregorian, and the Time Zone box again.
    w.type(C::INP_YEAR, "1990");
    EXPECT_EQ(w.text(C::INP_GJ), "G");
    EXPECT_EQ(w.text(C::inp_lz), "Z");
    EXPECT_TRUE(w.window->box(C::inp_time_zone)->isVisible());
    w.type(C::INP_MONTH, "7");
    w.type(C::INP_DAY, "4");
    w.type(C::inp_time_zone, "GMT");
    EXPECT_TRUE(w.window->box(C::inp_time_zone)->isVisible());
    w.press("add_event");
    EXPECT_TRUE(w.errors.shown.empty());
    EXPECT_EQ(stored_calendar_and_mode(w, "Smith"), "G|Z");
}

TEST(EventEntryWindow, AYearCorrectedTakesBackTheEarlierYearsDefaultsButNotTheUsersChoice) {
    struct Case {
        const char* name;
        std::vector<std::pair<C, const char*>> typed;
        const char* stored;
        bool zone_shown;
    };
    const Case cases[] = {
        {"1500 corrected to 1990", {{C::INP_YEAR, "1500"}, {C::INP_YEAR, "1990"}}, "G|Z", true},
        // The same letters typed over the defaults are the user's choice.
        {"J and L typed over the defaults of 1500",
         {{C::INP_YEAR, "1500"}, {C::INP_GJ, "J"}, {C::inp_lz, "L"}, {C::INP_YEAR, "1990"}}, "J|L", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWorld w;
        open_new_event(w);
        w.type(C::inp_surname, "Smith");
        w.type(C::inp_place, "York");
        w.type(C::INP_DAY, "4");
        w.type(C::INP_MONTH, "7");
        for (const auto& [box, text] : c.typed) w.type(box, text);
        EXPECT_EQ(w.window->box(C::inp_time_zone)->isVisible(), c.zone_shown);
        if (c.zone_shown) w.type(C::inp_time_zone, "GMT");
        w.press("add_event");
        EXPECT_TRUE(w.errors.shown.empty());
        EXPECT_EQ(stored_calendar_and_mode(w, "Smith"), c.stored);
    }
}

TEST(EventEntryWindow, OnTheTwelveHourClockMidnightOnTheDayAfterTheSpanEastOfGreenwichIsKept) {
    // 12 am on 10 October 3002 at 15 degrees east is 23:00 on 9 October, Universal Time:
    // the last day the tables serve.
    EntryWorld w(true, true);
    open_new_event(w);
    const std::pair<C, const char*> typed[] = {
        {C::inp_surname, "Smith"}, {C::inp_place, "Stargard"}, {C::INP_DAY, "10"}, {C::INP_MONTH, "10"},
        {C::INP_YEAR, "3002"},      {C::inp_hours, "12"},       {C::inp_mins, "0"},  {C::inp_secs, "0"},
        {C::inp_am_pm, "am"},       {C::inp_time_zone, "CET"},  {C::inp_lat_deg, "53"}, {C::inp_lat_min, "20"},
        {C::inp_long_deg, "15"},    {C::inp_long_ew, "e"},      {C::inp_long_min, "2"}};
    for (const auto& [box, text] : typed) w.type(box, text);
    ASSERT_TRUE(w.messages.empty()) << w.messages.last().text;
    w.press("add_event");
    EXPECT_TRUE(w.errors.shown.empty()) << w.errors.shown.front().front();
    EXPECT_EQ(w.event_count(), 3);
    // The next hour is 1:00 on 10 October, Universal Time: outside.
    w.type(C::inp_hours, "1");
    w.press("save_event");
    ASSERT_EQ(w.errors.shown.size(), 1u);
    EXPECT_EQ(w.errors.shown.front(),
              std::vector<std::string>{"DATE - Outside the dates the planetary tables serve: " + date_span_text("G")});
}

TEST(EventEntryWindow, TwelveHourClockAtShowingWritesTheStoredHourInItsHalfDayAndKeepsTheChangeMark) {
    const struct {
        const char* stored;
        const char* hours;
        const char* am_pm;
    } cases[] = {{"13", "1", "pm"}, {"12", "0", "pm"}, {"0", "0", "am"}, {"11", "11", "am"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EntryWorld w(true, true);
        w.program.entry_window.set_text(C::inp_hours, c.stored);
        w.program.entry_window.set_text(C::inp_am_pm, "");
        w.program.entry_window.event_changed = false;
        w.window->show_window();
        w.settle();
        EXPECT_EQ(w.text(C::inp_hours), c.hours);
        EXPECT_EQ(w.text(C::inp_am_pm), c.am_pm);
        EXPECT_TRUE(w.window->box(C::inp_am_pm)->isVisible());
        EXPECT_FALSE(w.program.entry_window.event_changed);
    }
}

TEST(EventEntryWindow, OnTheTwelveHourClockANewEventOpensAtZeroAmAndATypedTwelveBecomesZero) {
    EntryWorld w(true, true);
    open_new_event(w);
    EXPECT_EQ(w.text(C::inp_hours), "0");
    EXPECT_EQ(w.text(C::inp_am_pm), "am");

    // Noon typed as 12 pm: the hours box reads 0 once left, and the event keeps hour 12.
    w.type_event("7", "3", "1985");
    w.type(C::inp_hours, "12");
    EXPECT_EQ(w.text(C::inp_hours), "0");
    w.type(C::inp_am_pm, "pm");
    EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
    w.press("add_event");
    ASSERT_TRUE(w.errors.shown.empty()) << w.errors.shown[0][0];
    db::Recordset& rs = *w.program.events.events_recordset;
    rs.go_to(rs.last_modified());
    EXPECT_EQ(rs.get("F_hours").as_text(), "12");

    // Shown again, the stored noon reads 0 pm.
    w.press("previous_event");
    w.press("next_event");
    EXPECT_EQ(w.text(C::inp_surname), "Smith");
    EXPECT_EQ(w.text(C::inp_hours), "0");
    EXPECT_EQ(w.text(C::inp_am_pm), "pm");
}

TEST(EventEntryWindow, TheEpochDateKeepsDayBeforeMonthWhateverTheEventDateOrder) {
    for (const bool day_first : {true, false}) {
        SCOPED_TRACE(day_first ? "day first" : "month first");
        EntryWorld w(day_first);
        open_new_event(w);
        // The column each box takes in its frame's grid (the epoch frame may be hidden).
        const auto column = [&](C control) {
            auto* grid = qobject_cast<QGridLayout*>(w.window->box(control)->parentWidget()->layout());
            int row = 0, col = 0, rows = 0, cols = 0;
            grid->getItemPosition(grid->indexOf(w.window->box(control)), &row, &col, &rows, &cols);
            return col;
        };
        EXPECT_EQ(column(C::INP_DAY) < column(C::INP_MONTH), day_first);
        EXPECT_LT(column(C::inp_epoch_day), column(C::inp_epoch_month));
    }
}

TEST(EventEntryWindow, LocalTimeHidesTheZoneAndTheOpenerShowsTheZoneTable) {
    EntryWorld w;
    open_new_event(w);
    EXPECT_TRUE(w.window->zone_table_button()->isVisible());
    w.window->zone_table_button()->setFocus();
    QTest::keyClick(w.window->zone_table_button(), Qt::Key_Space);
    w.settle();
    auto* table = w.window->findChild<QWidget*>("time_zones");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->windowTitle(), "WORLD TIME ZONES");
    EXPECT_TRUE(table->findChild<QLabel*>("Label1")->text().contains("CET    CED    CEW"));
    // Escape closes it, as its CLOSE button does.
    QApplication::setActiveWindow(table);
    w.settle();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : table, Qt::Key_Escape);
    w.settle();
    EXPECT_FALSE(table->isVisible());
    ASSERT_NE(table->findChild<QPushButton*>("close"), nullptr);
    QApplication::setActiveWindow(w.window.get());
    w.settle();

    w.type(C::inp_lz, "l");
    EXPECT_EQ(w.text(C::inp_lz), "L");
    EXPECT_FALSE(w.window->box(C::inp_time_zone)->isVisible());
    EXPECT_FALSE(w.window->zone_table_button()->isVisible());
    EXPECT_FALSE(w.window->box(C::inp_med_deg)->isVisible());
    EXPECT_EQ(w.focused(), w.window->box(C::inp_lat_deg));
    w.type(C::inp_lz, "M");
    EXPECT_TRUE(w.window->box(C::inp_med_deg)->isVisible());
    EXPECT_TRUE(w.window->box(C::inp_dst)->isVisible());
}

TEST(EventEntryWindow, AddingAnEventLeavesEveryRecordButtonWhereThePointerWas) {
    EntryWorld w;
    open_new_event(w);
    ASSERT_FALSE(w.window->button("delete_event")->isVisible());
    std::map<std::string, QPoint> places;
    for (const char* name : {"add_event", "save_event", "search_record", "next_event", "previous_event"})
        places[name] = w.window->button(name)->mapTo(w.window.get(), QPoint(0, 0));
    w.type_event("7", "3", "1985");
    // Clicked where the pointer is, as a user does.
    QPushButton* add = w.window->button("add_event");
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    w.settle();
    ASSERT_EQ(w.event_count(), 3);
    ASSERT_TRUE(w.window->button("delete_event")->isVisible());
    for (const auto& [name, place] : places)
        EXPECT_EQ(w.window->button(name.c_str())->mapTo(w.window.get(), QPoint(0, 0)), place) << name;
    // A second click there adds again (a duplicate, told), never deletes.
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    w.settle();
    EXPECT_EQ(w.event_count(), 3);
    for (const Message& m : w.messages.shown()) EXPECT_NE(m.title, "DELETE ACTIVE EVENT ?");
}

TEST(EventEntryWindow, DeleteAskedAndAnsweredYesRemovesTheRecord) {
    EntryWorld w;
    open_new_event(w);
    w.press("next_event");
    ASSERT_EQ(w.text(C::inp_surname), "Zeller");
    w.messages.answer_next(MessageAnswer::No);
    w.press("delete_event");
    EXPECT_EQ(w.event_count(), 2);
    w.press("delete_event");  // answered Yes
    EXPECT_EQ(w.messages.last().title, "DELETE ACTIVE EVENT ?");
    EXPECT_EQ(w.event_count(), 1);
    EXPECT_EQ(w.text(C::inp_surname), "");
    EXPECT_TRUE(w.program.entry_window.event_bookmark.empty());
    EXPECT_FALSE(w.window->button("delete_event")->isVisible());
}

// A zone typed by keys into the zone box, which keeps the focus.
void type_zone_and_stay(EntryWorld& w, const char* zone) {
    QComboBox* box = w.combo(C::inp_time_zone);
    box->setFocus(Qt::MouseFocusReason);
    w.settle();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), zone);
    w.settle();
}

// The zone fields of the stored event of a surname, read on a record set of their own.
std::map<std::string, std::string> stored_zone(EntryWorld& w, const std::string& surname) {
    auto rs = w.program.events.events_database->open_table("Events");
    for (rs->move_first(); !rs->eof(); rs->move_next()) {
        if (rs->get("F_Surname").as_text() != surname) continue;
        std::map<std::string, std::string> zone;
        for (const char* field : {"F_time_zone", "F_med_deg", "F_med_ew", "F_med_min", "F_dst"})
            zone[field] = rs->get(field).as_text();
        return zone;
    }
    return {};
}

// Shows the stored event of a surname as the event search does.
void show_stored(EntryWorld& w, const std::string& surname) {
    db::Recordset& rs = *w.program.events.events_recordset;
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        if (rs.get("F_Surname").as_text() != surname) continue;
        w.program.entry_window.event_bookmark = w.window->event_store().current_bookmark();
        w.window->event_store().show_current_event_record();
        w.window->show_window();
        w.settle();
        return;
    }
    ADD_FAILURE() << surname << " is not stored";
}

// Every path that saves or copies the window's event, or asks whether to save it, first
// leaves the box holding the focus: a zone typed there and not left is saved with its own
// meridian and saving, never the previous zone's; a zone its rule refuses is told, and
// nothing is saved or asked.
TEST(EventEntryWindow, AZoneTypedAndNotLeftIsLeftBeforeEverySaveCopyOrQuestion) {
    struct Path {
        const char* name;
        const char* button;
        bool asks;           // "UPDATE EVENT?" is asked (and answered Yes)
        const char* surname; // the event saved; nullptr: copied to panel 2
    };
    const Path paths[] = {
        {"SAVE EVENT", "save_event", false, "Zeller"},
        {"ADD EVENT", "add_event", false, "Zander"},
        {"copy to panel 2", "store2", false, nullptr},
        {"EXIT, saved after the question", "inp_exit", true, "Zeller"},
        {"NEXT EVENT, saved after the question", "next_event", true, "Zeller"},
        {"SEARCH FOR EVENT, saved after the question", "search_record", true, "Zeller"},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        EntryWorld w;
        open_new_event(w);
        show_stored(w, "Zeller");
        if (std::string(path.button) == "add_event") w.type(C::inp_surname, "Zander");

        // A zone the rule refuses: told, the focus kept, nothing saved, copied or asked.
        type_zone_and_stay(w, "XYZ");
        w.messages.clear();
        w.press(path.button);
        ASSERT_EQ(w.messages.shown().size(), 1u) << "the refused zone is told once, nothing else is said";
        EXPECT_EQ(w.messages.last().title, "INVALID TIME ZONE");
        EXPECT_TRUE(w.errors.shown.empty());
        EXPECT_EQ(stored_zone(w, "Zeller")["F_time_zone"], "GMT");
        EXPECT_TRUE(stored_zone(w, "Zander").empty());
        EXPECT_TRUE(w.program.chart_slots.at(23, 2).empty());
        EXPECT_TRUE(w.window->isVisible());
        EXPECT_EQ(w.text(C::inp_time_zone), "XYZ");

        // Central European time typed over it and not left: 15 E, no saving.
        type_zone_and_stay(w, "CET");
        w.messages.clear();
        if (path.asks) w.messages.answer_next(MessageAnswer::Yes);
        w.press(path.button);
        if (path.asks) {
            ASSERT_FALSE(w.messages.empty());
            EXPECT_EQ(w.messages.shown().front().title, "UPDATE EVENT?");
        }
        std::map<std::string, std::string> saved;
        if (path.surname != nullptr) {
            saved = stored_zone(w, path.surname);
        } else {
            for (const auto& [field, column] : {std::pair{"F_time_zone", 23}, {"F_med_deg", 25}, {"F_med_ew", 26},
                                                {"F_med_min", 27}, {"F_dst", 28}})
                saved[field] = w.program.chart_slots.at(column, 2);
        }
        EXPECT_EQ(saved["F_time_zone"], "CET");
        EXPECT_EQ(saved["F_med_deg"], "15");
        EXPECT_EQ(saved["F_med_ew"], "E");
        EXPECT_EQ(saved["F_med_min"], "0");
        EXPECT_EQ(saved["F_dst"], "0");
        EXPECT_TRUE(w.errors.shown.empty());
    }
}

// An imported event of New Zealand's war time keeps the two hours of saving it was stored
// with when it is shown over its own zone typed and not left, and the box is left.
TEST(EventEntryWindow, AnEventShownOverItsZoneTypedKeepsItsOwnSavingWhenTheBoxIsLeft) {
    EntryWorld w;
    {
        auto rs = w.program.events.events_database->open_table("Events");
        for (rs->move_first(); !rs->eof(); rs->move_next()) {
            if (rs->get("F_Surname").as_text() != "Zeller") continue;
            rs->edit();
            for (const auto& [field, value] : {std::pair{"F_time_zone", "OZW"}, {"F_med_deg", "172"},
                                               {"F_med_ew", "E"}, {"F_med_min", "30"}, {"F_dst", "2"}})
                rs->set(field, std::string(value));
            rs->update();
        }
    }
    open_new_event(w);
    show_stored(w, "Aaron");
    type_zone_and_stay(w, "OZW");
    show_stored(w, "Zeller");
    EXPECT_EQ(w.text(C::inp_dst), "2");
    QTest::keyClick(w.focused(), Qt::Key_Tab);
    w.settle();
    EXPECT_EQ(w.text(C::inp_med_deg), "172");
    EXPECT_EQ(w.text(C::inp_dst), "2") << "the table's OZW saves one hour; the event's own two stay";
    w.press("save_event");
    EXPECT_EQ(stored_zone(w, "Zeller")["F_dst"], "2");
    EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
}

TEST(EventEntryWindow, ASaveDeclinedAtExitIsNeitherAskedAgainNorSaved) {
    // A new event typed in full, and a stored event whose surname was typed over.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored event" : "new event");
        EntryWorld w;
        open_new_event(w);
        if (stored) {
            w.press("next_event");
            ASSERT_EQ(w.text(C::inp_surname), "Zeller");
            w.type(C::inp_surname, "Zimmer");
        } else {
            w.type_event("7", "3", "1985");
        }
        ASSERT_TRUE(w.program.entry_window.event_changed);

        w.messages.answer_next(MessageAnswer::No);
        QPushButton* exit = w.window->button("inp_exit");
        QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
        w.settle();
        ASSERT_EQ(w.messages.shown().size(), 1u);
        EXPECT_EQ(w.messages.last().title, "UPDATE EVENT?");
        EXPECT_FALSE(w.window->isVisible());

        // What the main window's New and the search's copy ask first: nothing now.
        bool ok = false;
        w.window->event_store().save_changed_event_prompt(true, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(w.messages.shown().size(), 1u) << w.messages.last().text;
        EXPECT_EQ(w.event_count(), 2);
        auto& rs = *w.program.events.events_recordset;
        for (rs.move_first(); !rs.eof(); rs.move_next()) EXPECT_NE(rs.get("F_Surname").as_text(), "Zimmer");
    }
}

TEST(EventEntryWindow, AnEventOfAnotherTableIsNotSavedAndExitKeepsTheWindowWithTheEdit) {
    EntryWorld w;
    EventStore& store = w.window->event_store();
    ASSERT_TRUE(store.create_events_table("Other"));
    w.program.events.db_table = "Events";
    store.open_events_table();
    open_new_event(w);
    w.press("next_event");
    ASSERT_EQ(w.text(C::inp_surname), "Zeller");
    w.press("store1");  // event 1 holds Zeller of table Events
    w.program.events.db_table = "Other";
    store.open_events_table();
    ASSERT_EQ(w.event_count(), 0);
    store.show_slot_in_input_form(1);
    w.window->show_window();
    QApplication::setActiveWindow(w.window.get());
    w.settle();
    w.type(C::inp_place, "Leeds");
    w.messages.clear();

    w.press("save_event");
    ASSERT_EQ(w.messages.shown().size(), 1u);
    EXPECT_NE(w.messages.last().text.find("table EVENTS"), std::string::npos) << w.messages.last().text;
    EXPECT_EQ(w.event_count(), 0);
    EXPECT_TRUE(w.program.entry_window.event_changed);

    w.messages.answer_next(MessageAnswer::Yes);
    w.press("inp_exit");
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_EQ(w.text(C::inp_place), "Leeds");
    EXPECT_EQ(w.event_count(), 0);

    w.press("add_event");
    EXPECT_EQ(w.event_count(), 1);
    EXPECT_FALSE(w.program.entry_window.event_changed);
}

TEST(EventEntryWindow, PlaceButtonFindsThePlaceAndADoubleClickFillsTheEvent) {
    EntryWorld w;
    open_new_event(w);
    w.type(C::inp_place, "Be");
    w.program.entry_window.event_changed = false;
    w.window->place_button()->setFocus();
    QTest::keyClick(w.window->place_button(), Qt::Key_Space);
    w.settle();
    PlaceWindow& places = *w.place_window;
    ASSERT_TRUE(places.isVisible());
    EXPECT_EQ(places.windowTitle(), "TOWN LATITUDE AND LONGITUDE WINDOW");
    EXPECT_EQ(places.search_name()->text(), "Be");
    EXPECT_TRUE(places.button("ll_exit")->isVisible());
    ASSERT_EQ(places.search_list()->count(), 3);
    EXPECT_EQ(places.search_list()->item(0)->text(), "Berlin, Germany");
    EXPECT_EQ(places.search_list()->item(1)->text(), "Bern, Switzerland");

    // Enter in the search box searches.
    QApplication::setActiveWindow(&places);
    places.search_name()->setFocus();
    w.settle();
    places.search_name()->selectAll();
    QTest::keyClicks(places.search_name(), "Y");
    QTest::keyClick(places.search_name(), Qt::Key_Return);
    w.settle();
    ASSERT_EQ(places.search_list()->count(), 1);
    EXPECT_EQ(places.search_list()->item(0)->text(), "York, North Yorkshire, England");

    // Enter on the row picks it as a double-click does.
    places.search_list()->setCurrentRow(0);
    places.search_list()->setFocus();
    w.settle();
    QTest::keyClick(places.search_list(), Qt::Key_Return);
    w.settle();
    EXPECT_FALSE(places.isVisible());
    EXPECT_EQ(w.text(C::inp_place), "York, North Yorkshire");  // the country would pass 28
    EXPECT_EQ(w.text(C::inp_lat_deg), "53");
    EXPECT_EQ(w.text(C::inp_lat_min), "57");
    EXPECT_EQ(w.text(C::inp_long_ew), "W");
    EXPECT_EQ(w.text(C::inp_long_min), "5");
    EXPECT_TRUE(w.program.entry_window.event_changed);
    EXPECT_EQ(w.focused(), w.window->box(C::INP_DAY));
    EXPECT_TRUE(w.messages.empty());
}

TEST(EventEntryWindow, SecondsOfALookedUpPlaceAreShownEvenWhenOnlyMinutesAreAskedFor) {
    EntryWorld w(true, false, /*lat_long_secs=*/false);
    {
        auto rs = w.program.reference_databases.place_database->open_table("places");
        rs->add_new();
        write_place_record(*rs, PlaceEntry{"Ulm", "", "Germany", "48", "N", "23", "54", "9", "E", "59", "0"});
        rs->update();
    }
    open_new_event(w);
    EXPECT_FALSE(w.window->box(C::inp_lat_sec)->isVisible());
    EXPECT_FALSE(w.window->lat_long_captions()[2]->isVisible());

    auto pick = [&w](const char* place) {
        w.type(C::inp_place, place);
        w.window->place_lookup();
        w.settle();
        w.place_window->search_list()->setCurrentRow(0);
        Q_EMIT w.place_window->search_list()->itemDoubleClicked(w.place_window->search_list()->item(0));
        w.settle();
    };
    pick("Ulm");
    // 48°23'54": the seconds come into view with the place, so what is saved is what shows.
    EXPECT_TRUE(w.window->box(C::inp_lat_sec)->isVisible());
    EXPECT_TRUE(w.window->box(C::inp_long_sec)->isVisible());
    EXPECT_EQ(w.text(C::inp_lat_sec), "54");
    EXPECT_TRUE(w.window->lat_long_captions()[2]->isVisible());

    w.type(C::inp_lat_min, "24");
    w.type(C::inp_surname, "Einstein");
    w.type(C::INP_DAY, "14");
    w.type(C::INP_MONTH, "3");
    w.type(C::INP_YEAR, "1879");
    w.type(C::inp_time_zone, "CET");
    w.press("add_event");
    ASSERT_TRUE(w.errors.shown.empty()) << w.errors.shown[0][0];
    db::Recordset& rs = *w.program.events.events_recordset;
    rs.go_to(rs.last_modified());
    EXPECT_EQ(rs.get("F_lat_min").as_text(), "24");
    EXPECT_EQ(rs.get("F_lat_sec").as_text(), "54");

    // A place without seconds puts the boxes out of view again.
    pick("York");
    EXPECT_EQ(w.text(C::inp_lat_sec), "0");
    EXPECT_FALSE(w.window->box(C::inp_lat_sec)->isVisible());
}

TEST(EventEntryWindow, CancelledLookUpWritesNothingAndMaintenanceHidesCopy) {
    EntryWorld w;
    open_new_event(w);
    w.window->place_lookup();
    w.settle();
    PlaceWindow& places = *w.place_window;
    EXPECT_EQ(places.search_name()->text(), "A");  // an empty place box searches from "A"
    EXPECT_EQ(places.search_list()->count(), 4);
    places.button("ll_cancel")->click();
    w.settle();
    EXPECT_FALSE(places.isVisible());
    EXPECT_EQ(w.text(C::inp_place), "");

    QSignalSpy main_back(&places, &PlaceWindow::main_window_requested);
    places.open_for_maintenance();
    w.settle();
    EXPECT_FALSE(places.button("ll_exit")->isVisible());
    EXPECT_EQ(places.search_name()->text(), "");
    places.button("ll_cancel")->click();
    EXPECT_EQ(main_back.count(), 1);
}

TEST(EventEntryWindow, UserCloseIsRefusedWithTheWindowsCaption) {
    EntryWorld w;
    open_new_event(w);
    ErrorListWindow error_list(w.messages, w.folder.str());
    error_list.show();
    w.place_window->show();
    struct Case { QWidget* window; const char* title; };
    for (const Case& c : {Case{w.window.get(), "EVENT DETAILS WINDOW"},
                          Case{&error_list, "PLEASE CORRECT THE FOLLOWING ERRORS"},
                          Case{w.place_window.get(), "TOWN LATITUDE AND LONGITUDE WINDOW"}}) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // Delivered as the window system delivers it (sendEvent would mark it as the program's).
        static_cast<QObject*>(c.window)->event(&close);
        EXPECT_FALSE(close.isAccepted()) << c.title;
        EXPECT_TRUE(c.window->isVisible()) << c.title;
        ASSERT_FALSE(w.messages.empty());
        EXPECT_EQ(w.messages.last().text, "You can't close windows in VELMORAK");
        EXPECT_EQ(w.messages.last().title, c.title);
    }
    // A close asked by the program goes ahead.
    w.place_window->close();
    EXPECT_FALSE(w.place_window->isVisible());
    error_list.hide();
}

// The Year box shows a year of four figures and a year BC of four figures whole, at the font
// the window was made with and at one and a half and twice its size, chosen while it is open
// or before it is shown again: the ink of "2000" in the box is as wide as the same text drawn
// with room all round (at twice the font the box held "ʼ000", the 2 cut by its edge).
TEST(EventEntryWindow, TheYearBoxShowsTheWholeYearAtALargeFont) {
    EntryWorld w;
    open_new_event(w);
    w.window->show();
    w.settle();
    QLineEdit* year = w.line(C::INP_YEAR);
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(started); });
    // The first and last columns of `image` inside `area` holding ink.
    const auto ink_width = [](const QImage& image, const QRect& area) {
        const QRgb background = image.pixel(area.right(), area.center().y());
        int first = -1, last = -1;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) >= 96) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    const auto unclipped_width = [&](const QString& text, const QFont& font) {
        const QFontMetrics metrics(font);
        QImage image(metrics.horizontalAdvance(text) + 20, 2 * metrics.height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(10, metrics.ascent() + 4, text);
        }
        return ink_width(image, image.rect());
    };
    for (const bool while_open : {true, false}) {
        for (const double factor : {1.0, 1.5, 2.0}) {
            if (!while_open) w.window->hide();
            QFont font = started;
            font.setPointSizeF(started.pointSizeF() * factor);
            QApplication::setFont(font);
            w.settle();
            if (!while_open) w.window->show();
            w.settle();
            for (const QString& shown : {QStringLiteral("2000"), QStringLiteral("-3001")}) {
                {
                    const QSignalBlocker quiet(year);
                    year->setText(shown);
                }
                year->setCursorPosition(shown.size());  // as after typing it
                w.settle();
                const int frame = year->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, year);
                EXPECT_EQ(ink_width(year->grab().toImage(), year->rect().adjusted(frame, frame, -frame, -frame)),
                          unclipped_width(shown, year->font()))
                    << shown.toStdString() << " at " << factor << " times the font"
                    << (while_open ? " chosen while open" : " set before it was shown again") << ", the box "
                    << year->width() << " pixels wide";
            }
        }
    }
}

// The error list's rows are as high as the marks over capitals of its font reach, at the
// font it was made with and at a larger one chosen while it is open, as every list's are.
TEST(ErrorListWindow, ItsRowsShowTheMarksOverCapitalsWholeAtAnyFont) {
    test_application();
    RecordingMessages messages;
    ErrorListWindow window(messages, "/nonexistent");
    window.list_of_errors()->addItem("ÖREBRO - Cannot be left blank");
    for (const double scale : {1.0, 2.0}) {
        QFont font = window.list_of_errors()->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        window.list_of_errors()->setFont(font);
        const int row = window.list_of_errors()->sizeHintForRow(0);
        EXPECT_GE(row, marked_row_height(font)) << "at " << scale << " times the font";
    }
}

TEST(ErrorListWindow, ListsTheLinesModallyUntilOkAndStartsEmptyEachTime) {
    test_application();
    RecordingMessages messages;
    ErrorListWindow window(messages, "/nonexistent");
    EXPECT_EQ(window.windowTitle(), "PLEASE CORRECT THE FOLLOWING ERRORS");
    int seen = -1;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        seen = window.list_of_errors()->count();
        modal = QApplication::activeModalWidget() == &window;
        window.ok_button()->click();
    });
    window.show_errors({"SURNAME - Cannot be left blank or with only spaces", "DAY - x", "YEAR - y"});
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(window.isVisible());

    // Escape closes it too; a second check replaces the lines.
    QTimer::singleShot(0, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    window.show_errors({"ONE - z"});
    EXPECT_EQ(window.list_of_errors()->count(), 1);
    EXPECT_FALSE(window.isVisible());

    // No lines: nothing shown, the list emptied.
    window.show_errors({});
    EXPECT_EQ(window.list_of_errors()->count(), 0);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace velmorak
