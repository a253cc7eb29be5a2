/*
 * Loads the twelve user group names and stores a renamed one together with the star-group
 * selections that still hold its old name. The old name is caught when a field gets the focus and
 * compared when the field loses it, so focus_in has to come before leave for the same field. The
 * working preferences take the new name only after the store has succeeded.
 */
#include "stars/star_group_names.h"

#include "data/program_options.h"
#include "platform/runtime_error.h"
#include "stars/record_store.h"
#include "stars/star_groups.h"

#include <utility>
#include <vector>

namespace velmorak {

namespace {

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The members stand in the order of kStarGroupSelections, index for index, and both lists need the
// same length. leave writes through the result without a null test.
std::string* selection_of(ProgramPreferences& p, std::string_view field) {
    std::string* selections[] = {&p.charts_longitude_star_group,   &p.charts_long_lat_star_group,
                                 &p.charts_horizon_star_group,     &p.listings_longitude_star_group,
                                 &p.listings_long_lat_star_group, &p.listings_horizon_star_group};
    for (std::size_t i = 0; i < kStarGroupSelections.size(); ++i)
        if (kStarGroupSelections[i] == field) return selections[i];
    return nullptr;
}

}  // namespace

void StarGroupNamesModel::activate() {
    refused_field_ = 0;
    for (std::size_t k = 0; k < 12; ++k) texts_[k] = options_.field(kStarGroupNameFields[k]).text_or_empty();
}

void StarGroupNamesModel::focus_in(int k, const std::string& text) {
    // When the focus returns to field 3 after its blank was refused, the blank must not become the
    // old name; the earlier one is still needed to find the selections to rename.
    if (refused_field_ != k) old_group_name_ = text;
}

StarGroupNamesModel::Leave StarGroupNamesModel::leave(int k, const std::string& text) {
    if (text == old_group_name_) {
        refused_field_ = 0;
        return Leave::unchanged;
    }
    if (blank(text) || is_fixed_star_group_name(text)) {
        if (blank(text))
            messages_.show("INVALID STAR GROUP NAME", "Star Group Name cannot be blank");
        else
            messages_.show("INVALID STAR GROUP NAME", "Star Group Name cannot be one of the fixed group names");
        refused_field_ = static_cast<std::int16_t>(k);
        return Leave::refused;
    }

    // The name and every selection that held the old one, as one change.
    const std::size_t index = static_cast<std::size_t>(k - 1);
    const std::string_view name_field = kStarGroupNameFields[index];
    std::vector<std::pair<std::string, db::Value>> fields{{std::string(name_field), db::Value(text)}};
    std::vector<std::string*> renamed;
    for (std::string_view selection : kStarGroupSelections) {
        const db::Value held = options_.field(selection);
        if (held.is_null() || held.as_text() != old_group_name_) continue;
        fields.emplace_back(std::string(selection), db::Value(text));
        renamed.push_back(selection_of(options_.preferences, selection));
    }
    // Cleared before the store, so that after a database refusal the next focus_in takes the
    // restored text as the old name.
    refused_field_ = 0;
    if (!store_options(options_, fields, messages_)) {
        texts_[index] = options_.field(name_field).text_or_empty();
        return Leave::refused_by_database;
    }
    new_group_name_ = text;
    texts_[index] = text;
    options_.preferences.star_group_names[index] = text;
    for (std::string* selection : renamed) *selection = new_group_name_;
    return Leave::stored;
}

}  // namespace velmorak
