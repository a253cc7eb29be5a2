#pragma once
// The user zodiacs of table "zodiac" (index "zodiac_name", unique on Name, names
// compared without regard to letter case): a record read into its texts, the zodiac
// editor's boxes written into a record, and the stored names.

#include "common/zodiac_records.h"
#include "data/row_faults.h"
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

// A stored zodiac set-up refuses for a text in a field it reads that the zodiac editor
// would not take there (unusable_zodiac_field, common/zodiac_setup.h), noted in `faults`
// naming option.mdb, the table, the row and the field: of the current record of a walk over
// the table (usable, false where it is such a zodiac; which of the boxes' fields the table
// has is found once, as the look is made), and of every record (the start's look, which
// names them all once).
class ZodiacRecordLook {
public:
    explicit ZodiacRecordLook(const db::Recordset& zodiacs);
    bool usable(RowFaults& faults) const;

private:
    const db::Recordset& zodiacs_;
    std::vector<bool> present_;
};
void check_zodiac_records(db::Recordset& zodiacs, RowFaults& faults);

}  // namespace velmorak
