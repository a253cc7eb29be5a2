#pragma once
// The writes of the option database's one-record tables ("option_name" and "options") that
// store a choice as the user makes it, with no editor of their own to take a refusal: the
// events database and table in use, the main window's option lists, the listing tables, and
// the choices of the ephemeris, similars and biography windows. A write option.mdb refuses
// (no room on its disk, a quota, the file-size limit the program was started with, an
// input/output error, another program's lock, a file that may only be read) stores nothing
// and ends nothing: the value stands in memory for the rest of the run (the record's readers
// get it, and the next write of its table that the file takes stores it too), and the
// refusal is told once, until option.mdb takes a write again.

#include "platform/db/recordset.h"
#include "platform/runtime_error.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorak {

class OptionRecordWrites;

// How the refusals of both tables of option.mdb are told: once, until a write is taken.
struct OptionWriteRefusals {
    // Shows the text of a refusal (option_write_refused_text); set by the program's shell.
    // Where it is not set, a refusal is raised to the caller.
    std::function<void(const std::string& text)> tell;
    // The path of option.mdb, which the text names.
    std::string option_file;
    // Raises refusals to the caller while set, as the start tells what it cannot remember in
    // its own message.
    bool raised = false;
    // A refusal has been told, and no write taken since.
    bool told = false;
    // The file's tables, each with its record set as its owner holds it: a write one table
    // takes stores what the other could not take too.
    std::vector<std::pair<OptionRecordWrites*, const std::unique_ptr<db::Recordset>*>> tables;
};

// What is told of a write option.mdb (`option_file`, its path) refused: that the choice is
// not remembered for the next start and why, in the layer's words (a want of room as
// db::no_room_text says it; another program's lock with the program named), and that the
// program goes on with it.
std::string option_write_refused_text(const RuntimeError& error, const std::string& option_file);

// One table's record as its write-through stores it, with the values its file refused.
class OptionRecordWrites {
public:
    using Fields = std::initializer_list<std::pair<std::string_view, db::Value>>;

    // The value of `field`: the one the file refused last, where it refused one since it last
    // took a write of this table and the record still holds what it held then; else the
    // record's (Null as Null). A value stored in the file since (an editor's, another
    // program's) is newer than the one refused, which is then neither read nor written.
    db::Value read(const db::Recordset& record, std::string_view field) const;
    // Stores `fields` in the record in one update (first record, edit, assign, update), with
    // every value the file refused before, the record read once; once taken, what the file's
    // other table could not take is stored too. A value the record holds already needs no write,
    // and a store that needs none writes nothing (and takes nothing for a write the file took).
    // A value refused before whose field the file holds another value in now (stored since: an
    // editor's, another program's) is dropped, the same value stored again with it, so a newer
    // value is never written over. A refusal leaves the record as it was, keeps the values for
    // read, and is told through `refusals` (raised where it raises or is none); an error of a
    // value itself (a field the table lacks, a text longer than its field) is raised, and
    // nothing of it is kept.
    void store(db::Recordset& record, Fields fields);

    // The refusals of the option file this table belongs to; none: raised.
    OptionWriteRefusals* refusals = nullptr;

private:
    // A value the file refused, with what the record held of its field when it was refused
    // (none where the file could not be read then; none for a value just chosen, until read).
    struct Unwritten {
        std::string name;
        db::Value value;
        std::optional<db::Value> over;
    };
    using Values = std::vector<Unwritten>;
    // One update of `values`, from one read of the record: the values refused before whose
    // fields hold another value now are dropped from `values`, and each value left notes what
    // its field holds. False where the record holds every value left already: nothing is
    // written. An error is raised, the record left as it was.
    static bool write(db::Recordset& record, Values& values);

    Values unwritten_;
};

}  // namespace velmorak
