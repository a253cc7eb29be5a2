#pragma once
// The files that the guard of the active events database must take for the active one, and
// those it must not: one table of cases for both windows. DELETE TABLE (SELECT and ORGANISE
// EVENTS) and DELETE SELECTED DATABASE refuse the active file itself and its whole path in
// other capitals, and take a file of the active one's name in another folder. Two
// files whose names differ in capitals alone ("Mine.zod.mdb" and "mine.zod.mdb", the folders
// "guard" and "GUARD") stand in for a system that ignores letter case yet gives each
// spelling an identity of its own; the active one may be remembered in capitals
// ("MINE.ZOD.MDB", as an older option record holds it).

#include "data/event_tables.h"
#include "data/events_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velmorak::test {

struct ActiveFileCase {
    const char* active;  // the active database's file name, in the folder of the cases
    const char* where;   // the folder, from that one, of the file whose table is deleted
    const char* file;
    ActiveFileMatch match;  // refused by DELETE TABLE and DELETE SELECTED DATABASE unless none
};

constexpr ActiveFileMatch kNone = ActiveFileMatch::none, kTheFile = ActiveFileMatch::the_file,
                          kOtherCapitals = ActiveFileMatch::path_in_other_capitals;

// Every file of the cases holds the table "Spare"; those not refused lose it, once each.
inline constexpr ActiveFileCase kActiveFileCases[] = {
    {"Mine.zod.mdb", "", "Mine.zod.mdb", kTheFile},
    {"MINE.ZOD.MDB", "", "Mine.zod.mdb", kTheFile},
    {"MINE.ZOD.MDB", "", "mine.zod.mdb", kOtherCapitals},  // the active name in other capitals
    {"Mine.zod.mdb", "", "mine.zod.mdb", kOtherCapitals},
    {"Mine.zod.mdb", "../GUARD/", "Mine.zod.mdb", kOtherCapitals},  // its folder in other capitals
    {"Mine.zod.mdb", "copy/", "MINE.zod.mdb", kNone},  // in another folder
    {"Mine.zod.mdb", "copy/", "Mine.zod.mdb", kNone},
    {"MINE.ZOD.MDB", "link/", "mine.zod.mdb", kOtherCapitals},  // through a linked folder
    {"Mine.zod.mdb", "link/", "Mine.zod.mdb", kTheFile},
    {"MINE.ZOD.MDB", "", "Link.zod.mdb", kOtherCapitals},  // a link to a file of the active name
    {"Link.zod.mdb", "", "Mine.zod.mdb", kOtherCapitals},  // the active one named by such a link
    {"Link.zod.mdb", "", "mine.zod.mdb", kTheFile},
    {"Café.zod.mdb", "", "Café.zod.mdb", kTheFile},
    {"Mine.zod.mdb", "", "Other.zod.mdb", kNone},
    // É and é are two letters, as NEW DATABASE and SQLite take them.
    {"Café.zod.mdb", "", "CAFÉ.zod.mdb", kNone},
};

// Makes the files of the cases in `folder` (ending in the separator): each named file with
// the table "Spare", "link/" a link to the folder itself, "Link.zod.mdb" a link to
// "mine.zod.mdb", "../GUARD/Mine.zod.mdb" beside the folder, and "empty/mINE.zod.mdb" a file
// of the active name without tables.
inline void make_active_file_cases(const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder + "copy");
    fs::create_directories(folder + "made");
    fs::create_directories(folder + "empty");
    fs::create_directories(folder + "../GUARD");
    // Each made elsewhere and moved there: the layer would open a file beside it whose name
    // differs in capitals alone.
    const auto make = [&](const std::string& where, const std::string& name, bool with_table) {
        make_events_database(folder + "made/" + name, with_table ? std::vector<std::string>{"Spare"}
                                                                 : std::vector<std::string>{})
            .reset();
        fs::rename(folder + "made/" + name, folder + where + name);
    };
    for (const char* name : {"Mine.zod.mdb", "mine.zod.mdb", "Other.zod.mdb", "Café.zod.mdb", "CAFÉ.zod.mdb"})
        make("", name, true);
    make("../GUARD/", "Mine.zod.mdb", true);
    make("copy/", "MINE.zod.mdb", true);
    make("copy/", "Mine.zod.mdb", true);
    make("empty/", "mINE.zod.mdb", false);
    fs::create_directory_symlink(folder, folder + "link");
    fs::create_symlink(folder + "mine.zod.mdb", folder + "Link.zod.mdb");
}

// Makes the files of the cases in the folder "guard/" of `folder` (ending in the separator)
// and runs `check(case, cases_folder)` for each, with `saved` (the location saved when the
// window opened) naming the case's active database there.
template <class Saved, class Check>
void for_each_active_file_case(const std::string& folder, Saved& saved, const Check& check) {
    const std::string cases_folder = folder + "guard/";
    make_active_file_cases(cases_folder);
    saved.db_path = cases_folder;
    for (const ActiveFileCase& c : kActiveFileCases) {
        SCOPED_TRACE(std::string(c.active) + " active, " + c.where + c.file);
        saved.db_name = c.active;
        check(c, cases_folder);
    }
}

}  // namespace velmorak::test
