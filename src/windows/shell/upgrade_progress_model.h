#pragma once
// The rules of the window that shows the data-folder upgrade at start-up while it runs,
// and the start's check of a data file changed since it was last checked: what it says of
// the step under way and how far the bar stands.

#include "data/reference_upgrade.h"

#include <string>

namespace velmorak {

inline constexpr const char* kUpgradeProgressTitle = "VELMORAK - UPGRADING DATA FILES";
inline constexpr const char* kCheckProgressTitle = "VELMORAK - CHECKING DATA FILES";

// What the window shows: the upgrade, or the start's check of a changed file alone.
enum class ProgressPurpose { upgrade, check };

// The window's title and the sentence above its steps.
const char* progress_window_title(ProgressPurpose purpose);
const char* progress_window_intro(ProgressPurpose purpose);

// What the upgrade works on, naming the file and the step: "Checking stars.mdb for damage
// ...", "Copying option.mdb and place.mdb as they are into a backup folder ...", "Merging
// place.mdb with the delivered file: 12,500 of 133,542 rows", "Writing the upgraded
// place.mdb to the disk ...", "Replacing outer3.mdb by the delivered file ..."; "" once done.
std::string upgrade_progress_text(const UpgradeProgress& progress);

// How far the bar stands, 0 to 100; -1 while a step of unknown length runs (the bar
// then only shows that work goes on).
int upgrade_progress_percent(const UpgradeProgress& progress);

// The step a check of the file at `path` reports as it begins (its file name, "checking"),
// and as it ends ("": done).
UpgradeProgress check_progress(const std::string& path);

// Whether the window shows: from the first report until the upgrade says it is done.
inline bool upgrade_progress_shows(const UpgradeProgress& progress) { return progress.step != kUpgradeDone; }

}  // namespace velmorak
