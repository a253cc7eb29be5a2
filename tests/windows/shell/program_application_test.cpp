// The top of the event loop: an exception that escapes a window's event handler becomes
// the program's run-time error message, and what was saved before stays saved; a wheel
// over a list or spin box the user is not in scrolls, it never chooses.

#include "windows/shell/program_application.h"

#include "core/date_span.h"
#include "data/event_record.h"
#include "display/chart_page_context.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "platform/runtime_error.h"
#include "windows/shell/main_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <new>
#include <stdexcept>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;

TEST(RuntimeErrorMessage, NamesTheErrorByItsNumber) {
    struct Case {
        std::exception_ptr error;
        const char* text;
    };
    const Case cases[] = {
        {std::make_exception_ptr(RuntimeError(9, "Subscript out of range")),
         "Run-time error '9':\n\nSubscript out of range"},
        {std::make_exception_ptr(RuntimeError(3021, "No current record.")),
         "Run-time error '3021':\n\nNo current record."},
        {std::make_exception_ptr(std::bad_alloc()), "Run-time error '7':\n\nOut of memory"},
        {std::make_exception_ptr(std::logic_error("a broken promise")),
         "Run-time error '51':\n\nInternal error: a broken promise"},
        {std::make_exception_ptr(42), "Run-time error '51':\n\nInternal error"},
    };
    for (const Case& c : cases) {
        const Message m = runtime_error_message(c.error);
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.title, "VELMORAK");
        EXPECT_EQ(m.icon, MessageIcon::Critical);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
}

