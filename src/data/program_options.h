#pragma once
// The program preferences: the one record of table "option_name" and the working
// copy of its window fields (name and address, formats, save mode, star display and
// star orb settings) that the program and star options windows bind to and that
// printed titles and the star pages read.

#include "data/option_values.h"
#include "data/option_writes.h"
#include "platform/db/recordset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmorak {

// How a changed event is saved (`option_save_chart`), as the program options window
// offers it.
enum class SaveMode : std::int16_t {
    AfterEveryChange = 0,    // "After Every Change"
    PromptBeforeSaving = 1,  // "Prompt before saving"
    UserSaves = 2,           // "User Saves"
};

// The 40 star orb fields in the order they are loaded.
inline constexpr std::array<std::string_view, 40> kStarOrbFields = {
    "orb_1_degs",      "orb_1_mins",      "orb_1_magnitude", "orb_2_degs",      "orb_2_mins",
    "orb_2_magnitude", "orb_3_mag1_degs", "orb_3_mag1_mins", "orb_3_mag6_degs", "orb_3_mag6_mins",
    "orb_3_magnitude", "orb_4_mag1_degs", "orb_4_mag1_mins", "orb_4_mag6_degs", "orb_4_mag6_mins",
    "orb_4_magnitude", "orb_5_mag1_degs", "orb_5_mag1_mins", "orb_5_mag2_degs", "orb_5_mag2_mins",
    "orb_5_mag3_degs", "orb_5_mag3_mins", "orb_5_mag4_degs", "orb_5_mag4_mins", "orb_5_mag5_degs",
    "orb_5_mag5_mins", "orb_5_mag6_degs", "orb_5_mag6_mins", "orb_6_mag1_degs", "orb_6_mag1_mins",
    "orb_6_mag2_degs", "orb_6_mag2_mins", "orb_6_mag3_degs", "orb_6_mag3_mins", "orb_6_mag4_degs",
    "orb_6_mag4_mins", "orb_6_mag5_degs", "orb_6_mag5_mins", "orb_6_mag6_degs", "orb_6_mag6_mins",
};

// How a star orb field is read: a magnitude as any number, degrees and minutes as Integers.
OptionReading star_orb_reading(std::string_view field);

// The working copy of the preferences the two option windows show, named after the
// record fields. Option-button choices are held as the choice (true = the first
// button), check boxes as their value (0 clear, 1 ticked), text boxes and lists as
// their text. Filled by load_program_options; the windows store a user's change in
// the record and here.
struct ProgramPreferences {
    // Program options window ("CHART DISPLAY AND PRINT OPTIONS").
    bool option_date_format = false;       // true: "dd mm yyyy"; false: "mm dd yyyy"
    bool option_clock_format = true;       // true: "12 hour clock"; false: "24 hour clock"
    std::int16_t option_time_input_secs = 0;
    std::int16_t option_time_output_secs = 0;
    std::int16_t option_lat_long_secs = 0;
    SaveMode option_save_chart = SaveMode::PromptBeforeSaving;
    bool option_print_colour = false;      // true: "Colour. Using a colour set"
    std::string option_screen_line_width = "1";
    std::string option_printer_line_width = "1";
    std::string user_name = "Wessikar";
    std::string add1 = " ";
    std::string add2 = " ";
    std::string add3 = " ";
    std::string add4 = " ";  // the line the window labels "Email"
    std::string tel = " ";
    std::int16_t option_vav = 0;
    std::int16_t option_geo_hel = 0;
    std::int16_t exclude_ascendant = 0;
    std::int16_t exclude_midheaven = 0;

    // Star options window ("STAR OPTIONS").
    std::int16_t charts_conj_stars = 0;
    std::string charts_conj_orb_set = "1";
    std::string charts_conj_orb_type = "Longitude";
    std::int16_t display_zodiac_lines = 0;
    std::string charts_longitude_star_group = "None";
    std::string charts_longitude_orb_set = "1";
    std::string charts_long_lat_star_group = "None";
    std::string charts_long_lat_orb_set = "1";
    std::string charts_horizon_star_group = "None";
    std::string charts_horizon_orb_set = "1";
    std::string listings_longitude_star_group = "None";
    std::string listings_longitude_orb_set = "1";
    std::string listings_long_lat_star_group = "None";
    std::string listings_long_lat_orb_set = "1";
    std::string listings_horizon_star_group = "None";
    std::string listings_horizon_orb_set = "1";
    std::string additional_by_magnitude = "0";
    std::int16_t additional_ophiuchus = 0;
    std::int16_t additional_non_zodiac = 0;
    std::int16_t display_planets = 0;
    std::int16_t display_outer_circle = 0;
    // The texts of the 40 orb boxes, in the order of kStarOrbFields.
    std::array<std::string, 40> star_orbs = [] {
        std::array<std::string, 40> a;
        a.fill("0");
        return a;
    }();
    std::string star_zodiac_width = "8";
    std::int16_t display_ecliptic = 0;
    std::int16_t display_equator = 0;
    std::int16_t display_horizon = 0;
    std::int16_t display_meridian = 0;
    std::int16_t d_mega_colours = 0;

    // The names of the twelve user star groups (star_1 .. star_12), which the star
    // windows show and by which the stored star-group selections name a user group.
    std::array<std::string, 12> star_group_names{};

    // The text of the orb box of that field name; throws std::out_of_range for another name.
    const std::string& star_orb(std::string_view field) const;
    std::string& star_orb(std::string_view field);
};

// The option database file and its table "option_name".
struct ProgramOptions {
    std::shared_ptr<db::Database> option_database;
    // The table-type record set on "option_name"; it stands on the one record.
    std::unique_ptr<db::Recordset> recordset;
    ProgramPreferences preferences;
    // Values of the record its readers could not take, for the start to tell.
    mutable OptionFaults faults;

    // The write-through of the record's fields, with the values option.mdb refused.
    OptionRecordWrites writes;
    // How a refusal of either table of option.mdb is told (both tables' `writes` name it).
    OptionWriteRefusals write_refusals;

    // A field of the record, read in place (Null as Null), or the value option.mdb last
    // refused to store in it.
    db::Value field(std::string_view name) const;
    // Stores fields in one write (OptionRecordWrites::store: a refusal is told, not raised,
    // and the values stand for the run).
    void store(std::string_view name, const db::Value& value);
    void store(OptionRecordWrites::Fields fields);

    // The formats, read afresh from the record at each call; Null counts as False.
    bool option_date_format() const;       // day first
    bool option_clock_format() const;      // 12-hour clock
    bool option_time_input_secs() const;
    bool option_time_output_secs() const;
    bool option_lat_long_secs() const;
    bool option_print_colour() const;
    // Apparent positions (light-time applied) only when the field holds False.
    bool actual_position() const;
    // The Ascendant / Midheaven take part in aspects only when the field holds False.
    bool exclude_ascendant() const;
    bool exclude_midheaven() const;
};

// Copies the record into the preferences, field by field in the windows' loading
// order, giving each Null field its default, and then the twelve star group names
// (Null as ""). A value the field's reader refuses (a text where a number or a truth is
// wanted, a number beyond the field, a check-box value other than 0, 1 or 2; for a number
// shown in a text box, a text that is no number or beyond its field) is taken as Null and
// noted in `faults`. A field the table lacks raises a run-time error; the
// preferences loaded before it keep their new values.
void load_program_options(ProgramOptions& program_options);

// The fields load_program_options reads, in its order.
const std::array<std::string_view, 86>& program_preferences_fields();

}  // namespace velmorak
