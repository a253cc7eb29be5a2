// The atlas windows inside the running program: with the atlas in use the entry window's
// place button opens "VELMORAK ATLAS" over the delivered place database, and UPDATE EVENT
// fills the entry window; the place-only atlas answers the window that asked.

#include "windows/events/atlas_window.h"

#include "core/time_calendar.h"
#include "data/chart_calculation.h"
#include "data/row_faults.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/events/event_entry_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/marked_rows.h"
#include "windows/widgets/marked_rows_check.h"
#include "windows/widgets/overlapping_controls.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using C = EntryControl;
using test::have_test_data;
using test::kNoTestData;
using test::box_text;
using test::set_box;
using test::settle;

// The rows of the atlas's list of places, and the text of one of its cells.
int rows_listed(const AtlasControlWidget& control) { return control.place_list()->model()->rowCount(); }
std::string cell(const AtlasControlWidget& control, int row, int column) {
    const QAbstractItemModel& places = *control.place_list()->model();
    return places.data(places.index(row, column)).toString().toStdString();
}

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
    // An event at a place on a day at the hour, looked up in the atlas.
    void look_up(const char* place, const char* day, const char* month, const char* year, const char* hours) {
        set_box(entry(), C::inp_place, place);
        set_box(entry(), C::INP_DAY, day);
        set_box(entry(), C::INP_MONTH, month);
        set_box(entry(), C::INP_YEAR, year);
        set_box(entry(), C::inp_hours, hours);
        set_box(entry(), C::inp_mins, "0");
        set_box(entry(), C::inp_secs, "0");
        entry().place_lookup();
        settle();
    }
    // An event in Paris on 1 July 1990 at 15:00.
    void look_up_paris() { look_up("Paris", "1", "7", "1990", "15"); }
    // Types a name into the atlas's City box in place of its text, as a user does after
    // clicking it.
    QLineEdit* type_city(const char* name) {
        QApplication::setActiveWindow(&atlas());
        settle();
        QLineEdit* city = atlas().control()->city_box();
        city->setFocus(Qt::MouseFocusReason);
        city->selectAll();
        QTest::keyClicks(city, name);
        settle();
        return city;
    }
    AtlasWindow& atlas() { return running->shell.atlas_window(); }

    std::optional<test::ShellInDataFolder> running;
};

TEST_F(AtlasInTheProgram, ALondonBirthOf1944GetsItsPlaceAndDoubleSummerTime) {
    look_up("London, England", "6", "6", "1944", "12");  // the test options keep the 24-hour clock
    ASSERT_TRUE(atlas().isVisible()) << (running->messages.empty() ? "" : running->messages.last().text);
    AtlasControlWidget& control = *atlas().control();
    ASSERT_GT(rows_listed(control), 0);
    // The most populous London comes first.
    EXPECT_EQ(cell(control, 0, 2), "United Kingdom");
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
    ASSERT_GT(rows_listed(control), 1);
    for (int row = 0; row < rows_listed(control); ++row)
        EXPECT_EQ(cell(control, row, 2), "United States");
    EXPECT_TRUE(control.county_list()->isEnabled());
    // Tab from the State list to the County list, and the region typed.
    QApplication::setActiveWindow(&atlas());
    control.state_list()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(control.state_list(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control.county_list());
    QTest::keyClicks(control.county_list(), "Texas");
    settle();
    EXPECT_EQ(control.county_list()->currentText(), "Texas");
    ASSERT_EQ(rows_listed(control), 1);
    EXPECT_EQ(cell(control, 0, 1), "Texas");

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

// The list draws each cell's text laid out once; it looks as the style's own drawing of the
// cells does, to the pixel: the chosen row, numbers to the right, a text longer than its
// column elided.
TEST_F(AtlasInTheProgram, TheListOfPlacesLooksAsTheStyleDrawsItsCells) {
    look_up_paris();
    AtlasControlWidget& control = *atlas().control();
    control.state_list()->setCurrentText("United States");
    settle();
    ASSERT_GT(rows_listed(control), 1);  // the Paris of Texas, of Tennessee ...
    QTreeView& list = *control.place_list();
    list.setColumnWidth(0, 30);  // "Paris" elided
    ASSERT_TRUE(list.currentIndex().isValid());
    settle();
    const QImage ours = list.viewport()->grab().toImage();
    QAbstractItemDelegate* own = list.itemDelegate();
    MarkedRowsDelegate styles(&list);  // the style's drawing in rows of the same height
    list.setItemDelegate(&styles);
    const QImage style_drawn = list.viewport()->grab().toImage();
    list.setItemDelegate(own);
    EXPECT_EQ(ours, style_drawn);
}

// The list of places shows the marks over capitals whole ("Örebro" keeps its dots, "Århus"
// its ring) at the font the window started with, and at a larger one the user chooses once
// the list has been drawn: each row is as high as the marks of the font it is drawn in reach.
TEST_F(AtlasInTheProgram, TheListOfPlacesShowsTheMarksOverCapitalsAtAFontChosenLater) {
    look_up_paris();
    ASSERT_TRUE(atlas().isVisible());
    AtlasControlWidget& control = *atlas().control();
    QTreeView& list = *control.place_list();
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(started);
        settle();
    });
    const auto expect_whole = [&](const char* name, const char* shot) {
        type_city(name);
        ASSERT_GT(rows_listed(control), 0);
        // The row of the place of that name; another row is the chosen one where there is one.
        const QAbstractItemModel& places = *list.model();
        int row = 0;
        while (row < rows_listed(control) && cell(control, row, 0) != name) ++row;
        ASSERT_LT(row, rows_listed(control)) << name;
        list.setCurrentIndex(places.index(row == 0 && rows_listed(control) > 1 ? 1 : 0, 1));
        settle();
        if (const char* shots = std::getenv("VELMORAK_SHOTS")) {
            atlas().grab().save(QString::fromStdString(std::string(shots) + "/" + shot + ".png"));
            // The rows themselves, three times as large, to look at the marks.
            const QPixmap rows = list.viewport()->grab(QRect(0, 0, list.viewport()->width(), 4 * list.sizeHintForRow(0)));
            rows.scaled(rows.size() * 3).save(QString::fromStdString(std::string(shots) + "/" + shot + "_rows.png"));
        }
        EXPECT_EQ(test::drawn_ink_height(list, places.index(row, 0)),
                  test::unclipped_ink_height(QString::fromUtf8(name), list.font()))
            << name << " at " << list.font().pointSizeF() << " points";
    };
    expect_whole("Örebro", "atlas_marks");
    QFont larger = started;
    larger.setPointSizeF(started.pointSizeF() * 2);
    QApplication::setFont(larger);
    settle();
    ASSERT_EQ(list.font().pointSizeF(), larger.pointSizeF());
    expect_whole("Örebro", "atlas_marks_larger_font");
    expect_whole("Århus", "atlas_ring_larger_font");
}

