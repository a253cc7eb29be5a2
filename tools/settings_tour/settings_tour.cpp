// settings_tour OUTPUT_FOLDER
// Run in a prepared data folder (under xvfb-run without a display). Starts the program
// and, through the windows' own buttons and boxes, makes an unequal epoch zodiac, an
// aspect set of trines only and a screen colour set with a red Aries; chooses them in
// the main window; sets Moon's node "None" and a user name in the program options; then
// draws the geocentric wheel of one event and prints it. Each window is saved as
// OUTPUT_FOLDER/<name>.png, the printed wheel as OUTPUT_FOLDER/wheel.pdf (the folder is
// made when missing). Message boxes are answered with their first button and written to
// the standard output.

#include "common/slot_columns.h"
#include "core/constant_tables.h"
#include "display/qt_surface.h"
#include "windows/settings/aspect_window.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/settings/colour_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/program.h"
#include "windows/settings/program_options_window.h"
#include "windows/settings/settings_windows.h"
#include "windows/shell/shell.h"
#include "windows/settings/zodiac_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <string>

namespace {

using namespace velmorak;

// Message boxes answered with their first button, and told on the standard output.
class ToldMessages : public RecordingMessages {
public:
    using Messages::show;
    MessageAnswer show(const Message& message) override {
        std::printf("message \"%s\": %s\n", message.title.c_str(), message.text.c_str());
        return RecordingMessages::show(message);
    }
};

void settle() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

void click(QWidget& window, const char* name) {
    auto* button = window.findChild<QAbstractButton*>(name);
    if (button == nullptr) {
        std::fprintf(stderr, "no button %s\n", name);
        return;
    }
    // A check box or option button takes a click on its mark, not on the space after its caption.
    const bool mark = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, mark ? QPoint(8, button->height() / 2) : QPoint());
    settle();
}

// Types into a box as the user does: click into it, replace its text, leave with Tab.
void type(QWidget& window, const char* name, const char* text) {
    QWidget* box = window.findChild<QWidget*>(name);
    if (box == nullptr) {
        std::fprintf(stderr, "no box %s\n", name);
        return;
    }
    box->setFocus(Qt::MouseFocusReason);
    settle();
    QLineEdit* line = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box)) line = combo->lineEdit();
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Tab);
    settle();
}

// Chooses an entry of one of the main window's option lists as the user does: the list
// fills itself when it gets the focus, then the entry is picked.
void choose(MainWindow& main, OptionList list, const char* text) {
    QComboBox* combo = main.option_list(list);
    combo->setFocus(Qt::MouseFocusReason);
    settle();
    const int index = combo->findText(text);
    if (index < 0) {
        std::fprintf(stderr, "%s is not offered\n", text);
        return;
    }
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    settle();
}

