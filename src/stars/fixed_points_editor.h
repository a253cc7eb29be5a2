#pragma once
// The rules of the window "FIXED POINTS": the user's twelve fixed points (table
// "fixed" of the star database), each a longitude in degrees and minutes reckoned in a
// named zodiac, for the charts of one world view, drawn with its own sigil when
// active. The window lists the points the charts read, shows one, and stores each of
// its fields the moment it is left (the check box when clicked). The Qt window
// forwards its controls' events here.

#include "core/messages.h"
#include "data/chart_calculation.h"
#include "platform/db/recordset.h"

#include <optional>
#include <string>
#include <vector>

namespace velmorak {

// The texts of the frame's controls as a point is shown.
struct FixedPointDetails {
    std::string name, degs, mins, world_view, zodiac, sigil;
    bool active = false;
};

// The world views a point can be meant for.
inline constexpr std::array<std::string_view, 4> kFixedPointWorldViews = {"Geocentric", "Heliocentric",
                                                                          "Lemnicentric", "Tychonic"};

// A choose-only list's items with the stored value added at the end when it is none of
// them, so that a value stored by other means is still shown (and kept until changed).
std::vector<std::string> items_showing(std::vector<std::string> items, const std::string& stored);

class FixedPointsEditor {
public:
    FixedPointsEditor(db::Recordset& fixed, Messages& messages) : fixed_(fixed), messages_(messages) {}

    // Each activation: the frame hidden, the list filled afresh, no point current.
    void activate();
    // The names of the points the charts read (the first twelve rows, table order).
    const std::vector<std::string>& names() const { return names_; }

    // A name chosen: its point is shown and current.
    void show_point(std::size_t line);
    bool frame_visible() const { return frame_visible_; }
    const FixedPointDetails& details() const { return details_; }

    enum class Leave { stored, refused_by_check, refused_by_database };
    // The name left: stored as typed; the list shows the new name, the point stays current.
    Leave leave_name(const std::string& text);
    // Degrees 0..359 and minutes 0..59, whole numbers, never blank; a refusal gives its
    // message and the field takes the focus back.
    Leave leave_degrees(const std::string& text);
    Leave leave_minutes(const std::string& text);
    // The two lists (choose only) and the check box.
    Leave choose_world_view(const std::string& text);
    Leave choose_zodiac(const std::string& text);
    Leave click_active(bool ticked);

    // The world view items: the four views, and the stored one when it is none of them.
    std::vector<std::string> world_view_items() const;

private:
    Leave store(std::string_view field, const db::Value& value, std::string& shown, const std::string& text);
    void update_fixed_list();

    db::Recordset& fixed_;
    Messages& messages_;
    std::vector<std::string> names_;
    std::vector<db::Bookmark> bookmarks_;
    bool frame_visible_ = false;
    std::optional<db::Bookmark> current_;
    FixedPointDetails details_;
};

}  // namespace velmorak
