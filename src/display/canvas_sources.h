#pragma once
// What the canvas reads from the option records, the loaded colour set and the
// program-options window, at the moment of use. The program wires it to the option
// database; tests use SimpleCanvasSources.

#include "display/surface.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmorak {

// The owner's fields of the program options, as the printed page title reads them.
struct OwnerFields {
    std::string user_name;
    std::array<std::string, 4> address;
    std::string telephone;
};

class CanvasSources {
public:
    virtual ~CanvasSources() = default;

    // Program options record. option_print_colour: nullopt when the field is Null.
    virtual std::optional<bool> option_print_colour() const = 0;
    virtual int option_screen_line_width() const = 0;
    virtual int option_printer_line_width() const = 0;
    // Chart options record: the names of the screen and printer colour sets.
    virtual std::string display_colour_set() const = 0;
    virtual std::string print_colour_set() const = 0;
    // Current option set: planet-degree detail and chart-centre mode.
    virtual int display_plan_degs() const = 0;
    virtual int display_keldra() const = 0;

    // Loads the named set into the colour fields and makes it the active set;
    // "None" makes no set active (monochrome) and keeps the fields.
    virtual void read_colour_set(const std::string& name) = 0;
    // The name of the loaded set; "None" means monochrome.
    virtual std::string active_colour_set() const = 0;
    // Current value of a field of the loaded colour set, by its name ("sun",
    // "Lines_inside", "aries_g" ...).
    virtual Colour colour(std::string_view field) const = 0;

    // Glyphs of the chart stars (eight entries, empty beyond the stars in use) and
    // the sigils of the twelve fixed points.
    virtual std::array<std::string, 8> chart_star_glyphs() const = 0;
    virtual std::array<std::string, 12> fixed_point_sigils() const = 0;

    virtual OwnerFields owner() const = 0;
};

// Plain values; colour sets held as named maps of fields.
class SimpleCanvasSources : public CanvasSources {
public:
    std::optional<bool> print_colour = true;
    int screen_line_width = 1;
    int printer_line_width = 1;
    std::string display_set = "None";
    std::string print_set = "None";
    int plan_degs = 2;
    int keldra = 1;
    std::map<std::string, std::map<std::string, Colour, std::less<>>, std::less<>> colour_sets;
    std::map<std::string, Colour, std::less<>> loaded;  // fields of the loaded set
    std::string active = "None";
    int reads = 0;                                       // sets read from the table
    std::array<std::string, 8> star_glyphs;
    std::array<std::string, 12> sigils;
    OwnerFields owner_fields;

    std::optional<bool> option_print_colour() const override { return print_colour; }
    int option_screen_line_width() const override { return screen_line_width; }
    int option_printer_line_width() const override { return printer_line_width; }
    std::string display_colour_set() const override { return display_set; }
    std::string print_colour_set() const override { return print_set; }
    int display_plan_degs() const override { return plan_degs; }
    int display_keldra() const override { return keldra; }
    void read_colour_set(const std::string& name) override;
    std::string active_colour_set() const override { return active; }
    Colour colour(std::string_view field) const override;
    std::array<std::string, 8> chart_star_glyphs() const override { return star_glyphs; }
    std::array<std::string, 12> fixed_point_sigils() const override { return sigils; }
    OwnerFields owner() const override { return owner_fields; }
};

}  // namespace velmorak
