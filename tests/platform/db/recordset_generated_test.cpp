// Random record-set operations checked against a simple model: adds, edits and
// deletes through two record sets on two connections and through a plain SQLite
// client, seeks and moves on three indexes and the stored order, bookmarks. The texts
// differ in case, accents, hyphens and apostrophes. Seeded, so a failure repeats.

#include "db_fixture.h"
#include "platform/db/sqlite_support.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <random>

namespace velmorak::db {
namespace {

using testing::error_of;
using testing::TempFolder;

// An empty optional stands for Null and differs from the empty text, which is among the texts
// drawn. The id is the table's rowid; it stays 0 until a write has given the record one.
struct Row {
    std::int64_t id = 0;
    std::optional<std::string> surname, place;
    std::optional<long> n;
};

enum class Field { Surname, Place, N };

// The name is what set_index() is given. Fields are compared in the order listed, and the flag
// turns round the order of its field alone. An empty list leaves only the id to sort by, which is
// the stored order.
struct IndexModel {
    const char* name;
    std::vector<std::pair<Field, bool>> fields;  // field, descending
};

// These must agree with the indexes SetUp() creates: "-Place" there is the true flag here. A
// change to one without the other makes the model expect another order. The entry with the empty
// name has no counterpart in the table; it selects the stored order.
const IndexModel kIndexes[] = {
    {"", {}},
    {"Name", {{Field::Surname, false}, {Field::N, false}}},
    {"Place", {{Field::Place, true}, {Field::Surname, false}}},
    {"Number", {{Field::N, false}}},
};

Value value_of(const Row& r, Field f) {
    switch (f) {
    case Field::Surname: return r.surname ? Value(*r.surname) : Value();
    case Field::Place: return r.place ? Value(*r.place) : Value();
    case Field::N: return r.n ? Value(*r.n) : Value();
    }
    return Value();
}

// Null sorts before every value and equals another Null: with only a Null, the subtraction gives 0
// - 1 = -1. Texts go through compare_text(), so the model takes the equality of letters from the
// library and checks the order built on it, not the text rules themselves.
int compare_values(const Value& a, const Value& b) {
    if (a.is_null() || b.is_null()) return b.is_null() - a.is_null();
    if (a.is_text()) {
        const int c = detail::compare_text(a.as_text(), b.as_text());
        return (c > 0) - (c < 0);
    }
    return (a.as_double() > b.as_double()) - (a.as_double() < b.as_double());
}

// The sign of row - keys over the first keys.size() fields of an index, in its order.
int compare_to_keys(const IndexModel& ix, const Row& r, const std::vector<Value>& keys) {
    // There must be no more keys than the index has fields. Fewer are allowed and compare only the
    // leading fields, so a seek on a surname alone gives 0 for every record with that surname,
    // whatever its number.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const int c = compare_values(value_of(r, ix.fields[k].first), keys[k]);
        // For a descending field the sign is turned: with N values 3 and 1 a plain field gives 1,
        // a descending one -1, so the larger comes first. Nulls turn with it and come last.
        if (c != 0) return ix.fields[k].second ? -c : c;
    }
    return 0;
}

// Equal keys are ordered by id, ascending even where a field is descending. As ids are distinct,
// two records never compare equal, which gives each index a single right order to hold the record
// set to.
int compare_rows(const IndexModel& ix, const Row& a, const Row& b) {
    std::vector<Value> keys;
    for (const auto& f : ix.fields) keys.push_back(value_of(b, f.first));
    if (const int c = compare_to_keys(ix, a, keys)) return c;
    return (a.id > b.id) - (a.id < b.id);
}

// Where a record set stands, as the model sees it: before the first record, on a
// record (which may have been deleted since; its last known values mark the place),
// or after the last.
struct Place {
    // The row has meaning only with On. The two flags are kept apart from the place because on an
    // empty table both are true, whichever end was reached.
    enum { Before, On, After } where = Before;
    Row row;
    bool bof = true, eof = true;
};

class Model {
public:
    std::vector<Row> rows;  // in the order added

