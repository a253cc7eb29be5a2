#include "data/row_faults.h"

#include <cmath>
#include <utility>

namespace velmorak {

namespace {

constexpr std::size_t kShownCharacters = 40;

// The first `count` characters of a UTF-8 text (bytes of a character kept together).
std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size() && n < count; ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return std::string(text.substr(0, at));
}

std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool same_fault(const RowFault& a, const RowFault& b) {
    return a.file == b.file && a.table == b.table && a.row == b.row && a.field == b.field && a.value == b.value;
}

}  // namespace

bool RowFaults::note(RowFault fault) {
    for (const RowFault& noted : noted_)
        if (same_fault(noted, fault)) return false;
    noted_.push_back(std::move(fault));
    return true;
}

std::vector<RowFault> RowFaults::take_untold() {
    std::vector<RowFault> untold(noted_.begin() + static_cast<std::ptrdiff_t>(told_), noted_.end());
    told_ = noted_.size();
    return untold;
}

void RowFaults::tell(Messages& messages, std::string_view consequence) {
    if (!any_untold()) return;
    messages.show(std::string(kRowFaultsTitle), row_faults_text(take_untold(), consequence), MessageIcon::Exclamation,
                  MessageButtons::Ok);
}

std::string stored_value_text(const db::Value& value) {
    if (value.is_null()) return "no value";
    if (value.is_blob())
        return "a BLOB of " + counted(static_cast<long long>(value.text_view().size()), "byte", "bytes");
    if (value.is_bool()) return value.as_bool() ? "True" : "False";
    if (value.is_number()) return "the number " + value.as_text();
    const std::string_view text = value.text_view();
    if (text.empty()) return "an empty text";
    if (text.find_first_not_of(" \t") == std::string_view::npos) return "blanks";
    const std::string shown = first_characters(text, kShownCharacters);
    if (shown.size() == text.size()) return "the text \"" + shown + "\"";
    return "a text of " + counted(static_cast<long long>(characters(text)), "character", "characters") +
           " beginning \"" + shown + "…\"";
}

std::string shortened_text(std::string_view text) {
    const std::string shown = first_characters(text, kShownCharacters);
    return shown.size() == text.size() ? shown : shown + "…";
}

std::string row_fault_line(const RowFault& fault) {
    std::string line = fault.file + ", table \"" + fault.table + "\", row " + std::to_string(fault.row);
    if (!fault.row_name.empty()) line += " (" + fault.row_name + ")";
    line += ", field \"" + fault.field + "\": " + stored_value_text(fault.value);
    if (!fault.wanted.empty()) line += ", where " + fault.wanted + " is wanted";
    return line;
}

std::string row_faults_text(const std::vector<RowFault>& faults, std::string_view consequence) {
    std::string text =
        "These rows of VELMORAK's data files hold values VELMORAK cannot use (none of its windows "
        "stores them: another program wrote them):\n";
    for (const RowFault& fault : faults) text += "\n    " + row_fault_line(fault);
    text += "\n\n";
    if (!consequence.empty()) {
        text += consequence;
        text += " ";
    }
    return text + "The files are left as they are.";
}

std::optional<double> usable_number(const db::Value& value) {
    if (value.is_null() || value.is_blob()) return std::nullopt;
    try {
        const double number = value.as_double();
        if (!std::isfinite(number)) return std::nullopt;
        return number;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace velmorak
