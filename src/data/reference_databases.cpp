#include "data/reference_databases.h"

#include "core/messages.h"
#include "platform/runtime_error.h"

#include <exception>

namespace velmorak {

namespace {

std::string describe_database(std::string_view file_name) {
    if (file_name == kStarsDatabaseFile) return "The star database";
    if (file_name == kOuter3DatabaseFile) return "The outer-planet database";
    if (file_name == kAsteroidDatabaseFile) return "The asteroid database";
    if (file_name == kPlaceDatabaseFile) return "The place database";
    return "The database";
}

// Opens a reference database that the start-up cannot do without. A file that is not
// there is not the kind of fault a user can read from an engine error number, so it
// gets a message of its own that says how to build the file; then the program ends.
std::shared_ptr<db::Database> open_required(Messages& messages, std::string_view data_folder,
                                            std::string_view file_name) {
    const std::string path = data_file_path(data_folder, file_name);
    if (!db::Database::resolve_path(path)) {
        Message message{std::string(kMissingDatabaseTitle),
                        missing_database_text(file_name, data_folder),
                        MessageIcon::Critical, MessageButtons::Ok};
        messages.show(message);
        messages.end_program(message);
    }
    return db::Database::open(path);
}

}  // namespace

void ReferenceDatabases::close() {
    tabulated_tables = TabulatedTables{};
    places_recordset.reset();
    countries_recordset.reset();
    time_changes_recordset.reset();
    number_of_countries_recordset.reset();
    outer3_recordset.reset();
    asteroids_recordset.reset();
    chiron_recordset.reset();
    stars_recordset.reset();
    fixed_points_recordset.reset();
    for (auto* database : {&place_database, &outer3_database, &asteroid_database, &stars_database}) {
        if (*database) (*database)->close();
        database->reset();
    }
}

std::string data_file_path(std::string_view data_folder, std::string_view file_name) {
    std::string path(data_folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += file_name;
    return path;
}

std::string missing_database_text(std::string_view file_name, std::string_view data_folder) {
    std::string text = describe_database(file_name);
    text += " \"";
    text += file_name;
    text += "\" is not in the data folder ";
    text += data_folder;
    text += ".\n\nIt is built with the program: run\n    ./run.sh \"";
    text += data_folder;
    text += "\"\nin the VELMORAK source folder (or tools/prepare_data_folder.sh \"";
    text += data_folder;
    text += "\" BUILD_FOLDER), then start VELMORAK again.";
    return text;
}

void open_time_change(ReferenceDatabases& databases, Messages& messages,
                      std::string_view data_folder) {
    long long number = 0;
    std::string description;
    try {
        auto& d = databases;
        d.place_database = db::Database::open(data_file_path(data_folder, kPlaceDatabaseFile));
        d.places_recordset = d.place_database->open_table("places");
        d.countries_recordset = d.place_database->open_table("countries");
        d.time_changes_recordset = d.place_database->open_table("time_changes");
        d.number_of_countries_recordset = d.place_database->open_table("number_of_countries");
        d.number_of_countries_recordset->move_first();
        // The engine moves to a first record of an empty table without complaint; the
        // program's step relies on it finding one.
        if (d.number_of_countries_recordset->eof()) {
            throw RuntimeError(error_number::no_current_record, "No current record.");
        }
        d.places_recordset->set_index("place");
        d.places_index = "Place";
        d.countries_recordset->set_index("country");
        d.time_changes_recordset->set_index("time_change_date");
        return;
    } catch (const RuntimeError& error) {
        number = error.number();
        description = error.description();
    } catch (const std::exception& error) {
        number = error_number::database_error;
        description = error.what();
    }
    fatal_error(messages, "OPEN TIME CHANGE",
                fatal_error_number_text("QZ5-Error opening TIME CHANGE DATABASE", number,
                                        description));
}

void open_outer3_database(ReferenceDatabases& databases, Messages& messages,
                          std::string_view data_folder) {
    databases.outer3_database = open_required(messages, data_folder, kOuter3DatabaseFile);
    databases.outer3_recordset = databases.outer3_database->open_table("planets");
    databases.outer3_recordset->set_index("day_number");
    attach_tabulated_table(databases.tabulated_tables.planets, databases.outer3_recordset.get());
}

void open_asteroid_database(ReferenceDatabases& databases, Messages& messages,
                            std::string_view data_folder) {
    databases.asteroid_database = open_required(messages, data_folder, kAsteroidDatabaseFile);
    databases.asteroids_recordset = databases.asteroid_database->open_table("asteroids");
    databases.asteroids_recordset->set_index("day_number");
    databases.chiron_recordset = databases.asteroid_database->open_table("chiron");
    databases.chiron_recordset->set_index("day_number");
    attach_tabulated_table(databases.tabulated_tables.asteroids, databases.asteroids_recordset.get());
    attach_tabulated_table(databases.tabulated_tables.chiron, databases.chiron_recordset.get());
}

void open_stars_database(ReferenceDatabases& databases, Messages& messages,
                         std::string_view data_folder) {
    databases.stars_database = open_required(messages, data_folder, kStarsDatabaseFile);
    databases.stars_recordset = databases.stars_database->open_table("stars");
    databases.stars_recordset->set_index("star");
    databases.fixed_points_recordset = databases.stars_database->open_table("fixed");
}

}  // namespace velmorak
