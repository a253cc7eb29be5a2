#pragma once
// The window "IMPORT BIRTHS (EVENTS) FROM A BIRTH DATA COLLECTION" as plain data and
// commands: the chosen file, the password and group typed, the labels naming the active
// events database and table, and the import command, which reads the file, adds its
// births to the active table and tells the outcome. The Qt window shows the model; its
// file is picked in the program's folder-and-file chooser.

#include "core/messages.h"
#include "data/birth_import.h"
#include "data/event_store.h"

#include <string>

namespace velmorak {

inline constexpr const char* kImportWindowCaption = "IMPORT BIRTHS (EVENTS) FROM A BIRTH DATA COLLECTION";

struct ImportWindowModel {
    std::string folder;    // the folder of the chosen file
    std::string adb_db;    // the file chosen in that folder; "" for none
    std::string adb_pwd;   // the file's password as typed (not trimmed)
    std::string adb_group; // optional group of every imported event, at most 20 characters
    std::string sel_db;    // the active events database, without ".zod.mdb", in capitals
    std::string sel_table; // the active events table, in capitals

    // Each activation: the labels of the active database and table. A database name of
    // fewer than 8 characters leaves its label as it was.
    void activate(const EventsLocation& location);
    // The path of the chosen file; "" when none is chosen.
    std::string file_path() const;
};

// "IMPORT": reads the chosen file and adds its births to the active events table, then
// shows the closing message (count and records passed over). Messages of their own tell
// a missing table, a file that is no birth-data file and a wrong password.
BirthImportReport import_births(const ImportWindowModel& model, EventsLocation& location, Messages& messages,
                                const ImportProgress& progress = {});

}  // namespace velmorak