    // The pointer goes into the vector, so it holds only until a record is added to or erased from
    // rows.
    Row* find(std::int64_t id) {
        for (Row& r : rows)
            if (r.id == id) return &r;
        return nullptr;
    }
    std::vector<Row> sorted(const IndexModel& ix) const {
        std::vector<Row> out = rows;
        std::sort(out.begin(), out.end(), [&](const Row& a, const Row& b) { return compare_rows(ix, a, b) < 0; });
        return out;
    }
    // A unique "Name" key held by another record (Nulls never repeat a key).
    bool repeats_name(const Row& r) const {
        if (!r.surname || !r.n) return false;
        return std::any_of(rows.begin(), rows.end(), [&](const Row& o) {
            return o.id != r.id && o.surname && o.n && *o.n == *r.n &&
                   detail::compare_text(*o.surname, *r.surname) == 0;
        });
    }
    // While another program's UPDATE runs, the record's index entry still holds the
    // sort key of its old name (the table's trigger clears it just after): the new
    // number with the old name must not repeat another record's either.
    bool repeats_stale_name(const Row& r) {
        // A record not yet stored has no old name, so an add is never held back here.
        const Row* old = find(r.id);
        if (!old || !old->surname || !r.n) return false;
        Row transient = r;
        // Say the record goes from ("Ann", 1) to ("Zoe", 2) while another holds ("Ann", 2). The
        // final key is free, but the passing one, ("Ann", 2), is not, so the caller must leave
        // this update out.
        transient.surname = old->surname;
        return repeats_name(transient);
    }
    // A record set's place follows its record when that record is still there.
    void follow(Place& p) {
        // For a deleted record the old values are kept on purpose: step_to() finds the neighbours
        // of the gap by them.
        if (p.where != Place::On) return;
        if (const Row* r = find(p.row.id)) p.row = *r;
    }
    bool on_live_row(const Place& p) { return p.where == Place::On && find(p.row.id) != nullptr; }
};

class Generated : public ::testing::Test {
protected:
    // Three connections share one file: two through the library, each with its own record set, and
    // a plain one. What one writes reaches the others only through the file, so the sets must
    // notice changes they did not make.
    void SetUp() override {
        path = dir.file("generated.mdb");
        first_db = Database::create(path);
        // Only "Name" is unique, which repeats_name() mirrors. The texts drawn by text() all fit
        // the length of 12.
        first_db->create_table({"People",
                                {{"Surname", FieldType::Text, 12}, {"Place", FieldType::Text, 12}, {"N", FieldType::Long}},
                                {{"Name", "Surname;N", false, true},
                                 {"Place", "-Place;Surname", false, false},
                                 {"Number", "N", false, false}}});
        second_db = Database::open(path);
        sets[0] = first_db->open_table("People");
        sets[1] = second_db->open_table("People");
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // A lock held by another connection is waited for, up to five seconds, instead of failing
        // the step at once.
        sqlite3_busy_timeout(plain, 5000);
    }
    void TearDown() override { sqlite3_close_v2(plain); }

    // One draw in seven is Null. The rest come from a short list of near-equal texts, so that
    // equal and neighbouring keys are common. "\xC3" is the first byte of a two-byte UTF-8 letter
    // without its second, so text that is not valid UTF-8 is stored and sorted too.
    std::optional<std::string> text() {
        static const char* texts[] = {"Ann",  "ann",    "ÄNN", "Anne", "An-n",  "O'Neil", "oneil", "O’Neil",
                                      "Zoë",  "zoe",    "ZOE", "",     "Łódź",  "Lodz",   "straße", "STRASSE",
                                      "co-op", "Coop",  "a b", "ab",   "\xC3", "Ω"};
        if (random() % 7 == 0) return std::nullopt;
        return texts[random() % std::size(texts)];
    }
    // One in six is Null, otherwise 0 to 3: a range this small makes repeated name keys and long
    // runs of equal numbers likely.
    std::optional<long> number() {
        if (random() % 6 == 0) return std::nullopt;
        return static_cast<long>(random() % 4);
    }
    static Value as_value(const std::optional<std::string>& t) { return t ? Value(*t) : Value(); }
    static Value as_value(const std::optional<long>& n) { return n ? Value(*n) : Value(); }

