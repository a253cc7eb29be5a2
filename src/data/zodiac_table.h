#pragma once
// The user zodiacs of table "zodiac" (index "zodiac_name", unique on Name, names
// compared without regard to letter case): a record read into its texts, the zodiac
// editor's boxes written into a record, and the stored names.

#include "common/zodiac_records.h"
#include "platform/db/recordset.h"

#include <string>
#include <vector>

namespace velmorak {

// The current record's 35 fields as texts (a Null as "").
ZodiacRecord read_zodiac_record(const db::Recordset& zodiacs);

// Assigns the editor's 35 boxes to the record being edited or added, each box's text
// to its field in the order of the record. The caller updates the record.
void add_zodiac_record(db::Recordset& zodiacs, const ZodiacEditor& editor);

// The names of the stored zodiacs in the order of the index zodiac_name.
std::vector<std::string> stored_zodiac_names(db::Recordset& zodiacs);

}  // namespace velmorak
