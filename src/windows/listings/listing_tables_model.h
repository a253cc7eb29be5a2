#pragma once
// The rules of the window "THE TABLES TO BE INCLUDED WHEN LISTING PLANETARY PHENOMENA
// OR SIMILARS": the five listing tables the listings and the similar-chart search run
// over, each a folder, an events database in it and a table of that database, kept
// in the option record (table_N_path, table_N_db, table_N_name; a free table holds
// one blank in each).
//
// Browsing reads the chosen database through a connection of its own: the active
// events database and table stay as they are.

#include "core/messages.h"
#include "data/event_store.h"

#include <array>
#include <string>
#include <vector>

namespace velmorak {

struct ProgramOptions;

inline constexpr const char* kListingTablesCaption =
    "THE TABLES TO BE INCLUDED WHEN LISTING PLANETARY PHENOMENA OR SIMILARS";
inline constexpr int kListingTableCount = 5;

struct ListingTablesView {
    // Per table: "FILE \ TABLE" and the folder.
    std::array<std::string, kListingTableCount> table_labels, folder_labels;
    bool select_frame = false;  // the browsing frame, "SELECT TABLE N"
    std::string select_caption;
    std::string chosen_file;           // in the file list; "" for none
    std::vector<std::string> tables;   // the chosen file's tables
    std::string chosen_table;          // "" for none
};

class ListingTablesModel {
public:
    ListingTablesModel(ProgramOptions& options, const EventsLocation& active, Messages& messages)
        : options_(options), active_(active), messages_(messages) {}

    // The window is activated: the labels from the option record; the frame hidden.
    void activate();
    // ADD/CHANGE TABLE n: the frame for table n. Returns the folder the browsing
    // starts in: the table's own folder (its file and table chosen when they are still
    // there), or for a free table the folder of the active events database. A stored
    // folder that cannot be reached is told ("Error opening table n") and the browsing
    // starts in the active database's folder.
    std::string add(int n);
    // REMOVE TABLE n: the table becomes free.
    void remove(int n);
    // The browsing moved to another folder: nothing is chosen there yet.
    void folder_changed(const std::string& folder);
    // A database file chosen in the folder: its tables are listed. A file that does not
    // open as a database is told ("Error opening database"); the list keeps what it had.
    void choose_file(const std::string& file);
    void choose_table(const std::string& table);
    // SELECT TABLE: the chosen table becomes table n. False, with a message, when no
    // table is chosen.
    bool select();

    const ListingTablesView& view() const { return view_; }
    int selected_slot() const { return selected_slot_; }
    const std::string& folder() const { return folder_; }

private:
    std::string field(int n, const char* part) const;
    std::string active_folder() const;
    void show_labels();

    ProgramOptions& options_;
    const EventsLocation& active_;
    Messages& messages_;
    ListingTablesView view_;
    int selected_slot_ = 0;
    std::string folder_;  // the folder browsed, without a final separator
};

}  // namespace velmorak
