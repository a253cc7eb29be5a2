/*
 * Turns a tab-separated list of option fields into table definitions, and handles the file names a
 * database is built under. Text goes through parse_option_fields, which checks each line and
 * yields one OptionField for it; option_table_def then picks out the fields of a single table.
 * Faults in the list are thrown as exceptions that carry the line number. A build calls
 * temporary_path first, writes the database under the name it returns, and calls finish_database
 * last to move it to its final place.
 */
#include "builder.h"

#include "data/reference_upgrade.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmorak::builder {

namespace {

// Empty columns are kept, so "a", two tabs and "b" give three parts, and an empty line gives one
// empty part. The column count checked by the caller depends on this.
std::vector<std::string> split_tabs(std::string_view line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        parts.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return parts;
}

}  // namespace

db::FieldType field_type_from_name(std::string_view name) {
    if (name == "Text") return db::FieldType::Text;
    if (name == "Integer") return db::FieldType::Integer;
    if (name == "Long") return db::FieldType::Long;
    if (name == "Single") return db::FieldType::Single;
    if (name == "Double") return db::FieldType::Double;
    if (name == "Boolean") return db::FieldType::Boolean;
    if (name == "Date") return db::FieldType::Date;
    if (name == "Memo") return db::FieldType::Memo;
    throw std::runtime_error("unknown field type \"" + std::string(name) + "\"");
}

// The quotes decide between text and number: "5" in quotes is text, a bare 5 is a number, and a
// pair of quotes with nothing between is empty text. A lone - stands for no default. Numbers come
// back as double whatever the type of the field.
db::Value parse_default(std::string_view text) {
    if (text == "-") return db::Value();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return db::Value(std::string(text.substr(1, text.size() - 2)));
    }
    if (text == "True") return db::Value(true);
    if (text == "False") return db::Value(false);
    std::size_t used = 0;
    const std::string s(text);
    double number = 0;
    try {
        number = std::stod(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stod stops at the first character it cannot use, so 12abc would pass as 12 without comparing
    // the used length with the whole. Text that is no number, or is out of range, arrives here
    // with used at 0.
    if (used == 0 || used != s.size()) {
        throw std::runtime_error("default \"" + s + "\" is neither quoted text, True/False, - nor a number");
    }
    return db::Value(number);
}

std::vector<OptionField> parse_option_fields(std::string_view text) {
    std::vector<OptionField> fields;
    std::istringstream in{std::string(text)};
    std::string line;
    int line_number = 0;
    bool header_seen = false;
    while (std::getline(in, line)) {
        ++line_number;
        // The file is read in binary mode, so a Windows line end leaves its carriage return here;
        // it would otherwise stick to the last column.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!header_seen) {  // the column names
            header_seen = true;
            continue;
        }
        const auto parts = split_tabs(line);
        try {
            if (parts.size() != 6) throw std::runtime_error("expected 6 tab-separated columns");
            OptionField field;
            field.table = parts[0];
            field.name = parts[1];
            field.type = field_type_from_name(parts[2]);
            if (field.type == db::FieldType::Text) {
                field.width = std::stoi(parts[3]);
                if (field.width < 1 || field.width > 255) throw std::runtime_error("text width must be 1 to 255");
            } else if (parts[3] != "-") {
                throw std::runtime_error("only a Text field has a width");
            }
            field.default_value = parse_default(parts[4]);
            if (field.default_value.is_text() &&
                static_cast<int>(field.default_value.as_text().size()) > field.width) {
                throw std::runtime_error("default is longer than the field");
            }
            field.users = parts[5];
            // The same name may appear in different tables; only the pair of table and name must
            // be unique.
            for (const auto& other : fields) {
                if (other.table == field.table && other.name == field.name) {
                    throw std::runtime_error("field listed twice");
                }
            }
            fields.push_back(std::move(field));
        } catch (const std::exception& error) {
            throw std::runtime_error("option field table, line " + std::to_string(line_number) + ": " +
                                     error.what());
        }
    }
    return fields;
}

std::vector<OptionField> read_option_fields(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return parse_option_fields(text.str());
}

// The fields keep the order they have in the list. A table name that matches none of them throws,
// so a misspelt name does not yield an empty table.
db::TableDef option_table_def(const std::vector<OptionField>& fields, std::string_view table) {
    db::TableDef def;
    def.name = std::string(table);
    for (const auto& field : fields) {
        if (field.table != table) continue;
        db::FieldDef f;
        f.name = field.name;
        f.type = field.type;
        if (field.type == db::FieldType::Text) f.size = field.width;
        def.fields.push_back(f);
    }
    if (def.fields.empty()) throw std::runtime_error("the field table has no fields for " + def.name);
    return def;
}

// Clears what an interrupted build may have left, including a journal that could be taken for the
// new database's own. Failure to remove is ignored. The name differs from out_path only by its
// ending, so both lie in the same directory and the later rename stays within it.
std::string temporary_path(const std::string& out_path) {
    const std::string temporary = out_path + ".building";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    std::filesystem::remove(temporary + "-journal", ignored);
    return temporary;
}

// The database must be closed before this call.
void finish_database(const std::string& temporary, const std::string& out_path) {
    // A file of another name (a test's) is written without them.
    const std::string name = std::filesystem::path(out_path).filename().string();
    // The rule is looked up by the final name, as the temporary one has another ending. Stamping
    // comes before the rename, so if it throws, the file at out_path is still the earlier one.
    if (velmorak::reference_file_rule(name)) velmorak::stamp_shipped_file(temporary, name);
    std::filesystem::rename(temporary, out_path);
}

}  // namespace velmorak::builder