void save(QWidget& window, const std::string& out, const char* name) {
    settle();
    const std::string file = out + "/" + name + ".png";
    window.grab().save(QString::fromStdString(file));
    std::printf("%s: %s\n", name, file.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_tour OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    QApplication app(argc, argv);
    QDir().mkpath(QString::fromStdString(out));
    QApplication::setQuitOnLastWindowClosed(false);
    ToldMessages messages;
    Program program(messages, QDir::currentPath().toStdString());
    Shell shell(program);
    shell.start();
    settle();

    // Slot 1: a birth at Ulm, 14 March 1879, 11:30 local mean time.
    auto& slot = program.chart_slots.columns(1);
    for (int c = 1; c < ChartSlots::kColumnCount; ++c) slot[c] = std::string(reference_event[c]);
    using namespace slot_column;
    const std::pair<int, const char*> fields[] = {
        {F_Event, "Birth"}, {F_Surname, "Einstein"}, {F_Firstname, "Albert"}, {F_Place, "Ulm"},
        {F_Lat_deg, "48"},  {F_Lat_ns, "N"},         {F_lat_min, "24"},       {F_lat_sec, "0"},
        {F_long_deg, "9"},  {F_long_ew, "E"},        {F_long_min, "59"},      {F_long_sec, "0"},
        {F_day, "14"},      {F_month, "3"},          {F_year, "1879"},        {F_gj, "G"},
        {F_hours, "11"},    {F_mins, "30"},          {F_secs, "0"},           {F_msecs, "0"},
        {F_lz, "L"},        {F_med_deg, "0"},        {F_med_ew, "E"},         {F_med_min, "0"},
        {F_dst, "0"},       {F_epoch_exists, "0"}};
    for (const auto& [column, value] : fields) slot[column] = value;
    program.chart_slots.active_slot = 1;
    MainWindow& main = shell.main_window();

    // ZODIAC: a new zodiac fixed by its epoch, with unequal constellations.
    click(main, "zodiac_options");
    ZodiacWindow& zodiacs = shell.settings().zodiacs();
    click(zodiacs, "z_new");
    type(zodiacs, "z_defined", "Epoch");
    type(zodiacs, "z_constellation", "Unequal");
    type(zodiacs, "z_name", "Babylonian unequal");
    type(zodiacs, "z_day", "1");
    type(zodiacs, "z_month", "1");
    type(zodiacs, "z_year", "-100");
    type(zodiacs, "z_gj", "j");
    type(zodiacs, "z_deg", "5");
    const char* starts[] = {"", "", "33", "62", "91", "118", "142", "174", "210", "239", "270", "298", "331"};
    for (int sign = 2; sign <= 12; ++sign) {
        type(zodiacs, ("z" + std::to_string(sign) + "_degs").c_str(), starts[sign]);
        type(zodiacs, ("z" + std::to_string(sign) + "_mins").c_str(), "30");
    }
    save(zodiacs, out, "zodiac_window");
    click(zodiacs, "z_save");
    click(zodiacs, "z_exit");

    // ASPECT / ORB SET: a set of trines only.
    click(main, "aspect_set_options");
    AspectWindow& aspects = shell.settings().aspects();
    click(aspects, "add_aspect_set");
    type(aspects, "aspect_set_name", "Trines only");
    click(aspects, "add_new_aspect");
    type(aspects, "angle_degs", "120");
    type(aspects, "angle_mins", "0");
    type(aspects, "asp_digraph", "tr");
    click(aspects, "aspectogram");
    for (const char* orb : {"sun_degs", "moon_degs", "planets_degs", "elements_degs", "stars_degs"})
        type(aspects, orb, "8");
    for (const char* orb : {"sun_mins", "moon_mins", "planets_mins", "elements_mins", "stars_mins"})
        type(aspects, orb, "0");
    save(aspects, out, "aspect_window");
    click(aspects, "save");
    save(aspects, out, "aspect_window_saved");
    click(aspects, "exit_aspects");

    // DISPLAY COLOURS: a new screen set with a red Aries.
    click(main, "colour_options");
    ColourWindow& colours = shell.settings().colours();
    click(colours, "NEW_SET");
    type(colours, "colour_set_name", "Red Aries");
    colours.ask_colour = [](std::int32_t, const QString&) { return std::optional<std::int32_t>(0x0000FF); };
    QTest::mouseClick(colours.findChild<QWidget*>("aries_g"), Qt::LeftButton);
    QTest::mouseClick(colours.findChild<QWidget*>("aries_b"), Qt::LeftButton);  // a sample takes no click
    colours.ask_colour = [](std::int32_t, const QString&) { return std::optional<std::int32_t>(0xE0E0FF); };
    click(colours, "aries");
    save(colours, out, "colour_window");
    click(colours, "save");
    click(colours, "exit");

    // DISPLAY OPTIONS: Moon's node "None" and the user's name.
    click(main, "chart_options");
    ProgramOptionsWindow& options = shell.settings().program_options();
    click(options, "mn_no");
    type(options, "def_opt_user_name", "Ada Lovelace");
    save(options, out, "options_window");
    click(options, "exit");

    // The main window's lists choose the new zodiac, aspect set and screen colours.
    choose(main, OptionList::selected_zodiac, "Babylonian unequal");
    choose(main, OptionList::selected_aspect_charts, "Trines only");
    choose(main, OptionList::selected_display_colour_set, "Red Aries");
    save(main, out, "main_window");

    const ChartCommand* geocentric = find_chart_command("chart_geocentric");
    shell.run_chart_command(*geocentric);
    settle();
    shell.chart_window().view().surface().pixmap().save(QString::fromStdString(out + "/wheel.png"));
    std::printf("wheel: %s/wheel.png\n", out.c_str());
    if (auto* printer = dynamic_cast<PrinterSurface*>(program.display.surfaces.printer)) {
        printer->set_pdf_file(out + "/wheel.pdf");
        shell.chart_model().print_chart();
        settle();
        std::printf("printed: %s/wheel.pdf\n", out.c_str());
    }
    return 0;
}