// At a large desktop font, set before the atlas opens (twice the size) or chosen while it is
// open (one and a half times, and back), no control is drawn over another: the list of places
// keeps room for its rows below the City box and above the "County of the place" line, and
// "Århus" typed into the City box shows in the list's rows. Both atlases, the event's and the
// place-only one.
TEST_F(AtlasInTheProgram, NoControlIsDrawnOverAnotherAtALargeFontSetAtTheStartOrWhileOpen) {
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(started);
        settle();
    });
    const auto scaled = [&](double factor) {
        QFont font = started;
        font.setPointSizeF(started.pointSizeF() * factor);
        return font;
    };
    const auto expect_clear = [&](AtlasWindowBase& window, const std::string& when) {
        AtlasControlWidget& control = *window.control();
        QApplication::setActiveWindow(&window);
        QLineEdit* city = control.city_box();
        city->setFocus(Qt::MouseFocusReason);
        city->selectAll();
        for (const QChar letter : QString::fromUtf8("Århus"))
            QTest::sendKeyEvent(QTest::Click, city, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        settle();
        if (const char* shots = std::getenv("VELMORAK_SHOTS"))
            window.grab().save(QString::fromStdString(std::string(shots) + "/atlas_" + window.objectName().toStdString() +
                                                      "_" + when + ".png"));
        // What does not fit scrolls up and down; the width is the window's at every font.
        if (auto* area = window.findChild<QScrollArea*>()) {
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << window.objectName().toStdString() << " " << when << ": the window scrolls sideways";
        }
        // The State list is as high as its font wants, not as high as an earlier font's.
        EXPECT_EQ(control.state_list()->height(), control.state_list()->sizeHint().height())
            << window.objectName().toStdString() << " " << when;
        const std::vector<std::string> overlaps = test::overlapping_controls(&window);
        EXPECT_TRUE(overlaps.empty()) << window.objectName().toStdString() << " " << when << ": "
                                      << (overlaps.empty() ? std::string() : overlaps.front()) << " (and "
                                      << (overlaps.empty() ? 0 : overlaps.size() - 1) << " more)";
        // The list shows its header and the row of Århus whole.
        QTreeView& list = *control.place_list();
        ASSERT_GT(rows_listed(control), 0) << when;
        const QRect row = list.visualRect(list.model()->index(0, 0));
        EXPECT_TRUE(list.viewport()->rect().contains(row))
            << window.objectName().toStdString() << " " << when << ": the first place's row lies outside the list";
    };
    QApplication::setFont(scaled(2));
    settle();
    look_up_paris();
    ASSERT_TRUE(atlas().isVisible());
    expect_clear(atlas(), "2x_at_start");
    QApplication::setFont(scaled(1.5));
    settle();
    expect_clear(atlas(), "1.5x_while_open");
    QApplication::setFont(started);
    settle();
    expect_clear(atlas(), "1x_while_open");
    atlas().cancel();
    settle();

    PlaceAtlasWindow& places = running->shell.place_atlas_window();
    places.ask_for_place(place_target::epoch_options, "Ulm");
    settle();
    ASSERT_TRUE(places.isVisible());
    for (const double factor : {2.0, 1.5, 1.0}) {
        QApplication::setFont(scaled(factor));
        settle();
        expect_clear(places, std::to_string(factor).substr(0, 3) + "x_while_open");
    }
}

