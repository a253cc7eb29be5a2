/*
 * Keeps a list of data file rows holding values a reader could not take, and turns them into one
 * message for the user. A reader notes a fault, and a later tell shows what has gathered since the
 * last one. The list only grows: told_ marks where the untold part begins, so told faults stay
 * behind to catch repeats.
 */
#include "data/row_faults.h"

#include <utility>

namespace velmorak {

namespace {

// row_name and wanted are left out, so the same stored value described in other words still counts
// as a repeat.
bool same_fault(const RowFault& a, const RowFault& b) {
    return a.file == b.file && a.table == b.table && a.row == b.row && a.field == b.field && a.value == b.value;
}

}  // namespace

bool RowFaults::note(RowFault fault) {
    const auto [first, last] = at_row_.equal_range(fault.row);
    for (auto at = first; at != last; ++at)
        if (same_fault(noted_[at->second], fault)) return false;
    // Must come before the push_back: the size is still the index the fault is about to get, and
    // fault.row is read before the fault is moved from.
    at_row_.emplace(fault.row, noted_.size());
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

}  // namespace velmorak
