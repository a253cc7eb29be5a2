#pragma once
// The rules of the window "NAME STAR GROUPS": the names of the twelve user star
// groups (option fields star_1 .. star_12). A name is the only handle the rest of the
// program has on a user group, so renaming a group also renames every stored
// star-group selection of the star options that held the old name, in the same
// change. The Qt window forwards each name field's focus events here.

#include "core/messages.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

struct ProgramOptions;

inline constexpr int kStarGroupNameLength = 19;

// The six star-group selections a rename updates, in the order they are updated.
inline constexpr std::array<std::string_view, 6> kStarGroupSelections = {
    "charts_longitude_star_group",   "charts_long_lat_star_group",   "charts_horizon_star_group",
    "listings_longitude_star_group", "listings_long_lat_star_group", "listings_horizon_star_group"};

class StarGroupNamesModel {
public:
    StarGroupNamesModel(ProgramOptions& options, Messages& messages) : options_(options), messages_(messages) {}

    // Each activation: the twelve fields show the stored names; no refusal pending.
    void activate();
    // What field k (1..12) shows after activation or after a refused store.
    const std::string& text(int k) const { return texts_[static_cast<std::size_t>(k - 1)]; }

    // Field k gets the focus holding text: that is its old name, unless the field is
    // getting the focus back after its blank name was refused.
    void focus_in(int k, const std::string& text);

    // Field k loses the focus holding text.
    enum class Leave {
        unchanged,            // the old name: nothing stored
        stored,               // stored as typed; selections of the old name renamed
        refused,              // blank or a fixed group's name: message, the field takes the focus back
        refused_by_database,  // the database refused: message, the field shows the stored name
    };
    Leave leave(int k, const std::string& text);

    int refused_field() const { return refused_field_; }

private:
    ProgramOptions& options_;
    Messages& messages_;
    std::array<std::string, 12> texts_{};
    std::string old_group_name_;
    std::string new_group_name_;
    std::int16_t refused_field_ = 0;
};

}  // namespace velmorak
