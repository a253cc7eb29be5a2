/*
 * Turns rows of the zodiac table into records of texts, writes editor boxes back to fields, and
 * notes the rows whose texts set-up would refuse. The list zodiac_boxes() ties this together: a
 * box's place in it is the number the value callbacks are asked with, and its entry names both the
 * editor box and the field. The look at one row and the check of the whole table fetch their
 * values differently but then share the same steps, so they judge a row alike.
 */
#include "data/zodiac_table.h"

#include "common/zodiac_editor_rules.h"
#include "common/zodiac_setup.h"

#include <algorithm>
#include <functional>

namespace velmorak {

namespace {

// A zodiac of the record's values, one a box in the order of zodiac_boxes().
ZodiacRecord zodiac_record_of(const std::function<db::Value(std::size_t)>& value) {
    // The values go by way of an editor, so that the pairing of box and member stays in
    // set_zodiac_box. A Null reaches its box as an empty text.
    ZodiacEditor boxes;
    for (std::size_t k = 0; k < zodiac_boxes().size(); ++k)
        set_zodiac_box(boxes, zodiac_boxes()[k].box, value(k).text_or_empty());
    ZodiacRecord r;
    r.Name = boxes.z_name;
    r.star = boxes.z_star;
    r.defined = boxes.z_defined;
    r.constellation = boxes.z_constellation;
    r.day = boxes.z_day;
    r.Month = boxes.z_month;
    r.year = boxes.z_year;
    r.gj = boxes.z_gj;
    r.deg = boxes.z_deg;
    r.Min = boxes.z_min;
    r.sec = boxes.z_sec;
    r.z_degs = boxes.z_degs;
    r.z_mins = boxes.z_mins;
    return r;
}

// Notes the zodiac of row `row` that set-up refuses for the text of `fault`'s field; `value`
// gives each box's stored value.
void note_unusable(const ZodiacRecord& record, const ZodiacFieldFault& fault, std::int64_t row,
                   const std::function<db::Value(std::size_t)>& value, RowFaults& faults) {
    // Finds the box of the field at fault, to report its stored value. The field must belong to
    // one of the boxes, because value is asked with the number the search ends on.
    std::size_t box = 0;
    while (box < zodiac_boxes().size() && zodiac_boxes()[box].field != fault.field) ++box;
    faults.note({"option.mdb", "zodiac", row, "the zodiac \"" + shortened_text(record.Name) + "\"",
                 std::string(fault.field), value(box), fault.wanted});
}

}  // namespace

ZodiacRecord read_zodiac_record(const db::Recordset& zodiacs) {
    // Asks for each field by name without first looking whether the table has it, unlike the look
    // below.
    return zodiac_record_of([&](std::size_t k) { return zodiacs.get(zodiac_boxes()[k].field); });
}

namespace {

// Whether the table has each box's field: a table another program made may lack some, which
// these looks read as no value (set-up's own reading of the zodiac tells of them).
std::vector<bool> fields_present(const db::Recordset& zodiacs) {
    std::vector<bool> present;
    for (const ZodiacBoxInfo& info : zodiac_boxes())
        present.push_back(std::any_of(zodiacs.fields().begin(), zodiacs.fields().end(),
                                      [&](const db::FieldDef& f) { return db::same_table_name(f.name, info.field); }));
    return present;
}

}  // namespace

// Keeps a reference, so the recordset must outlive the look.
ZodiacRecordLook::ZodiacRecordLook(const db::Recordset& zodiacs) : zodiacs_(zodiacs), present_(fields_present(zodiacs)) {}

bool ZodiacRecordLook::usable(RowFaults& faults) const {
    // A field the table lacks gives an empty Value without the recordset being asked for it.
    const auto value = [&](std::size_t k) {
        return present_[k] ? zodiacs_.get(zodiac_boxes()[k].field) : db::Value();
    };
    const ZodiacRecord record = zodiac_record_of(value);
    const std::optional<ZodiacFieldFault> fault = unusable_zodiac_field(record);
    if (fault) note_unusable(record, *fault, zodiacs_.bookmark().row, value, faults);
    return !fault;
}

void check_zodiac_records(db::Recordset& zodiacs, RowFaults& faults) {
    const std::vector<bool> present = fields_present(zodiacs);
    std::vector<std::string> fields;
    // Where each box's value stands among the columns read. If only box 1's field is missing,
    // boxes 0 and 2 read columns 0 and 1; the 0 left for box 1 is not used, as value looks at
    // present first.
    std::vector<std::size_t> read_at(present.size(), 0);
    for (std::size_t k = 0; k < present.size(); ++k) {
        if (!present[k]) continue;
        read_at[k] = fields.size();
        fields.emplace_back(zodiac_boxes()[k].field);
    }
    zodiacs.read_all("zodiac_name", fields, [&](std::span<const db::Value> values, const db::Bookmark& mark) {
        const auto value = [&](std::size_t k) { return present[k] ? values[read_at[k]] : db::Value(); };
        const ZodiacRecord record = zodiac_record_of(value);
        if (const std::optional<ZodiacFieldFault> fault = unusable_zodiac_field(record))
            note_unusable(record, *fault, mark.row, value, faults);
    });
}

void add_zodiac_record(db::Recordset& zodiacs, const ZodiacEditor& editor) {
    for (const ZodiacBoxInfo& info : zodiac_boxes()) zodiacs.set(info.field, zodiac_box_text(editor, info.box));
}

std::vector<std::string> stored_zodiac_names(db::Recordset& zodiacs) {
    std::vector<std::string> names;
    static const std::string kName[] = {"Name"};
    // One field is asked for, so the name is at 0. A Null name stays in the list as an empty text.
    zodiacs.read_all("zodiac_name", kName,
                     [&names](std::span<const db::Value> row) { names.push_back(row[0].text_or_empty()); });
    return names;
}

}  // namespace velmorak
