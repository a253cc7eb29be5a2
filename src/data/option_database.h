#pragma once
// Opening the option database "option.mdb" at start-up: its five tables, the
// preferences and chart selections, the current zodiac and the monochrome colours.

#include <functional>
#include <string>
#include <string_view>

namespace velmorak {

class Messages;
struct ProgramOptions;
struct ChartOptions;
struct CurrentOptionSet;
struct AspectSet;
struct ColourSet;

// The option state that the opening fills, owned by the Program.
struct OptionState {
    ProgramOptions& program_options;
    ChartOptions& chart_options;
    CurrentOptionSet& current_option_set;
    AspectSet& aspect_set;
    ColourSet& colour_set;
};

// The steps of the start-up that belong to the zodiac set-up and the main window;
// each may be left empty.
struct OptionStartupSteps {
    // Copies the current user zodiac's record (zodiac_recordset stands on it) into
    // the zodiac editor.
    std::function<void()> load_zodiac_record;
    // Builds the sign boundaries of current_option_set.current_zodiac from sign_mode
    // and, for a user zodiac, the zodiac record.
    std::function<void()> set_zodiac;
    // Brings the main window's option lists and the zodiac set-up up to date.
    std::function<void()> apply_display_options;
};

inline constexpr const char* kOptionDatabaseFile = "option.mdb";

// What the program does with the colour sets and aspects the start names as holding values
// their readers cannot take (check_colour_sets, check_aspect_records).
inline constexpr std::string_view kOptionRowsLeftOut =
    "A colour set holding such a value is left out (charts are drawn in black and white) until it is put right in "
    "DISPLAY COLOURS or PRINTER COLOURS, which open it with those fields black and clear; an aspect set holding one "
    "cannot be read (\"ERROR READING ASPECT SET\") until the aspect is put right in ASPECT / ORB SET; a zodiac holding "
    "one is left out of the zodiac lists and cannot be used (the zodiac in force stays) until it is put right in "
    "ZODIAC.";

// Opens "option.mdb" in the data folder with its tables option_name, options,
// zodiac (index zodiac_name), aspects (index aspect_set) and colour (index
// name_index), loads the preferences and the chart selections, sets up the current
// zodiac and makes the monochrome set "None" active with the default colours.
//
// A failure to open the file, option_name or its record (QZ1), zodiac (QZ2),
// aspects (QZ3) or colour (QZ4) is fatal: the message titled "Fatal Error in OPEN
// OPTION DATABASE" is shown and the program ends. Other failures raise their
// run-time error to the caller. A chart zodiac missing from the zodiac table is
// reported ("Zodiac: NAME does not exist") and the tropical zodiac is used instead.
void open_option_database(OptionState state, Messages& messages, const std::string& data_folder,
                          const OptionStartupSteps& steps = {});

}  // namespace velmorak
