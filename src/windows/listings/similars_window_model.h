#pragma once
// The rules of the search window SIMILARS without widgets: the value of every
// control, which panels, boxes and frames are on view, where the body panels stand
// (Left in twips) and how they are headed, the option fields each choice is stored
// in at once and read back from when the window is made, and the checks of the orb
// and hits boxes. The Qt window shows what the model holds and forwards the user's
// actions to it.

#include "core/messages.h"
#include "data/option_writes.h"
#include "platform/db/recordset.h"
#include "similars/similars_choices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// One body panel as shown.
struct SimilarsPanelView {
    bool visible = false;
    int left = 0;  // twips; a hidden panel keeps the Left it had
    std::string heading = "GEOCENTRIC PLANETS";
    std::string instruction = "Select planets for planets in similar positions";
    std::array<bool, kPanelBodyBoxes> body_visible{};
    bool houses_visible = true;
    SimilarsPanelView() { body_visible.fill(true); }
};

// What the panels follow besides the window's own controls.
struct SimilarsDisplayInputs {
    std::int16_t moon_node = 0;
    std::int16_t moon_peri = 0;
    std::int16_t chiron = 0;
    std::int16_t asteroids = 0;
    std::int16_t stars_in_charts = 0;
    bool chiron_table_ok = true;
    bool asteroid_table_ok = true;
    bool sign_mode = true;
    std::string houses_in_use;
    bool active_event_has_epoch = false;
};

// The option groups of the window, each stored in its own field.
enum class SimilarsGroup { world_view, epoch, comparison, planets, angles, elements, same, similar };
// The six orb boxes.
enum class SimilarsOrbBox { similar_degs, similar_mins, angles_degs, angles_mins, elements_degs, elements_mins };

class SimilarsWindowModel {
public:
    // Stores fields of the option record, in one write.
    using Store = std::function<void(OptionRecordWrites::Fields fields)>;
    // Reads one field of the option record.
    using Field = std::function<db::Value(std::string_view field)>;

    explicit SimilarsWindowModel(Store store) : store_(std::move(store)) {}

    // Load: every control from its field (a field without a value takes its default; an
    // orb box its text as typed where that is still the number stored), then the panels.
    void load(const Field& field, const SimilarsDisplayInputs& inputs);

    // The panels, frames and boxes that suit the choices and options; unticks what it
    // takes out of view.
    void similar_display(const SimilarsDisplayInputs& inputs);

    // A click on an option button: the code is stored and the panels follow (a
    // comparison twice, so the mixed world views see its frame; the charts choice
    // and nothing else not at all).
    void choose(SimilarsGroup group, std::int16_t code, const SimilarsDisplayInputs& inputs);
    std::int16_t chosen(SimilarsGroup group) const;

    // An orb box left with this text: a refusal, or the number (its whole degrees or
    // minutes) and the text as typed stored, and the panels shown again.
    std::optional<Message> leave_orb_box(SimilarsOrbBox box, const std::string& text,
                                         const SimilarsDisplayInputs& inputs);
    // The minimum number of hits left with this text: a whole number is stored.
    std::optional<Message> leave_hits_box(const std::string& text, const SimilarsDisplayInputs& inputs);
    // The aspect-set list left showing this text.
    void leave_aspect_set(const std::string& text);
    // The list's entries: "None", then each set name once per run of records, in the
    // table's order; the text shown stays.
    void fill_aspect_sets(const std::vector<std::string>& record_names);

    std::string& orb_text(SimilarsOrbBox box);
    // The caption for the compared events: 1 the main window's ticked events, 2 the tables.
    static std::string caption(std::int16_t similars_source);

    SimilarsChoices choices;
    std::array<SimilarsPanelView, 4> panels;
    // The option frame on view: the code of its comparison, 0 for none.
    std::int16_t frame_on_view = 0;
    bool similar_elements_enabled = false;
    bool epoch_enabled = true;
    bool in_decan_visible = true;
    bool in_house_visible = true;
    bool angles_orb_visible = false;
    std::vector<std::string> aspect_set_entries;

    SimilarsPanelView& panel(Panel p) { return panels[static_cast<std::size_t>(p)]; }
    const SimilarsPanelView& panel(Panel p) const { return panels[static_cast<std::size_t>(p)]; }

private:
    // Whether the option record holds the orb boxes' texts as typed beside their numbers.
    bool typed_texts_ = true;

    void world_view_rules(const SimilarsDisplayInputs& inputs);
    void comparison_rules();
    void untick_hidden();
    bool same_bodies_on_view() const;
    // Whether the comparison's own choice compares the same bodies in both charts.
    bool same_bodies_chosen(std::int16_t comparison) const;

    Store store_;
};

// The option field of a group and of an orb box.
std::string_view similars_field(SimilarsGroup group);
std::string_view similars_field(SimilarsOrbBox box);

}  // namespace velmorak
