/*
 * Copies stored zodiac and aspect records into the editors' box models, and turns a line of the
 * aspect list back into its angle. Both loaders write through the setters, which store a value and
 * raise the editor's changed mark only when it differs from what the box held. No setter lowers
 * the mark: the zodiac loader does that itself once its copy is done, while the aspect loader
 * leaves it to its caller.
 */
#include "common/zodiac_records.h"

#include "core/legacy_numeric.h"

namespace velmorak {

void ZodiacEditor::set(std::string ZodiacEditor::*box, std::string text) {
    if (this->*box != text) {
        this->*box = std::move(text);
        zodiac_changed = true;
    }
}

void ZodiacEditor::set_sign(std::array<std::string, 13> ZodiacEditor::*boxes, std::size_t sign,
                            std::string text) {
    // at() checks the index, so a sign above 12 throws std::out_of_range before anything is
    // written.
    std::string& box = (this->*boxes).at(sign);
    if (box != text) {
        box = std::move(text);
        zodiac_changed = true;
    }
}

void load_zodiac_record(const ZodiacRecord& r, ZodiacEditor& e) {
    e.set(&ZodiacEditor::z_name, r.Name);
    e.set(&ZodiacEditor::z_star, r.star);
    e.set(&ZodiacEditor::z_defined, r.defined);
    e.set(&ZodiacEditor::z_constellation, r.constellation);
    e.set(&ZodiacEditor::z_day, r.day);
    e.set(&ZodiacEditor::z_month, r.Month);
    e.set(&ZodiacEditor::z_year, r.year);
    e.set(&ZodiacEditor::z_gj, r.gj);
    e.set(&ZodiacEditor::z_deg, r.deg);
    e.set(&ZodiacEditor::z_min, r.Min);
    e.set(&ZodiacEditor::z_sec, r.sec);
    for (std::size_t k = 1; k <= 12; ++k) {
        e.set_sign(&ZodiacEditor::z_degs, k, r.z_degs[k]);
        e.set_sign(&ZodiacEditor::z_mins, k, r.z_mins[k]);
    }
    // This has to stay last: the copies above raise the mark for each text that differs from the
    // previous zodiac's, and the loaded zodiac would count as edited.
    e.zodiac_changed = false;
}

void AspectEditor::set(std::string AspectEditor::*box, std::string text) {
    if (this->*box != text) {
        this->*box = std::move(text);
        aspect_set_changed = true;
    }
}

void AspectEditor::set_aspectogram(std::int16_t value) {
    if (aspectogram != value) {
        aspectogram = value;
        aspect_set_changed = true;
    }
}

void show_aspect_record(const AspectRecord& r, AspectEditor& e) {
    e.set(&AspectEditor::aspect_set_name, r.Name);
    e.set(&AspectEditor::angle_degs, r.angle_degs);
    e.set(&AspectEditor::angle_mins, r.angle_mins);
    e.set(&AspectEditor::asp_digraph, r.digraph);
    e.set_aspectogram(to_int16(r.aspectogram));
    e.set(&AspectEditor::sun_degs, r.sun_degs);
    e.set(&AspectEditor::sun_mins, r.sun_mins);
    e.set(&AspectEditor::moon_degs, r.moon_degs);
    e.set(&AspectEditor::moon_mins, r.moon_mins);
    e.set(&AspectEditor::planets_degs, r.planets_degs);
    e.set(&AspectEditor::planets_mins, r.planets_mins);
    e.set(&AspectEditor::elements_degs, r.elements_degs);
    e.set(&AspectEditor::elements_mins, r.elements_mins);
    e.set(&AspectEditor::stars_degs, r.stars_degs);
    e.set(&AspectEditor::stars_mins, r.stars_mins);
}

std::pair<double, double> aspect_list_item_angle(std::string_view item) {
    const auto colon = item.find(':');
    // "51:26" splits into "51" and "26". Without a colon find gives npos, so substr takes the
    // whole item as degrees and the minutes stay empty.
    const std::string_view degrees = item.substr(0, colon);
    const std::string_view minutes =
        colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    return {round_half_even(val(degrees)), round_half_even(val(minutes))};
}

}  // namespace velmorak
