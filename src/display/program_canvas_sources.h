#pragma once
// The canvas's sources in the running program: the option records read field by
// field, the current option set, and the loaded colour set.

#include "core/messages.h"
#include "data/options_state.h"
#include "display/canvas_sources.h"

#include <map>

namespace velmorak {

class ProgramCanvasSources : public CanvasSources {
public:
    // `messages`, where given, is told the faults of a colour set read_colour_set could not take.
    ProgramCanvasSources(ProgramOptions& program_options, ChartOptions& chart_options,
                         CurrentOptionSet& current_option_set, ColourSet& colour_set, Messages* messages = nullptr);

    std::optional<bool> option_print_colour() const override;
    int option_screen_line_width() const override;
    int option_printer_line_width() const override;
    std::string display_colour_set() const override;
    std::string print_colour_set() const override;
    int display_plan_degs() const override;
    int display_keldra() const override;
    void read_colour_set(const std::string& name) override;
    std::string active_colour_set() const override;
    Colour colour(std::string_view field) const override;
    std::array<std::string, 8> chart_star_glyphs() const override { return star_glyphs; }
    std::array<std::string, 12> fixed_point_sigils() const override { return sigils; }
    OwnerFields owner() const override;

    // Filled by the star catalogue loader and the start-up sequence.
    std::array<std::string, 8> star_glyphs;
    std::array<std::string, 12> sigils;

private:
    ProgramOptions& program_options_;
    ChartOptions& chart_options_;
    CurrentOptionSet& current_option_set_;
    ColourSet& colour_set_;
    Messages* messages_;
    std::map<std::string, std::int32_t Colours::*, std::less<>> fields_;
};

}  // namespace velmorak
