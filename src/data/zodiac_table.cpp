#include "data/zodiac_table.h"

#include "common/zodiac_editor_rules.h"

namespace velmorak {

ZodiacRecord read_zodiac_record(const db::Recordset& zodiacs) {
    ZodiacEditor boxes;
    for (const ZodiacBoxInfo& info : zodiac_boxes())
        set_zodiac_box(boxes, info.box, zodiacs.get(info.field).text_or_empty());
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

void add_zodiac_record(db::Recordset& zodiacs, const ZodiacEditor& editor) {
    for (const ZodiacBoxInfo& info : zodiac_boxes()) zodiacs.set(info.field, zodiac_box_text(editor, info.box));
}

std::vector<std::string> stored_zodiac_names(db::Recordset& zodiacs) {
    std::vector<std::string> names;
    static const std::string kName[] = {"Name"};
    zodiacs.read_all("zodiac_name", kName,
                     [&names](std::span<const db::Value> row) { names.push_back(row[0].text_or_empty()); });
    return names;
}

}  // namespace velmorak