    // What a record set shows against where the model says it stands. bookmark() reads
    // the current record afresh, as every move does.
    void expect_place(int s, const Place& p, const std::string& step) {
        Recordset& rs = *sets[s];
        ASSERT_EQ(rs.eof(), p.eof) << step;
        ASSERT_EQ(rs.bof(), p.bof) << step;
        if (p.where != Place::On) return;
        const Row* r = model.find(p.row.id);
        if (!r) {
            // A deleted current record is neither before the first nor after the last: both flags
            // stay false, and only reading it gives 3021.
            ASSERT_EQ(error_of([&] { rs.bookmark(); }), 3021) << step;
            return;
        }
        ASSERT_EQ(rs.bookmark().row, p.row.id) << step;
        ASSERT_EQ(rs.get("Surname"), as_value(r->surname)) << step;
        ASSERT_EQ(rs.get("Place"), as_value(r->place)) << step;
        ASSERT_EQ(rs.get("N"), as_value(r->n)) << step;
    }

    // Takes the nearest record strictly beyond the place, comparing values and not looking for the
    // id, so it also works from a deleted record. With numbers 0, 1 and 3 and the place on a
    // deleted 1, forward lands on 3 and backward on 0. The caller has already ruled out a move
    // past an end the place is at.
    void step_to(Place& p, const IndexModel& ix, bool forward) {
        const std::vector<Row> order = model.sorted(ix);
        std::optional<Row> found;
        if (forward) {
            for (const Row& r : order)
                if (p.where == Place::Before || compare_rows(ix, r, p.row) > 0) {
                    found = r;
                    break;
                }
        } else {
            for (auto it = order.rbegin(); it != order.rend(); ++it)
                if (p.where == Place::After || compare_rows(ix, *it, p.row) < 0) {
                    found = *it;
                    break;
                }
        }
        land(p, found, forward);
    }
    void land(Place& p, const std::optional<Row>& found, bool forward) {
        if (found) {
            p = {Place::On, *found, false, false};
            return;
        }
        // Running off the end of a table with records sets only the flag of that end. With no
        // records both are set, though the place still remembers the direction.
        const bool empty = model.rows.empty();
        p = {forward ? Place::After : Place::Before, {}, !forward || empty, forward || empty};
    }

