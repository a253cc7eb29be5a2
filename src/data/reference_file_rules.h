#pragma once
// The table of rules for the five reference databases of a data folder: per file, the
// content version its builder writes, whether users edit it (merged field by field) or
// it is replaced whole, and per table the fields naming a row across versions and the
// fields the upgrade treats apart. The rules themselves are in reference_file_rules.cpp,
// one row a file; the upgrade (data/reference_upgrade.h) and the builders read them.

#include <string_view>
#include <vector>

namespace velmorak {

// How the upgrade treats one table of a file users edit.
struct UpgradeTableRule {
    std::string_view table;
    // The fields that name a row across versions; none: the row id.
    std::vector<std::string_view> key;
    // Fields a file of an earlier version may hold empty where the new version has a
    // value (the version added their contents): in a file without delivered hashes an
    // empty value there takes the new one.
    std::vector<std::string_view> filled;
    // Fields the program itself writes while it runs: never compared, never merged.
    std::vector<std::string_view> program_written;
    // The field naming a row across versions where its key changes (a place's GeoNames id,
    // where a version renames its region): the user's row, edited or deleted, follows it to
    // its new key. "" for none.
    std::string_view identity = {};
    // Fields that are one value together (a place's point: latitude and longitude with
    // their degrees, minutes, seconds and hemispheres): where the user changed any of them
    // all keep the user's values, else all take the new ones, so a point is never made of
    // two.
    std::vector<std::vector<std::string_view>> whole = {};
};

struct ReferenceFileRule {
    std::string_view file;
    // The content version the builders of this program write into the file. Raised
    // whenever what a builder writes changes.
    long version = 1;
    bool users_edit = false;  // false: the file is replaced whole
    std::vector<UpgradeTableRule> tables;
    // A table holding a layout number the file must reach before a merge can work on
    // it (an older file is built again by the set-up); "" for none.
    std::string_view format_table;
    long minimum_format = 0;
    // The earliest content version whose files were delivered with the rows (by their
    // keys) this build delivers: a file of that version or a later one that lacks a
    // delivered row lacks it because its user deleted or renamed it. The rows of an
    // earlier version are not known.
    long rows_known_since = 0;
};

// One line per reference database, in the order the start-up opens them.
const std::vector<ReferenceFileRule>& reference_file_rules();
const ReferenceFileRule* reference_file_rule(std::string_view file_name);

}  // namespace velmorak
