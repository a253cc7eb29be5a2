#pragma once
// The rules of the window that shows the data-folder upgrade at start-up while it runs:
// what it says of the step under way and how far the bar stands.

#include "data/reference_upgrade.h"

#include <string>

namespace velmorak {

inline constexpr const char* kUpgradeProgressTitle = "VELMORAK - UPGRADING DATA FILES";

// What the upgrade works on, naming the file and the step: "Checking stars.mdb for damage
// ...", "Copying option.mdb and place.mdb as they are into a backup folder ...", "Merging
// place.mdb with the delivered file: 12,500 of 133,542 rows", "Writing the upgraded
// place.mdb to the disk ...", "Replacing outer3.mdb by the delivered file ..."; "" once done.
std::string upgrade_progress_text(const UpgradeProgress& progress);

// How far the bar stands, 0 to 100; -1 while a step of unknown length runs (the bar
// then only shows that work goes on).
int upgrade_progress_percent(const UpgradeProgress& progress);

// Whether the window shows: from the first report until the upgrade says it is done.
inline bool upgrade_progress_shows(const UpgradeProgress& progress) { return progress.step != kUpgradeDone; }

}  // namespace velmorak