    // Members are destroyed in reverse order: the record sets go before their databases, and the
    // folder goes last, when nothing here uses the file any more.
    TempFolder dir{testing::memory_folder()};
    std::string path;
    std::shared_ptr<Database> first_db, second_db;
    std::unique_ptr<Recordset> sets[2];
    sqlite3* plain = nullptr;
    Model model;
    // Opening a table moves to its first record: on an empty table, past the end.
    Place places[2] = {{Place::After, {}, true, true}, {Place::After, {}, true, true}};
    // Both are learned from the first successful add through a record set. Until then the id is 0
    // and the bookmark step is passed over.
    std::int64_t table_id = 0;
    FileIdentity table_file;
    int index_of[2] = {0, 0};
    // Every choice comes from this one generator, so adding, removing or reordering a draw
    // anywhere changes all the steps after it.
    std::mt19937 random{20240613};
};

TEST_F(Generated, RecordSetsMatchTheModelUnderRandomOperations) {
    int refused_adds = 0, seeks_found = 0, foreign_writes = 0;
    for (int step = 0; step < 4000; ++step) {
        // Only the set chosen here is checked in this step. The other's place may fall behind the
        // table and is brought up to date when its turn comes.
        const int s = static_cast<int>(random() % 2);
        Recordset& rs = *sets[s];
        Place& p = places[s];
        const IndexModel& ix = kIndexes[index_of[s]];
        const std::string what = "step " + std::to_string(step);
        // Adds have two of the thirteen values, so the table tends to grow. Where a step's
        // condition does not hold, such as a seek in the stored order, nothing is done and only
        // the place is checked.
        const int op = static_cast<int>(random() % 13);
        // Writes a record begun with add_new() or edit(): a repeated name key is refused.
        auto store = [&](const Row& r) {
            rs.set("Surname", as_value(r.surname));
            rs.set("Place", as_value(r.place));
            rs.set("N", as_value(r.n));
            const bool refused = model.repeats_name(r);
            EXPECT_EQ(error_of([&] { rs.update(); }), refused ? 3022 : 0) << what;
            // A refused update leaves the record still being written, so it is cancelled before
            // the next step. The model is changed only when the result is true.
            if (refused) rs.cancel_update();
            return !refused;
        };
        if (op <= 1) {  // add
            // Braces evaluate their parts from left to right, which keeps the draws in a fixed
            // order; function arguments would not promise that.
            Row r{0, text(), text(), number()};
            rs.add_new();
            if (store(r)) {
                // The model cannot foretell the rowid, so it takes the one reported. The place is
                // left alone: an add must not move the record set off its current record.
                r.id = rs.last_modified().row;
                table_id = rs.last_modified().table_id;
                table_file = rs.last_modified().file;
                model.rows.push_back(r);
            } else {
                ++refused_adds;
            }
        } else if (op == 2) {  // edit the current record
            // The record may have been changed or deleted through another connection since this
            // set last had its turn.
            model.follow(p);
            if (!model.on_live_row(p)) {
                ASSERT_EQ(error_of([&] { rs.edit(); }), 3021) << what;
            } else {
                Row r = *model.find(p.row.id);
                if (random() % 2) r.surname = text();
                if (random() % 2) r.place = text();
                if (random() % 2) r.n = number();
                rs.edit();
                if (store(r)) {
                    *model.find(r.id) = r;
                    // The place takes the new values, so the next move starts from where the
                    // record now sorts, not from where it was.
                    p.row = r;
                }
            }
        } else if (op == 3) {  // delete the current record
            model.follow(p);
            if (!model.on_live_row(p)) {
                ASSERT_EQ(error_of([&] { rs.delete_record(); }), 3021) << what;
            } else {
                rs.delete_record();
                // The place stays on the deleted record. The check below then expects 3021 from
                // it, and a later move goes on from the gap.
                std::erase_if(model.rows, [&](const Row& r) { return r.id == p.row.id; });
            }
        } else if (op == 4) {  // another program writes
            ++foreign_writes;
            sqlite3_stmt* stmt = nullptr;
            Row r{0, text(), text(), number()};
            // 0 inserts, 1 updates and 2 deletes; an empty table allows only the insert. An insert
            // or update that would repeat a name key is not prepared, and the statement stays
            // null.
            const int kind = model.rows.empty() ? 0 : static_cast<int>(random() % 3);
            if (kind == 1) r.id = model.rows[random() % model.rows.size()].id;
            if (kind == 0 && !model.repeats_name(r)) {
                sqlite3_prepare_v2(plain, "INSERT INTO People (Surname, Place, N) VALUES (?1, ?2, ?3)", -1, &stmt,
                                   nullptr);
            } else if (kind == 1 && !model.repeats_name(r) && !model.repeats_stale_name(r)) {
                sqlite3_prepare_v2(plain, "UPDATE People SET Surname = ?1, Place = ?2, N = ?3 WHERE rowid = ?4", -1,
                                   &stmt, nullptr);
                sqlite3_bind_int64(stmt, 4, r.id);
            } else if (kind == 2) {
                r.id = model.rows[random() % model.rows.size()].id;
                sqlite3_prepare_v2(plain, "DELETE FROM People WHERE rowid = ?1", -1, &stmt, nullptr);
                sqlite3_bind_int64(stmt, 1, r.id);
                ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE) << what;
                sqlite3_finalize(stmt);
                std::erase_if(model.rows, [&](const Row& o) { return o.id == r.id; });
                // The delete has already run and been finalized; null keeps it out of the binding
                // and stepping below, which insert and update share.
                stmt = nullptr;
            }
            if (stmt) {
                auto bind_text = [&](int i, const std::optional<std::string>& t) {
                    if (t) sqlite3_bind_text(stmt, i, t->c_str(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
                    else sqlite3_bind_null(stmt, i);
                };
                bind_text(1, r.surname);
                bind_text(2, r.place);
                if (r.n) sqlite3_bind_int64(stmt, 3, *r.n);
                else sqlite3_bind_null(stmt, 3);
                ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE) << what << " " << sqlite3_errmsg(plain);
                sqlite3_finalize(stmt);
                if (kind == 0) {
                    r.id = sqlite3_last_insert_rowid(plain);
                    model.rows.push_back(r);
                } else {
                    *model.find(r.id) = r;
                }
            }
        } else if (op == 5) {  // choose an index
            const int chosen = static_cast<int>(random() % std::size(kIndexes));
            // The place is not changed: the set must stay on the same record, and only later moves
            // follow the new order.
            rs.set_index(kIndexes[chosen].name);
            index_of[s] = chosen;
        } else if (op == 6 && ix.fields.size() > 0) {  // seek
            std::vector<Value> keys;
            // Uses the first one or more fields of the index, so seeks on part of a key are
            // covered as well as full ones.
            const std::size_t count = 1 + random() % ix.fields.size();
            for (std::size_t k = 0; k < count; ++k)
                keys.push_back(ix.fields[k].first == Field::N ? as_value(number()) : as_value(text()));
            static const char* ops[] = {"<", "<=", "=", ">=", ">"};
            const std::string o = ops[random() % 5];
            const std::vector<Row> order = model.sorted(ix);
            std::optional<Row> found;
            // The "less" seeks take the last record that fits, the others the first. With numbers
            // 0, 1, 1, 3 and the key 1, "<" finds the 0, "<=" the second 1, "=" and ">=" the first
            // 1, and ">" the 3.
            if (o == "<" || o == "<=") {
                for (auto it = order.rbegin(); it != order.rend() && !found; ++it) {
                    const int c = compare_to_keys(ix, *it, keys);
                    if (c < 0 || (o == "<=" && c == 0)) found = *it;
                }
            } else {
                for (auto it = order.begin(); it != order.end() && !found; ++it) {
                    const int c = compare_to_keys(ix, *it, keys);
                    if ((o == "=" && c == 0) || (o == ">=" && c >= 0) || (o == ">" && c > 0)) found = *it;
                }
            }
            rs.seek(o, keys);
            ASSERT_EQ(rs.no_match(), !found) << what << " seek " << o;
            if (found) {
                p = {Place::On, *found, false, false};
                ++seeks_found;
            } else {
                // A seek without a match is expected to leave the set past the end with only eof()
                // true, whether or not the table has records.
                p = {Place::After, {}, false, true};
            }
        } else if (op == 7 || op == 8) {  // move_next / move_previous
            const bool forward = op == 7;
            model.follow(p);
            // Only a move further out from an end is an error. Moving from a deleted record is
            // allowed, although reading or editing it is not.
            if ((forward && p.where == Place::After) || (!forward && p.where == Place::Before)) {
                ASSERT_EQ(error_of([&] { forward ? rs.move_next() : rs.move_previous(); }), 3021) << what;
            } else {
                forward ? rs.move_next() : rs.move_previous();
                step_to(p, ix, forward);
            }
        } else if (op == 9) {  // move_first / move_last
            const bool first = random() % 2;
            first ? rs.move_first() : rs.move_last();
            const std::vector<Row> order = model.sorted(ix);
            if (order.empty()) {
                // Both flags are true either way, but the side matters later: after move_first()
                // it is move_next() that gives 3021, after move_last() it is move_previous().
                p = {first ? Place::After : Place::Before, {}, true, true};
            } else {
                p = {Place::On, first ? order.front() : order.back(), false, false};
            }
        } else if (op == 10 && !model.rows.empty() && table_id != 0) {  // go to a bookmark
            const Row target = model.rows[random() % model.rows.size()];
            // The bookmark is put together from the model's id and the table details of the latest
            // add, so it may name a record written through the other set or by the plain client.
            rs.go_to(Bookmark{"People", target.id, table_id, table_file});
            p = {Place::On, target, false, false};
        } else if (op == 11) {  // a whole walk of the chosen index against the model
            std::vector<std::int64_t> got, want;
            // Comparing ids and not values also checks the order among records with equal keys.
            for (rs.move_first(); !rs.eof(); rs.move_next()) got.push_back(rs.bookmark().row);
            for (const Row& r : model.sorted(ix)) want.push_back(r.id);
            ASSERT_EQ(got, want) << what << " index '" << ix.name << "'";
            // The walk ends past the last record, so bof() is expected to be true only if there
            // were no records.
            land(p, std::nullopt, true);
        } else if (op == 12) {
            ASSERT_EQ(rs.record_count(), static_cast<long>(model.rows.size())) << what;
        }
        // A failed ASSERT inside a helper leaves only that helper, and a failed EXPECT in store()
        // leaves nothing, so the run is stopped here, before later steps pile up failures that
        // follow from the first.
        ASSERT_FALSE(HasFailure()) << what;
        model.follow(p);
        expect_place(s, p, what);
    }
    // The run reached what it is there to reach.
    EXPECT_GT(refused_adds, 20);
    EXPECT_GT(seeks_found, 100);
    EXPECT_GT(foreign_writes, 100);
    EXPECT_GT(model.rows.size(), 20u);
}

}  // namespace
}  // namespace velmorak::db
