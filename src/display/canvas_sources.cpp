/*
 * Answers colour lookups from a copy of the set read last; reading "None" changes the active name
 * but leaves that copy in place.
 */
#include "display/canvas_sources.h"

#include "platform/runtime_error.h"

namespace velmorak {

void SimpleCanvasSources::read_colour_set(const std::string& name) {
    if (name == "None") {
        active = "None";
        return;
    }
    // Counted before the lookup, so a failed read counts too.
    ++reads;
    const auto found = colour_sets.find(name);
    if (found == colour_sets.end()) {
        throw RuntimeError(error_number::no_current_record, "No current record.");
    }
    loaded = found->second;
    active = found->first;
}

Colour SimpleCanvasSources::colour(std::string_view field) const {
    const auto found = loaded.find(field);
    return found == loaded.end() ? 0 : found->second;
}

}  // namespace velmorak
