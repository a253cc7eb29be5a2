#include "data/aspect_table.h"

#include "common/aspect_editor_rules.h"
#include "core/legacy_numeric.h"
#include "data/chart_options.h"
#include "data/option_values.h"
#include "data/program_options.h"
#include "data/record_writes.h"
#include "platform/db/text_order.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr const char* kIndex = "aspect_set";

// Moves to the first record of the set that collates equal to `name` (any letter
// case); false when there is none.
bool seek_set(db::Recordset& aspects, const std::string& name) {
    aspects.set_index(kIndex);
    aspects.seek(db::SeekOp::GreaterEqual, {db::Value(name)});
    return !aspects.no_match() && !aspects.eof();
}

// Calls visit on each record whose Name collates equal to `name`, in index order.
template <typename Visit>
void for_each_record_named_alike(db::Recordset& aspects, const std::string& name, Visit&& visit) {
    if (!seek_set(aspects, name)) return;
    for (; !aspects.eof(); aspects.move_next()) {
        const std::string stored = aspects.get("Name").text_or_empty();
        if (db::compare_text_keys(stored, name) != 0) break;
        visit(stored);
    }
}

}  // namespace

AspectRecord read_aspect_record(const db::Recordset& aspects) {
    AspectEditor boxes;
    for (const AspectBoxInfo& info : aspect_boxes())
        set_aspect_box(boxes, info.box, aspects.get(info.field).text_or_empty());
    AspectRecord r;
    r.Name = boxes.aspect_set_name;
    r.angle_degs = boxes.angle_degs;
    r.angle_mins = boxes.angle_mins;
    r.digraph = boxes.asp_digraph;
    // The check box: ticked for a truth or a number other than 0, clear for anything else
    // another program may have stored (no value, a text, a number beyond 16 bits).
    const std::optional<double> tick = option_value_or_none(aspects.get("aspectogram"), OptionReading::truth);
    r.aspectogram = tick.value_or(0.0) != 0.0 ? 1 : 0;
    r.sun_degs = boxes.sun_degs;
    r.sun_mins = boxes.sun_mins;
    r.moon_degs = boxes.moon_degs;
    r.moon_mins = boxes.moon_mins;
    r.planets_degs = boxes.planets_degs;
    r.planets_mins = boxes.planets_mins;
    r.elements_degs = boxes.elements_degs;
    r.elements_mins = boxes.elements_mins;
    r.stars_degs = boxes.stars_degs;
    r.stars_mins = boxes.stars_mins;
    return r;
}

void write_aspect_record(db::Recordset& aspects, const AspectEditor& editor) {
    const auto& boxes = aspect_boxes();
    // Name, the angle and the digraph, then the tick, then the orbs: the record's order.
    for (std::size_t i = 0; i < 4; ++i) aspects.set(boxes[i].field, aspect_box_text(editor, boxes[i].box));
    aspects.set("aspectogram", editor.aspectogram == 0 ? 0 : 1);
    for (std::size_t i = 4; i < boxes.size(); ++i) aspects.set(boxes[i].field, aspect_box_text(editor, boxes[i].box));
}

std::vector<std::string> aspect_set_list(db::Recordset& aspects) {
    std::vector<std::string> names;
    static const std::string kName[] = {"Name"};
    aspects.read_all(kIndex, kName, [&names](std::span<const db::Value> row) {
        std::string name = row[0].text_or_empty();
        if (names.empty() || names.back() != name) names.push_back(std::move(name));
    });
    return names;
}

std::string aspect_list_line(double angle_degs, double angle_mins) {
    return str(angle_degs) + ":" + str(angle_mins);
}

std::vector<std::string> aspect_angle_lines(db::Recordset& aspects, const std::string& name) {
    std::vector<std::string> lines;
    try {
        for_each_record_named_alike(aspects, name, [&](const std::string& stored) {
            if (stored == name)
                lines.push_back(aspect_list_line(option_number(aspects.get("angle_degs")),
                                                 option_number(aspects.get("angle_mins"))));
        });
    } catch (const RuntimeError&) {
        // An unreadable record ends the list with the lines read so far.
    }
    return lines;
}

std::optional<db::Bookmark> find_aspect(db::Recordset& aspects, const std::string& name, double degs, double mins) {
    constexpr double kBeyondField = 32768.0;  // the angle fields hold 16-bit numbers
    if (std::fabs(degs) < kBeyondField && std::fabs(mins) < kBeyondField) {
        aspects.set_index(kIndex);
        aspects.seek(db::SeekOp::Equal, {db::Value(name), db::Value(degs), db::Value(mins)});
        if (aspects.no_match()) return std::nullopt;
        return aspects.bookmark();
    }
    // An angle another program stored beyond the field, which no key can seek: the set's
    // aspects are gone over.
    std::optional<db::Bookmark> found;
    for_each_record_named_alike(aspects, name, [&](const std::string& stored) {
        if (found || stored != name) return;
        if (option_value_or_none(aspects.get("angle_degs"), OptionReading::number) == degs &&
            option_value_or_none(aspects.get("angle_mins"), OptionReading::number) == mins)
            found = aspects.bookmark();
    });
    if (found) aspects.go_to(*found);  // the record set on the aspect, as a seek leaves it
    return found;
}

AspectSetRename rename_aspect_set(db::Database& database, db::Recordset& aspects, ChartOptions& chart_options,
                                  ProgramOptions& program_options, const std::string& old_name,
                                  const std::string& new_name, Messages& messages) {
    std::vector<db::Bookmark> renamed;
    bool taken = false;
    try {
        for_each_record_named_alike(aspects, new_name,
                                    [&](const std::string& stored) { taken = taken || stored != old_name; });
        for_each_record_named_alike(aspects, old_name, [&](const std::string& stored) {
            if (stored == old_name) renamed.push_back(aspects.bookmark());
        });
    } catch (const RuntimeError& e) {
        show_store_refusal(messages, e);
        return AspectSetRename::refused;
    }
    if (taken) {
        messages.show("VELMORAK", "ASPECT SET NAME ALREADY EXISTS", MessageIcon::None, MessageButtons::Ok);
        return AspectSetRename::name_taken;
    }
    db::Recordset& chart = *chart_options.recordset;
    db::Recordset& program = *program_options.recordset;
    const bool stored = write_in_one_transaction(database, {&aspects, &chart, &program}, [&] {
        for (const db::Bookmark& mark : renamed) {
            aspects.go_to(mark);
            aspects.edit();
            aspects.set("Name", new_name);
            aspects.update();
        }
        for (std::string_view field : kChartAspectSetFields)
            if (chart_options.field(field).text_or_empty() == old_name) store_option_field(chart, field, new_name);
        if (program_options.field(kListingsAspectSetField).text_or_empty() == old_name)
            store_option_field(program, kListingsAspectSetField, new_name);
    }, messages);
    aspects.set_index(kIndex);
    return stored ? AspectSetRename::renamed : AspectSetRename::refused;
}

}  // namespace velmorak
