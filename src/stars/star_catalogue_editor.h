#pragma once
// The rules of the star catalogue window "STAR DATABASE": the constellation and group
// lists, the star list a choice fills (one line per star, each leading back to its
// record by bookmark), the frame that shows one star, and the few fields the user
// edits there, each stored on that star the moment it changes. The Qt window only
// forwards its controls' events here and shows what this model holds.

#include "core/messages.h"
#include "platform/db/recordset.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

struct ProgramOptions;

// The texts and ticks of the controls of the star frame, as a star is shown.
struct StarDetails {
    std::string star_constellation, star_greek_letter, star_greek_text, star_number, star_name, star_glyph,
        star_description, star_name_meaning, hd_number, star_line_to, star_line_to_2, star_line_to_hd,
        star_magnitude, star_longitude, star_latitude, star_pm_ra, star_pm_declination, star_ra_hours,
        star_ra_mins, star_ra_secs, star_dec_degs, star_dec_sign, star_dec_mins, star_dec_secs,
        star_absolute_magnitude, star_distance, star_luminosity, spectral_type, luminosity_class, hic_number,
        internal_number;
    bool in_zodiac = false;
    bool sel_1 = false;
    std::array<bool, 12> user_groups{};  // sel_2, sel_3, sel_2_1 .. sel_2_10
    bool sel_4 = false;
};

// The frame's controls filled from the current record of the stars table: the stored
// values as text, a Null text as a single blank; the magnitude led by a blank unless
// negative; "not given" values (absolute magnitude 10, distance 0, luminosity 0, or
// none) as a single blank; a second line star of 0 or less as "0"; a position never
// calculated as "0"; a flag ticked only when it is 1.
StarDetails star_details(const db::Recordset& stars);

// The line of a star in the star list: "(" number ") ", the star number and a blank
// unless it is 0 or none, the Greek text, then a blank before each of constellation,
// same letter and name that the record holds.
std::string star_list_line(const db::Value& number, const db::Value& star_number, const db::Value& greek_text,
                           const db::Value& constellation, const db::Value& same_letter,
                           const db::Value& star_name);

// The glyph choices of a star: none (a single blank) and the eight chart-star glyphs.
inline constexpr std::array<std::string_view, 9> kStarGlyphItems = {" ", "a", "b", "c", "d", "e", "f", "g", "h"};

// The three editable texts, the three line fields and the flags of the frame.
enum class StarText { star_name, star_name_meaning, Description };
enum class StarLine { line_to, line_to_2, line_to_hd };
// Longest text of each control, as its field holds it.
int max_length(StarText field);
int max_length(StarLine field);

class StarCatalogueEditor {
public:
    StarCatalogueEditor(db::Recordset& stars, ProgramOptions& options, Messages& messages)
        : stars_(stars), options_(options), messages_(messages) {}

    // The window's Load: the lists (constellations, with any the table holds beyond the
    // fixed ones; groups with the group names as they stand), frame hidden, no star list.
    void load();
    // Each activation: the user-group captions from the stored names, and the index.
    // The shown star stays shown.
    void activate();

    // The two choices fill the star list (and hide the frame); an empty choice gives
    // its message and leaves the list as it is.
    void choose_constellation(const std::string& name);
    void choose_group(const std::string& name);

    // A line of the star list chosen: its star is shown in the frame. Writes nothing.
    void show_star(std::size_t line);

    // The edits of the shown star. Each stores its one field at once; a refused store
    // leaves the details showing the stored value, and returns false.
    // A text field left: its text without surrounding blanks, a single blank when
    // nothing is left.
    bool leave_text(StarText field, const std::string& text);
    // A glyph chosen: stored as it stands.
    bool choose_glyph(const std::string& glyph);
    // A line field changed, key by key: the whole number its text begins with, 0 when none.
    bool change_line(StarLine field, const std::string& text);
    // A flag box clicked: 1 ticked, 0 clear. flag: in_zodiac, sel_1, sel_2 ..., sel_4.
    bool click_flag(std::string_view flag, bool ticked);

    const std::vector<std::string>& constellation_items() const { return constellation_items_; }
    const std::vector<std::string>& group_items() const { return group_items_; }
    const std::vector<std::string>& star_list() const { return star_list_; }
    const std::array<std::string, 12>& group_captions() const { return group_captions_; }
    bool star_frame_visible() const { return frame_visible_; }
    const StarDetails& details() const { return details_; }
    // The star the frame shows; none while the frame is hidden.
    std::optional<db::Bookmark> shown_star() const { return frame_visible_ ? shown_ : std::nullopt; }

private:
    std::array<std::string, 12> stored_group_names() const;
    void begin_fill();
    bool store(std::string_view field, const db::Value& value);
    void reshow();

    db::Recordset& stars_;
    ProgramOptions& options_;
    Messages& messages_;
    std::vector<std::string> constellation_items_;
    std::vector<std::string> group_items_;
    std::array<std::string, 12> group_captions_{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    std::vector<std::string> star_list_;
    std::vector<db::Bookmark> star_bookmarks_;
    bool frame_visible_ = false;
    std::optional<db::Bookmark> shown_;
    StarDetails details_;
};

// The fields of a star list line and of the group test, in the order the group fill
// reads them.
inline constexpr std::array<std::string_view, 6> kStarLineFields = {"number", "star_number", "greek_text",
                                                                    "constellation", "same_letter", "star_name"};

}  // namespace velmorak
