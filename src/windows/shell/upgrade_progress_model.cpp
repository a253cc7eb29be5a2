/*
 * Turns an upgrade or check report into the progress window's wording and bar position. The step's
 * text selects the sentence, and only "merging" yields a percentage; kUpgradeDone yields an empty
 * text. check_progress builds reports of the same form, so a lone file check runs through the same
 * functions.
 */
#include "windows/shell/upgrade_progress_model.h"

#include <filesystem>

namespace velmorak {

namespace {

// 133542 -> "133,542".
std::string grouped(long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 at
    // 4, then 1,234,567 at 1.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

const char* progress_window_title(ProgressPurpose purpose) {
    return purpose == ProgressPurpose::upgrade ? kUpgradeProgressTitle : kCheckProgressTitle;
}

const char* progress_window_intro(ProgressPurpose purpose) {
    return purpose == ProgressPurpose::upgrade
               ? "The data files of this folder are being brought up to this version of VELMORAK."
               : "A data file of this folder changed since VELMORAK last checked it, so it is read whole once.";
}

std::string upgrade_progress_text(const UpgradeProgress& progress) {
    if (progress.step == kUpgradeDone) return {};
    if (progress.step == "merging")
        return "Merging " + progress.file + " with the delivered file: " + grouped(progress.rows_done) + " of " +
               grouped(progress.rows_total) + (progress.rows_total == 1 ? " row" : " rows");
    if (progress.step == "backing up")
        return "Copying " + progress.file +
               (progress.file.find(" and ") == std::string::npos ? " as it is" : " as they are") +
               " into a backup folder ...";
    if (progress.step == "saving") return "Writing the upgraded " + progress.file + " to the disk ...";
    if (progress.step == "replacing") return "Replacing " + progress.file + " by the delivered file ...";
    // Any step not matched above also reads as checking.
    return "Checking " + progress.file + " for damage ...";
}

UpgradeProgress check_progress(const std::string& path) {
    if (path.empty()) return {"", kUpgradeDone, 0, 0};
    return {std::filesystem::path(path).filename().string(), "checking", 0, 0};
}

int upgrade_progress_percent(const UpgradeProgress& progress) {
    if (progress.step != "merging" || progress.rows_total <= 0) return -1;
    // Capped so the bar never passes 100; 12,500 of 133,542 rows gives 9, rounded down.
    const long done = progress.rows_done < progress.rows_total ? progress.rows_done : progress.rows_total;
    return static_cast<int>(done * 100 / progress.rows_total);
}

}  // namespace velmorak