TEST(EscapedExceptions, AThrowingHandlerEndsInTheRunTimeErrorMessageAndTheSavedEventStays) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder r("velmorak_escape_");
    ASSERT_NE(ProgramApplication::instance(), nullptr);
    r.shell.start();
    settle();

    // An event saved through the entry window's store.
    r.shell.store().clear_input_form();
    const std::pair<int, const char*> fields[] = {
        {1, "Birth"}, {4, "Keep"},  {6, "London"}, {7, "51"}, {8, "N"},   {9, "30"}, {10, "0"},
        {11, "0"},    {12, "W"},    {13, "7"},     {14, "0"}, {15, "5"},  {16, "6"}, {17, "1990"},
        {18, "G"},    {19, "12"},   {20, "0"},     {21, "0"}, {23, "GMT"}, {24, "Z"}};
    for (const auto& [column, value] : fields) set_entry_column(r.program.entry_window, column, value);
    ASSERT_TRUE(r.shell.store().save_event());
    r.messages.clear();

    // A handler of the main window that fails the way a half-read event once did.
    QTimer::singleShot(0, &r.shell.main_window(),
                       [] { throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range"); });
    settle();
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_EQ(r.messages.last().text, "Run-time error '9':\n\nSubscript out of range");
    EXPECT_EQ(r.messages.last().icon, MessageIcon::Critical);

    // The event loop is still whole, and the saved event is in its file.
    bool ran = false;
    QTimer::singleShot(0, &r.shell.main_window(), [&ran] { ran = true; });
    settle();
    EXPECT_TRUE(ran);
    auto database = db::Database::open(r.program.events.db_path + r.program.events.db_name);
    auto table = database->open_table(r.program.events.db_table);
    ASSERT_EQ(table->record_count(), 1);
    table->move_first();
    EXPECT_EQ(table->get("F_Surname").as_text(), "Keep");
    r.shell.entry_window().hide();
}

TEST(EscapedExceptions, AChartRefusedForItsDateShowsTheRefusalAndTheProgramGoesOn) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder r("velmorak_refused_", {"option.mdb", "outer3.mdb", "asteroid.mdb"});
    r.shell.start();
    settle();
    r.messages.clear();

    // A slot holding a year the tables do not serve, calculated by a handler that asks
    // no window first: the span is named in the calendar of the event's date.
    for (const char* calendar : {"G", "J"}) {
        SCOPED_TRACE(calendar);
        r.messages.clear();
        auto& slot = r.program.chart_slots.columns(3);
        const std::pair<int, const char*> fields[] = {{1, "Birth"}, {7, "51"},  {8, "N"},  {11, "0"},  {12, "W"},
                                                      {15, "1"},    {16, "1"},  {17, "3500"}, {18, calendar}, {19, "12"},
                                                      {20, "0"},    {24, "Z"},  {25, "0"},  {26, "W"}};
        for (const auto& [column, value] : fields) slot[static_cast<std::size_t>(column)] = value;
        QTimer::singleShot(0, &r.shell.main_window(), [&r] {
            set_chart_switches(r.program.calculation, true);
            ChartCalculationContext context = chart_calculation_context(r.program);
            calculate_chart(context, r.program.chart_slots, 3, -1);
        });
        settle();
        ASSERT_EQ(r.messages.shown().size(), 1u);
        EXPECT_EQ(r.messages.last().text, date_span_refusal(calendar).text);
        EXPECT_EQ(r.messages.last().icon, MessageIcon::Exclamation);
    }

    // The program goes on: a later handler runs, and a served year calculates.
    bool ran = false;
    QTimer::singleShot(0, &r.shell.main_window(), [&r, &ran] {
        r.program.chart_slots.columns(3)[17] = "2000";
        ChartCalculationContext context = chart_calculation_context(r.program);
        calculate_chart(context, r.program.chart_slots, 3, -1);
        ran = true;
    });
    settle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(r.messages.shown().size(), 1u);
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// A wheel turned over a list or a spin box the user is not in scrolls the area that holds
// it and changes no choice; in the list or box that has the keyboard focus it steps the
// choice, as the user asked by going there.
TEST(WheelOverChoices, ScrollsTheAreaUnlessTheListOrBoxHasTheFocus) {
    test::test_application();
    QWidget window;
    auto* area = new QScrollArea(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(area);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* list = new QComboBox(content);
    list->addItems({"Tropical", "Draconic", "Sidereal SVP"});
    auto* editable = new QComboBox(content);
    editable->setEditable(true);
    editable->addItems({"Placidus", "Koch", "Campanus"});
    auto* spin = new QSpinBox(content);
    spin->setRange(0, 99);
    spin->setValue(50);
    auto* other = new QLineEdit(content);
    column->addWidget(other);
    for (QWidget* chooser : std::initializer_list<QWidget*>{list, editable, spin}) {
        column->addWidget(chooser);
        column->addSpacing(400);  // room to scroll
    }
    area->setWidget(content);
    window.resize(300, 200);
    window.show();
    settle();
    const auto chosen = [&] {
        return (list->currentText() + "|" + editable->currentText() + "|" + QString::number(spin->value()))
            .toStdString();
    };
    // A wheel turned down over `at`: as the window system delivers it, to the widget under the
    // mouse (a list's or box's own line box), and as it reaches the list itself.
    const auto wheel = [](QWidget* at) {
        QWheelEvent event(QPointF(at->rect().center()), QPointF(at->mapToGlobal(at->rect().center())), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(at, &event);
        settle();
    };
    for (QWidget* chooser : std::initializer_list<QWidget*>{list, editable, spin}) {
        SCOPED_TRACE(chooser->metaObject()->className());
        other->setFocus();
        settle();
        for (QWidget* target : {chooser, chooser->childAt(chooser->rect().center())}) {
            if (target == nullptr) continue;
            area->ensureWidgetVisible(chooser);
            const std::string before = chosen();
            const int scrolled = area->verticalScrollBar()->value();
            wheel(target);
            EXPECT_EQ(chosen(), before) << "a wheel over " << target->metaObject()->className() << " chose";
            EXPECT_GT(area->verticalScrollBar()->value(), scrolled) << "the area did not scroll";
        }
        // In the list or box itself, the wheel steps its choice.
        chooser->setFocus();
        settle();
        const std::string before = chosen();
        const int scrolled = area->verticalScrollBar()->value();
        wheel(chooser);
        EXPECT_NE(chosen(), before) << "a wheel in the focused list or box chose nothing";
        EXPECT_EQ(area->verticalScrollBar()->value(), scrolled);
    }
}

}  // namespace
}  // namespace velmorak