TEST_F(AtlasInTheProgram, EnterInTheCityBoxAndAltUUpdateTheEventByKeys) {
    for (const bool by_enter : {true, false}) {
        SCOPED_TRACE(by_enter ? "Enter" : "Alt+U");
        look_up_paris();
        ASSERT_TRUE(atlas().isVisible());
        ASSERT_EQ(atlas().findChild<QLineEdit*>("City"), atlas().control()->city_box());
        QLineEdit* city = type_city("London");
        ASSERT_GT(rows_listed(*atlas().control()), 0);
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

// The arrow goes from the City box to the list of places, the next arrow chooses the second
// place (its county and coordinates shown), and Enter takes it for the event.
TEST_F(AtlasInTheProgram, TheArrowKeysChooseAPlaceOfTheListAndEnterTakesIt) {
    look_up_paris();
    ASSERT_TRUE(atlas().isVisible());
    AtlasControlWidget& control = *atlas().control();
    QLineEdit* city = type_city("London");
    ASSERT_GT(rows_listed(control), 1);
    const QString first_coordinates = atlas().findChild<QLabel*>("coordinates")->text();
    QTest::keyClick(city, Qt::Key_Down);
    settle();
    ASSERT_TRUE(control.place_list()->hasFocus());
    EXPECT_EQ(control.place_list()->currentIndex().row(), 0);
    QTest::keyClick(control.place_list(), Qt::Key_Down);
    settle();
    EXPECT_EQ(control.place_list()->currentIndex().row(), 1);
    EXPECT_EQ(atlas().findChild<QLineEdit*>("county_field")->text().toStdString(), cell(control, 1, 1));
    EXPECT_NE(atlas().findChild<QLabel*>("coordinates")->text(), first_coordinates);
    const std::string second = cell(control, 1, 0) + ", " + cell(control, 1, 1) + ", " + cell(control, 1, 2);
    QTest::keyClick(control.place_list(), Qt::Key_Return);
    for (int waited = 0; waited < 1000 && atlas().isVisible(); waited += 20) QTest::qWait(20);
    EXPECT_FALSE(atlas().isVisible());
    EXPECT_EQ(box_text(entry(), C::inp_place).toStdString(), second);
}

// With the atlas in use a zone written by the look-up fills the meridian and saving at
// once, and a zone the user types is taken letter by letter and checked as its box is
// left, as with the atlas not in use.
TEST_F(AtlasInTheProgram, AZoneWrittenByTheAtlasFillsTheMeridianAtOnceAndOneTypedIsCheckedAsItsBoxIsLeft) {
    look_up_paris();
    ASSERT_TRUE(atlas().isVisible());
    atlas().button("update")->click();
    settle();
    EXPECT_EQ(box_text(entry(), C::inp_lz), "Z");
    EXPECT_EQ(box_text(entry(), C::inp_time_zone), "CED");  // central European summer time
    EXPECT_EQ(box_text(entry(), C::inp_med_deg), "15");
    EXPECT_EQ(box_text(entry(), C::inp_med_ew), "E");
    EXPECT_EQ(box_text(entry(), C::inp_dst), "1");
    EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;

    const struct {
        const char* typed;
        const char* told;  // as the box is left; nullptr: taken, the meridian filled
        const char* degrees;
        const char* side;
        const char* saving;
    } cases[] = {
        {"EST", nullptr, "75", "W", "0"},
        {"XQ", "Only a BLANK or a standard TRIGRAPH allowed", "15", "E", "1"},  // no zone begins so: nothing completes it
        {"GGW", nullptr, "45", "E", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The event the atlas filled is no concern of this test: a new one without a question.
        running->program.entry_window.event_changed = false;
        running->shell.new_event();
        settle();
        QApplication::setActiveWindow(&entry());
        set_box(entry(), C::inp_med_deg, "15");
        set_box(entry(), C::inp_med_ew, "E");
        set_box(entry(), C::inp_dst, "1");
        running->messages.clear();
        QLineEdit* zone = qobject_cast<QComboBox*>(entry().box(C::inp_time_zone))->lineEdit();
        zone->setFocus(Qt::MouseFocusReason);
        settle();
        zone->selectAll();
        for (const char* letter = c.typed; *letter != '\0'; ++letter) {
            QTest::keyClicks(zone, QString(QChar(*letter)));
            settle();
            EXPECT_TRUE(running->messages.empty()) << "after " << *letter << ": " << running->messages.last().text;
            EXPECT_TRUE(QApplication::focusWidget() == zone || QApplication::focusWidget() == zone->parentWidget());
        }
        EXPECT_EQ(box_text(entry(), C::inp_time_zone).toStdString(), c.typed);
        QTest::keyClick(zone, Qt::Key_Tab);
        settle();
        if (c.told != nullptr) {
            ASSERT_EQ(running->messages.shown().size(), 1u);
            EXPECT_EQ(running->messages.last().title, "INVALID TIME ZONE");
            EXPECT_EQ(running->messages.last().text, c.told);
            EXPECT_TRUE(QApplication::focusWidget() == zone || QApplication::focusWidget() == zone->parentWidget());
        } else {
            EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
            EXPECT_FALSE(QApplication::focusWidget() == zone || QApplication::focusWidget() == zone->parentWidget());
        }
        EXPECT_EQ(box_text(entry(), C::inp_med_deg).toStdString(), c.degrees);
        EXPECT_EQ(box_text(entry(), C::inp_med_ew).toStdString(), c.side);
        EXPECT_EQ(box_text(entry(), C::inp_dst).toStdString(), c.saving);
    }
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

TEST_F(AtlasInTheProgram, ARefusedDateOrClockBoxIsToldKeepsTheFocusAndIsNeverCopied) {
    struct Case { int box; const char* typed; const char* message; };
    const Case cases[] = {
        {0, "abc", "Illegal character - Re-enter number"},
        {1, "13", "Invalid month - Valid Range 1 to 12"},
        {2, "abc", "Illegal character - Re-enter number"},
        {2, "", "Entry cannot be left BLANK"},
        {3, "24", "Invalid number of hours - Valid Range 0 to 23"},
        {4, "5x", "Illegal character - Re-enter number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " '" + c.typed + "'");
        look_up_paris();
        ASSERT_TRUE(atlas().isVisible());
        QApplication::setActiveWindow(&atlas());
        settle();
        AtlasControlWidget& control = *atlas().control();
        QLineEdit* box = control.clock_box(c.box);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, c.typed);
        running->messages.clear();
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
        ASSERT_FALSE(running->messages.empty());
        EXPECT_EQ(running->messages.last().text, c.message);
        EXPECT_EQ(QApplication::focusWidget(), box);
        // The time in force is read from accepted texts only: never local mean time of year 0.
        EXPECT_FALSE(control.time_in_force()->text().contains("local mean time"))
            << control.time_in_force()->text().toStdString();

        // UPDATE EVENT says it again and copies nothing.
        const QString time_mode = box_text(entry(), C::inp_lz);
        running->messages.clear();
        QPushButton* update = atlas().button("update");
        QTest::mouseClick(update, Qt::LeftButton, {}, update->rect().center());
        settle();
        EXPECT_TRUE(atlas().isVisible());
        ASSERT_FALSE(running->messages.empty());
        EXPECT_EQ(running->messages.last().text, c.message);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box_text(entry(), C::inp_place), "Paris");
        EXPECT_EQ(box_text(entry(), C::INP_YEAR), "1990");
        EXPECT_EQ(box_text(entry(), C::inp_lz), time_mode);

        // Put right, the box is copied.
        box->selectAll();
        QTest::keyClicks(box, "2");
        QTest::mouseClick(update, Qt::LeftButton, {}, update->rect().center());
        settle();
        EXPECT_FALSE(atlas().isVisible());
        const C copied[] = {C::INP_DAY, C::INP_MONTH, C::INP_YEAR, C::inp_hours, C::inp_mins};
        EXPECT_EQ(box_text(entry(), copied[c.box]), "2");
    }
}

TEST_F(AtlasInTheProgram, TheCityBoxSelectsItsTextAsItTakesTheFocusSoTypingReplacesIt) {
    look_up_paris();
    ASSERT_TRUE(atlas().isVisible());
    QLineEdit* city = type_city("Leeds");
    // Away and back by Tab and Shift+Tab, and by a click.
    QTest::keyClick(city, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), city);
    QTest::keyClicks(city, "York");
    EXPECT_EQ(city->text(), "York");
    atlas().control()->clock_box(0)->setFocus(Qt::TabFocusReason);
    settle();
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    settle();
    QTest::keyClicks(city, "Bath");
    EXPECT_EQ(city->text(), "Bath");
}

// Samoa and Tonga keep clocks 14 and 13 hours ahead of Greenwich: the atlas's meridian
// east of 180 degrees is taken by the event window and gives the chart the Universal
// Time of the day before.
TEST_F(AtlasInTheProgram, APlaceMoreThanTwelveHoursEastIsStoredAndChartedAtItsUniversalTime) {
    const struct {
        const char* place;
        const char* day;
        const char* month;
        const char* year;
        const char* country;
        const char* meridian;
        std::int16_t ut_day, ut_month, ut_year;
        double ut_hours;
    } cases[] = {
        // +14 in Samoa's first summer east of the date line: +13 with an hour of saving.
        {"Apia", "31", "12", "2011", "Samoa", "195", 30, 12, 2011, 22.0},
        {"Nuku‘alofa", "15", "6", "2000", "Tonga", "195", 14, 6, 2000, 23.0},
        // Tonga kept the Asian date in its years of local mean time, until 1945.
        {"Nuku‘alofa", "15", "7", "1940", "Tonga", "184", 14, 7, 1940, 23.0 + 40.8 / 60.0},
    };
    test::ErrorListAnswerer answerer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        running->shell.new_event();
        settle();
        set_box(entry(), C::inp_surname, "Smith");
        look_up(c.place, c.day, c.month, c.year, "12");
        ASSERT_TRUE(atlas().isVisible());
        ASSERT_GT(rows_listed(*atlas().control()), 0);
        EXPECT_EQ(cell(*atlas().control(), 0, 2), c.country);
        atlas().button("update")->click();
        settle();
        EXPECT_EQ(box_text(entry(), C::inp_lz), "M");
        EXPECT_EQ(box_text(entry(), C::inp_med_deg), c.meridian);
        EXPECT_EQ(box_text(entry(), C::inp_med_ew), "E");

        entry().button("store1")->click();
        settle();
        EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        answerer.listed.clear();
        EXPECT_FALSE(entry().isVisible());
        ChartCalculationContext context = chart_calculation_context(running->program);
        calculate_chart(context, running->program.chart_slots, 1, -1);
        EXPECT_NEAR(running->program.calculation.time.chart_julian_day,
                    julian_day(c.ut_day, c.ut_month, c.ut_year, "G", c.ut_hours / 24.0), 1e-9);
    }
}

// Places near a zone line chart at the clock of the zone their point and most points around
// lie in: Ocampo's towns keep the US saving of Coahuila's border strip (Matamoros's clock,
// an hour ahead of Monterrey's in the summer of 2024), and Cyprus's two sides kept two clocks
// in the winter of 2016-17 (Famagusta's an hour ahead). Nicosia, whose point lies just north
// of the line, keeps the clock of most of its people. Chosen by keys: the city's name, the
// arrows to its row and Enter.
TEST_F(AtlasInTheProgram, PlacesNearAZoneLineAreChartedAtTheClockTheirPointAndMostPointsAroundKeep) {
    const struct {
        const char* place;  // typed in the City box
        const char* region;
        const char* country;
        const char* day;
        const char* month;
        const char* year;
        double ut_hours;  // of 12:00 on the clock
    } cases[] = {
        {"Laguna del Rey (Químicas del Rey)", "Coahuila", "Mexico", "15", "7", "2024", 17},
        {"Chula Vista", "Coahuila", "Mexico", "15", "7", "2024", 17},
        {"Piedras Negras", "Coahuila", "Mexico", "15", "7", "2024", 17},
        {"Monterrey", "Nuevo León", "Mexico", "15", "7", "2024", 18},
        {"Paralímni", "Ammochostos", "Cyprus", "15", "1", "2017", 10},
        {"Derýneia", "Ammochostos", "Cyprus", "15", "1", "2017", 10},
        {"Avgórou", "Ammochostos", "Cyprus", "15", "1", "2017", 10},
        {"Frénaros", "Ammochostos", "Cyprus", "15", "12", "2016", 10},
        {"Famagusta", "Ammochostos", "Cyprus", "15", "1", "2017", 9},
        {"Pérgamos", "Larnaka", "Cyprus", "15", "1", "2017", 9},
        {"Larnaca", "Larnaka", "Cyprus", "15", "1", "2017", 10},
        {"Léfka", "Nicosia", "Cyprus", "15", "12", "2016", 9},
        {"Nicosia", "Nicosia", "Cyprus", "15", "1", "2017", 10},
    };
    test::ErrorListAnswerer answerer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        running->shell.new_event();
        settle();
        set_box(entry(), C::inp_surname, "Smith");
        look_up("", c.day, c.month, c.year, "12");
        ASSERT_TRUE(atlas().isVisible());
        AtlasControlWidget& control = *atlas().control();
        // The name typed key by key; a letter beyond ASCII as a key that gives its text.
        QLineEdit* city = type_city("");
        for (const QChar letter : QString::fromUtf8(c.place)) {
            if (letter.unicode() < 0x80)
                QTest::keyClick(city, static_cast<char>(letter.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, city, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        }
        settle();
        ASSERT_EQ(city->text().toStdString(), c.place);
        int row = 0;
        while (row < rows_listed(control) &&
               (cell(control, row, 0) != c.place || cell(control, row, 1) != c.region || cell(control, row, 2) != c.country))
            ++row;
        ASSERT_LT(row, rows_listed(control));
        for (int down = 0; down <= row; ++down) {
            QTest::keyClick(down == 0 ? static_cast<QWidget*>(city) : control.place_list(), Qt::Key_Down);
            settle();
        }
        ASSERT_EQ(control.place_list()->currentIndex().row(), row);
        QTest::keyClick(control.place_list(), Qt::Key_Return);
        for (int waited = 0; waited < 1000 && atlas().isVisible(); waited += 20) QTest::qWait(20);
        ASSERT_FALSE(atlas().isVisible());

        entry().button("store1")->click();
        settle();
        EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
        answerer.listed.clear();
        ChartCalculationContext context = chart_calculation_context(running->program);
        calculate_chart(context, running->program.chart_slots, 1, -1);
        EXPECT_NEAR(running->program.calculation.time.chart_julian_day,
                    julian_day(static_cast<std::int16_t>(std::stoi(c.day)), static_cast<std::int16_t>(std::stoi(c.month)),
                               static_cast<std::int16_t>(std::stoi(c.year)), "G", c.ut_hours / 24.0),
                    1e-9);
    }
}

// The line on the time in force and UPDATE EVENT's message say what is written: Sao Tome
// kept Lisbon's mean time in 1900, not its own, and Samoa kept 4 July 1892 twice as it
// moved from the Asian side's date to the American side's.
TEST_F(AtlasInTheProgram, TheTimeInForceSaysWhoseMeanTimeIsWrittenAndThatTheWholeDayCameTwice) {
    const struct {
        const char* city;
        const char* day;
        const char* year;
        const char* line;     // in the line on the time in force
        const char* message;  // of UPDATE EVENT; nullptr none
        const char* meridian;
        const char* minutes;
        const char* side;
    } cases[] = {
        {"Sao Tome", "1", "1900",
         "LMT, the mean time of 9°11′ W, which Africa/Sao_Tome kept: the zone's mean time, not the place's own; "
         "written as meridian 9°11′ W",
         nullptr, "9", "11", "W"},
        {"Apia", "4", "1892",
         "The whole day 4/7/1892 came twice there, as Pacific/Apia moved across the date line: the first is taken; "
         "the second is LMT, local mean time of the place's own longitude, 171°46′ W, written as time mode \"L\".",
         "the whole day 4/7/1892 came twice there. The first is written: LMT, the place's local mean time on the "
         "date of the Asian side of the date line (a day ahead of the American side), which Pacific/Apia kept, "
         "meridian 188°14′ E, daylight saving \"0\". If the event was on the second 4/7/1892, it was LMT, local "
         "mean time of the place's own longitude, 171°46′ W: write time mode \"L\" by hand.",
         "188", "14", "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        look_up("", c.day, "7", c.year, "12");
        ASSERT_TRUE(atlas().isVisible());
        QLineEdit* city = type_city(c.city);
        ASSERT_GT(rows_listed(*atlas().control()), 0);
        const QString line = atlas().control()->time_in_force()->text();
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.line))) << line.toStdString();
        running->messages.clear();
        QTest::keyClick(city, Qt::Key_U, Qt::AltModifier);
        for (int waited = 0; waited < 1000 && atlas().isVisible(); waited += 20) QTest::qWait(20);
        EXPECT_FALSE(atlas().isVisible());
        if (c.message) {
            ASSERT_EQ(running->messages.shown().size(), 1u);
            EXPECT_NE(running->messages.last().text.find(c.message), std::string::npos)
                << running->messages.last().text;
        } else {
            EXPECT_TRUE(running->messages.empty()) << running->messages.last().text;
        }
        EXPECT_EQ(box_text(entry(), C::inp_lz), "M");
        EXPECT_EQ(box_text(entry(), C::inp_med_deg), c.meridian);
        EXPECT_EQ(box_text(entry(), C::inp_med_min), c.minutes);
        EXPECT_EQ(box_text(entry(), C::inp_med_ew), c.side);
    }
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

// What the atlas lists: each place's name and region.
std::vector<std::string> listed(const AtlasControlWidget& control) {
    std::vector<std::string> rows;
    for (int row = 0; row < rows_listed(control); ++row)
        rows.push_back(cell(control, row, 0) + ", " + cell(control, row, 1));
    return rows;
}

std::vector<std::string> entries(const QComboBox& list) {
    std::vector<std::string> texts;
    for (int k = 0; k < list.count(); ++k) texts.push_back(list.itemText(k).toStdString());
    return texts;
}

// The atlas follows the place database: what it read before (every country, a country's
// regions and places, a search), through the population index of the delivered file, gives
// way to what the place window then adds, moves and renames.
TEST(AtlasAndPlaceWindow, TheAtlasShowsEveryPlaceAsThePlaceWindowLeftIt) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder running("velmorak_atlas_follows_", {"option.mdb", "place.mdb"});
    {
        auto file = db::Database::open((running.folder.path() / "place.mdb").string());
        const auto def = file->table_def("place_time_zones");
        ASSERT_TRUE(def && std::any_of(def->indexes.begin(), def->indexes.end(), [](const db::IndexDef& index) {
                        return index.name == "population";
                    })) << "the delivered place.mdb has no population index";
    }
    test::ErrorListAnswerer answerer;
    Shell& shell = running.shell;
    shell.start();
    settle();
    running.program.chart_options.store("pc_atlas", db::Value(true));
    shell.new_event();
    settle();
    EventEntryWindow& entry = shell.entry_window();
    for (const auto& [control, text] : std::initializer_list<std::pair<C, const char*>>{
             {C::INP_DAY, "1"}, {C::INP_MONTH, "7"}, {C::INP_YEAR, "1990"}, {C::inp_hours, "15"},
             {C::inp_mins, "0"}, {C::inp_secs, "0"}})
        set_box(entry, control, text);
    AtlasWindow& atlas = shell.atlas_window();
    const auto open_atlas = [&]() -> AtlasControlWidget& {
        set_box(entry, C::inp_place, "");
        entry.place_lookup();
        settle();
        EXPECT_TRUE(atlas.isVisible()) << (running.messages.empty() ? "" : running.messages.last().text);
        QApplication::setActiveWindow(&atlas);
        settle();
        // City emptied by keys: the control keeps the place chosen last.
        AtlasControlWidget& control = *atlas.control();
        control.city_box()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control.city_box(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(control.city_box(), Qt::Key_Delete);
        settle();
        return control;
    };
    const auto choose_andorra = [&](AtlasControlWidget& control) {
        control.state_list()->setFocus(Qt::TabFocusReason);
        // A new search of the list's names, as a user's after a pause.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(control.state_list(), "Andorra");
        settle();
        ASSERT_EQ(control.state_list()->currentText(), "Andorra");
        QTest::keyClick(control.state_list(), Qt::Key_Tab);  // to the County list, which lists the regions then
        settle();
        ASSERT_EQ(QApplication::focusWidget(), control.county_list());
    };
    const auto contains = [](const std::vector<std::string>& list, const std::string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };

    // The atlas read: the most populous places, every country, Andorra's regions and places,
    // and a name.
    {
        AtlasControlWidget& control = open_atlas();
        ASSERT_GT(rows_listed(control), 100);
        EXPECT_FALSE(contains(entries(*control.state_list()), "Atlantis"));
        choose_andorra(control);
        EXPECT_EQ(listed(control).size(), 10u);
        EXPECT_TRUE(contains(listed(control), "Canillo, Canillo"));
        EXPECT_FALSE(contains(entries(*control.county_list()), "Envalira"));
        control.city_box()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(control.city_box(), "Enc");
        settle();
        EXPECT_EQ(listed(control), (std::vector<std::string>{"Encamp, Encamp"}));
        atlas.button("cancel")->click();
        settle();
    }

    // ATLAS DATABASE: a place added in a new parish, one in a new country, Encamp moved
    // north and Canillo renamed, each typed and saved.
    shell.main_window().findChild<QAbstractButton*>("places_options")->click();
    settle();
    PlaceWindow& places = shell.place_window();
    ASSERT_TRUE(places.isVisible());
    QApplication::setActiveWindow(&places);
    settle();
    const auto type_into = [&](const char* box_name, const char* text) {
        auto* box = places.findChild<QLineEdit*>(box_name);
        ASSERT_NE(box, nullptr) << box_name;
        box->setFocus(Qt::TabFocusReason);
        settle();
        box->selectAll();
        QTest::keyClicks(box, text);
        settle();
    };
    const auto save = [&] {
        QPushButton* button = places.button("ll_save_place_name");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    };
    const auto find_and_show = [&](const char* name, const QString& row) {
        type_into("ll_search_name", name);
        QTest::keyClick(places.search_name(), Qt::Key_Return);
        settle();
        const auto found = places.search_list()->findItems(row, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        QListWidgetItem* item = found.front();
        QTest::mouseClick(places.search_list()->viewport(), Qt::LeftButton, {},
                          places.search_list()->visualItemRect(item).center());
        settle();
        ASSERT_EQ(places.box(PlaceBox::ll_place_name)->text().toStdString(), name);
    };
    const std::pair<const char*, std::array<const char*, 11>> added[] = {
        {"Bordes d'Envalira", {"Bordes d'Envalira", "Envalira", "Andorra", "42", "N", "32", "30", "1", "E", "43", "0"}},
        {"Poseidonia", {"Poseidonia", "", "Atlantis", "0", "N", "0", "0", "30", "W", "0", "0"}},
    };
    for (const auto& [name, texts] : added) {
        QPushButton* button = places.button("ll_new_place");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
        const char* boxes[] = {"ll_place_name", "ll_region",   "ll_country",  "ll_lat_deg", "ll_lat_ns",  "ll_lat_min",
                               "ll_lat_sec",    "ll_long_deg", "ll_long_ew",  "ll_long_min", "ll_long_sec"};
        for (std::size_t k = 0; k < texts.size(); ++k)
            if (places.findChild<QLineEdit*>(boxes[k])->isVisible()) type_into(boxes[k], texts[k]);
        save();
        SCOPED_TRACE(name);
    }
    find_and_show("Encamp", "Encamp, Encamp, Andorra");
    type_into("ll_lat_min", "40");
    save();
    find_and_show("Canillo", "Canillo, Canillo, Andorra");
    type_into("ll_place_name", "Canillo Vell");
    save();
    EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
    places.button("ll_cancel")->click();
    settle();
    EXPECT_FALSE(places.isVisible());

    // The atlas again: the new country, Andorra's places as they are now (the populated
    // first, most populous first, then the others by name), its new parish, and Encamp
    // where it now lies.
    AtlasControlWidget& control = open_atlas();
    EXPECT_TRUE(contains(entries(*control.state_list()), "Atlantis"));
    choose_andorra(control);
    const std::vector<std::string> andorra = listed(control);
    ASSERT_EQ(andorra.size(), 11u);
    EXPECT_EQ(andorra.front(), "Andorra la Vella, Andorra la Vella");
    EXPECT_FALSE(contains(andorra, "Canillo, Canillo"));
    EXPECT_EQ(std::vector<std::string>(andorra.end() - 2, andorra.end()),
              (std::vector<std::string>{"Bordes d'Envalira, Envalira", "Canillo Vell, Canillo"}));
    EXPECT_TRUE(contains(entries(*control.county_list()), "Envalira"));
    control.city_box()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(control.city_box(), "Enc");
    settle();
    ASSERT_EQ(listed(control), (std::vector<std::string>{"Encamp, Encamp"}));
    QTest::keyClick(control.city_box(), Qt::Key_Return);  // UPDATE EVENT
    for (int waited = 0; waited < 1000 && atlas.isVisible(); waited += 20) QTest::qWait(20);
    EXPECT_FALSE(atlas.isVisible());
    EXPECT_EQ(box_text(entry, C::inp_place).toStdString(), "Encamp, Encamp, Andorra");
    EXPECT_EQ(box_text(entry, C::inp_lat_min), "40");
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

// Letters another program wrote into the latitude of London, England while the program runs:
// the atlas, its City typed by keys, lists the other Londons and not that one, naming its
// row and field once; ATLAS DATABASE, the place found and chosen by keys, names it again
// there and shows the letters, the degrees typed and saved put it right, and the atlas
// lists it first again, at its point.
TEST(AtlasAndPlaceWindow, APlaceWithoutAPointIsLeftOutOfTheAtlasByKeysNamedAndPutRightInAtlasDatabase) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder running("velmorak_atlas_point_", {"option.mdb", "place.mdb"});
    test::ErrorListAnswerer answerer;
    Shell& shell = running.shell;
    shell.start();
    settle();
    running.program.chart_options.store("pc_atlas", db::Value(true));
    shell.new_event();
    settle();
    const std::string file = (running.folder.path() / "place.mdb").string();
    std::string row;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE places SET tpl_lat_deg = 'Vega' WHERE tpl_place = 'London' AND "
                               "tpl_region = 'England' AND tpl_country = 'United Kingdom'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_changes(db), 1);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM places WHERE tpl_lat_deg = 'Vega'", -1, &statement, nullptr);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        row = std::to_string(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    const std::string named = "place.mdb, table \"places\", row " + row +
                              " (the place \"London, England, United Kingdom\"), field \"tpl_lat_deg\": the text "
                              "\"Vega\", where a whole number from 0 to 89 is wanted";
    const auto told = [&] {
        std::size_t n = 0;
        for (const Message& m : running.messages.shown()) n += m.text.find(named) != std::string::npos ? 1 : 0;
        return n;
    };

    EventEntryWindow& entry = shell.entry_window();
    for (const auto& [control, text] : std::initializer_list<std::pair<C, const char*>>{
             {C::INP_DAY, "1"}, {C::INP_MONTH, "7"}, {C::INP_YEAR, "1990"}, {C::inp_hours, "15"},
             {C::inp_mins, "0"}, {C::inp_secs, "0"}, {C::inp_place, ""}})
        set_box(entry, control, text);
    AtlasWindow& atlas = shell.atlas_window();
    const auto type_city = [&](const char* name) -> AtlasControlWidget& {
        if (!atlas.isVisible()) {
            entry.place_lookup();
            settle();
        }
        EXPECT_TRUE(atlas.isVisible());
        QApplication::setActiveWindow(&atlas);
        settle();
        AtlasControlWidget& control = *atlas.control();
        control.city_box()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control.city_box(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control.city_box(), name);
        settle();
        return control;
    };
    {
        AtlasControlWidget& control = type_city("London");
        const std::vector<std::string> londons = listed(control);
        ASSERT_FALSE(londons.empty());
        EXPECT_EQ(londons.front(), "London, Ontario");
        EXPECT_EQ(std::count(londons.begin(), londons.end(), "London, England"), 0);
        EXPECT_EQ(told(), 1u) << running.messages.last().text;
        EXPECT_EQ(running.messages.last().title, kRowFaultsTitle);
        EXPECT_NE(running.messages.last().text.find("ATLAS DATABASE"), std::string::npos);
        EXPECT_EQ(running.messages.last().text.find("damage"), std::string::npos);
        // Typed again, nothing more is told.
        QTest::keyClick(control.city_box(), Qt::Key_Backspace);
        QTest::keyClicks(control.city_box(), "n");
        settle();
        EXPECT_EQ(told(), 1u);
        atlas.button("cancel")->click();
        settle();
    }

    // ATLAS DATABASE: the place searched for by keys, and chosen in the list by them.
    shell.main_window().findChild<QAbstractButton*>("places_options")->click();
    settle();
    PlaceWindow& places = shell.place_window();
    ASSERT_TRUE(places.isVisible());
    QApplication::setActiveWindow(&places);
    settle();
    places.search_name()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(places.search_name(), "London");
    QTest::keyClick(places.search_name(), Qt::Key_Return);
    settle();
    QListWidget* list = places.search_list();
    const auto found = list->findItems("London, England, United Kingdom", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setFocus(Qt::TabFocusReason);
    settle();
    for (int k = 0; k <= list->row(found.front()) && list->currentRow() != list->row(found.front()); ++k) {
        QTest::keyClick(list, Qt::Key_Down);
        settle();
    }
    ASSERT_EQ(list->currentRow(), list->row(found.front()));
    EXPECT_EQ(places.box(PlaceBox::ll_place_name)->text().toStdString(), "London");
    EXPECT_EQ(told(), 2u);
    EXPECT_NE(running.messages.last().text.find("SAVE PLACE NAME"), std::string::npos);
    QLineEdit* degrees = places.box(PlaceBox::ll_lat_deg);
    EXPECT_EQ(degrees->text(), "Veg");  // as much as the box takes
    degrees->setFocus(Qt::TabFocusReason);
    degrees->selectAll();
    QTest::keyClicks(degrees, "51");
    QTest::keyClick(degrees, Qt::Key_Tab);
    settle();
    QPushButton* save = places.button("ll_save_place_name");
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    settle();
    EXPECT_TRUE(answerer.listed.empty()) << answerer.listed.front();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("SELECT tpl_lat_deg FROM places WHERE rowid = " + row).c_str(), -1, &statement,
                           nullptr);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "51");
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    places.button("ll_cancel")->click();
    settle();

    // The atlas lists it first again, at its point.
    AtlasControlWidget& control = type_city("London");
    ASSERT_FALSE(listed(control).empty());
    EXPECT_EQ(listed(control).front(), "London, England");
    EXPECT_TRUE(atlas.findChild<QLabel*>("coordinates")->text().startsWith("Latitude 51")) <<
        atlas.findChild<QLabel*>("coordinates")->text().toStdString();
    EXPECT_EQ(told(), 2u);
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

}  // namespace
}  // namespace velmorak
