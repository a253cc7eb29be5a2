/*
 * Checks how a zodiac is set up from its record, from the bare calculation to the choice a user
 * makes. set_zodiac turns a record into sign boundaries and a sidereal reference; select_zodiac
 * looks the record up by name, refuses one it cannot use, and fills the editor if one is passed.
 * apply_display_options is then run on top of that choice. ZodiacState carries the result from
 * call to call, so several tests first put a good zodiac in force and then check that a failed
 * choice leaves it alone. The last tests also cover the copying of records into the zodiac and
 * aspect editors.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/display_options.h"
#include "common/zodiac_records.h"
#include "common/zodiac_setup.h"

namespace velmorak {
namespace {

// Builds a star zodiac with equal signs whose minutes and seconds are zero, so the star's
// longitude is deg alone. The date and the sign starts are left unset; tests that need unequal
// signs change constellation afterwards.
ZodiacRecord star_zodiac(std::string name, std::string star, std::string deg) {
    ZodiacRecord r;
    r.Name = std::move(name);
    r.star = std::move(star);
    r.defined = "Star";
    r.constellation = "Equal";
    r.deg = std::move(deg);
    r.Min = "0";
    r.sec = "0";
    return r;
}

// Builds an epoch zodiac with equal signs. The name is fixed, so a test that stores the record
// under another key must set Name as well.
ZodiacRecord epoch_zodiac(std::string day, std::string month, std::string year, std::string gj,
                          std::string deg, std::string min, std::string sec) {
    ZodiacRecord r;
    r.Name = "Epoch zodiac";
    r.defined = "Epoch";
    r.constellation = "Equal";
    r.day = std::move(day);
    r.Month = std::move(month);
    r.year = std::move(year);
    r.gj = std::move(gj);
    r.deg = std::move(deg);
    r.Min = std::move(min);
    r.sec = std::move(sec);
    return r;
}

// Fills the state with values that the set-ups tested here do not produce, so a field that still
// holds its marker was not written. sign_mode and zodiac_in_force keep their defaults.
ZodiacState sentinel_state() {
    ZodiacState s;
    s.sign_boundaries.fill(-1.0f);
    s.sidereal_reference = "before";
    s.sidereal_reference_longitude = -7.0f;
    s.epoch_zodiac_offset = -9.0;
    return s;
}

// Sign k starts at 30 * (k - 1) degrees: sign 1 at 0, sign 3 at 60, sign 12 at 330. The state must
// have begun as sentinel_state(), because entry 0 is expected to hold its -1 still.
void expect_equal_signs(const ZodiacState& s) {
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(s.sign_boundaries[k], 30.0f * (k - 1)) << k;
    EXPECT_EQ(s.sign_boundaries[0], -1.0f) << "entry 0 is never written";
}

TEST(SetZodiac, TropicalAndDraconicGiveEqualSignsAndKeepTheSiderealValues) {
    for (const char* name : {"Tropical", "Draconic"}) {
        ZodiacState s = sentinel_state();
        // These two names need no record, so a null pointer is passed; the sidereal fields must
        // keep their markers.
        set_zodiac(name, true, nullptr, s);
        expect_equal_signs(s);
        EXPECT_TRUE(s.sign_mode);
        EXPECT_EQ(s.sidereal_reference, "before");
        EXPECT_EQ(s.sidereal_reference_longitude, -7.0f);
        EXPECT_EQ(s.epoch_zodiac_offset, -9.0);
    }
}

TEST(SetZodiac, UnequalSignsTakeTheRecordsStartsAsSinglePrecision) {
    ZodiacRecord r = star_zodiac("Constellations", "Spica", "180");
    r.constellation = "Unequal";
    for (int k = 1; k <= 12; ++k) {
        r.z_degs[k] = std::to_string(30 * (k - 1));
        r.z_mins[k] = "0";
    }
    // Three starts are moved off the equal grid: 33 + 30 / 60 = 33.5 is exact in a float, 10 + 20
    // / 60 is not, and 370 lies beyond a full circle.
    r.z_degs[2] = "33";
    r.z_mins[2] = "30";
    r.z_degs[3] = "10";
    r.z_mins[3] = "20";
    r.z_degs[12] = "370";  // taken as it stands, no reduction
    ZodiacState s = sentinel_state();
    set_zodiac(r.Name, false, &r, s);
    EXPECT_EQ(s.sign_boundaries[2], 33.5f);
    // Widening to double exposes the rounding: a boundary kept in double precision would read
    // 10.3333333333, while the float nearest to it reads 10.333333015441895.
    EXPECT_EQ(static_cast<double>(s.sign_boundaries[3]), 10.333333015441895);
    EXPECT_EQ(s.sign_boundaries[12], 370.0f);
    EXPECT_FALSE(s.sign_mode);
    // With sign_mode True the same record gets equal signs: the constellation field
    // decides, not the starts it holds.
    set_zodiac(r.Name, true, &r, s);
    // The check of entry 0 still holds on this reused state, since neither call wrote that entry.
    expect_equal_signs(s);
}

TEST(SetZodiac, StarZodiacSetsTheReferenceStarAndItsLongitude) {
    ZodiacRecord r = star_zodiac("Spica 180", "Spica", "180");
    ZodiacState s = sentinel_state();
    set_zodiac(r.Name, true, &r, s);
    EXPECT_EQ(s.sidereal_reference, "Spica");
    EXPECT_EQ(s.sidereal_reference_longitude, 180.0f);
    // A star zodiac leaves the epoch offset as it was, just as an epoch zodiac leaves the star's
    // longitude. After a switch the other kind's value can be stale, and sidereal_reference tells
    // which kind is set.
    EXPECT_EQ(s.epoch_zodiac_offset, -9.0);
    r.deg = "29";
    r.Min = "50";
    r.sec = "30";
    set_zodiac(r.Name, true, &r, s);
    // The sum is 29 + 0.833333 + 0.008333 = 29.841667 degrees, worked out in double and narrowed
    // once at the end. Narrowing each part first could round differently and break the exact
    // comparison.
    EXPECT_EQ(s.sidereal_reference_longitude, static_cast<float>(29 + 50 / 60.0 + 30 / 3600.0));
    // Only "Star" exactly is a star zodiac; anything else is an epoch zodiac.
    r.defined = "star";
    set_zodiac(r.Name, true, &r, s);
    EXPECT_EQ(s.sidereal_reference, "Epoch");
}

TEST(SetZodiac, EpochZodiacCarriesTheVernalPointToJ2000) {
    struct Case {
        ZodiacRecord record;
        double offset;
    };
    // The offset is the record's position plus the precession from J2000 to the epoch date,
    // brought into 0 to 360. For 1 January 1950 that is 0 - 0.697923 + 360 = 359.302077. The same
    // date in the Julian calendar falls 13 days later, which adds about 0.0005. For 2100 it is
    // 10.504167 + 1.396290 = 11.900457.
    const Case cases[] = {
        {epoch_zodiac("1", "1", "1950", "G", "0", "0", "0"), 359.302076533375},
        {epoch_zodiac("1", "1", "1950", "J", "0", "0", "0"), 359.3025732892242},
        {epoch_zodiac("1", "1", "2000", "G", "0", "0", "0"), 359.9999808897865},
        {epoch_zodiac("1", "1", "2100", "G", "10", "30", "15"), 11.90045698151146},
        // Any calendar text other than "G" is Julian.
        {epoch_zodiac("1", "1", "1950", "x", "0", "0", "0"), 359.3025732892242},
        // Fields are read as the number they begin with, rounded.
        {epoch_zodiac(" 1", "1.4", "1950abc", "G", "0", "0", "0"), 359.302076533375},
    };
    for (const Case& c : cases) {
        ZodiacState s = sentinel_state();
        set_zodiac(c.record.Name, true, &c.record, s);
        EXPECT_EQ(s.sidereal_reference, "Epoch");
        EXPECT_NEAR(s.epoch_zodiac_offset, c.offset, 1e-9) << c.record.year << c.record.gj;
        EXPECT_GE(s.epoch_zodiac_offset, 0.0);
        EXPECT_LT(s.epoch_zodiac_offset, 360.0);
        EXPECT_EQ(s.sidereal_reference_longitude, -7.0f);
    }
    // The argument is in centuries from J2000. -0.5 is the start of 1950 and 0.99998631 the start
    // of 2100, half a day short of a full century because J2000 falls at noon, so these two values
    // stand behind the offsets above.
    EXPECT_DOUBLE_EQ(precession_in_longitude_deg(-0.5), -0.697923466625);
    EXPECT_DOUBLE_EQ(precession_in_longitude_deg(0.9999863107460644), 1.3962903148447943);
}

// A zodiac table in memory.
struct ZodiacTable {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // std::string first.
    std::map<std::string, ZodiacRecord, std::less<>> records;
    // The returned function keeps a pointer to this table, so the table must outlive it; records
    // added later are found too. It hands out a copy of the record, or nullopt for an unknown
    // name.
    ZodiacLookup lookup() const {
        return [this](std::string_view name) -> std::optional<ZodiacRecord> {
            auto it = records.find(name);
            if (it == records.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST(SelectZodiac, SetsUpEachKindAndLoadsTheEditorForUserZodiacs) {
    ZodiacTable table;
    ZodiacRecord unequal = star_zodiac("Constellations", "Aldebaran", "15");
    unequal.constellation = "Unequal";
    for (int k = 1; k <= 12; ++k) {
        // Sign 3 starts at 25 * 3 degrees 15 minutes = 75.25, which cannot be mistaken for the 60
        // of equal signs.
        unequal.z_degs[k] = std::to_string(25 * k);
        unequal.z_mins[k] = "15";
    }
    table.records[unequal.Name] = unequal;
    ZodiacRecord lower = star_zodiac("Lower", "Regulus", "120");
    // Only "Equal" with a capital counts as equal signs. This record is therefore set up as
    // unequal, and since its starts hold no text, sign 3 is expected at 0.
    lower.constellation = "equal";
    table.records[lower.Name] = lower;
    ZodiacRecord svp = epoch_zodiac("1", "1", "1950", "G", "0", "0", "0");
    svp.Name = "Sidereal SVP";
    for (int k = 1; k <= 12; ++k) svp.z_degs[k] = "7";  // ignored: equal signs
    table.records[svp.Name] = svp;

    struct Case {
        const char* name;
        bool sign_mode;
        float sign_3;
        const char* reference;
        bool editor_touched;
    };
    const Case cases[] = {
        {"Tropical", true, 60.0f, "before", false},
        {"Draconic", true, 60.0f, "before", false},
        {"Sidereal SVP", true, 60.0f, "Epoch", true},
        {"Constellations", false, 75.25f, "Aldebaran", true},
        {"Lower", false, 0.0f, "Regulus", true},
    };
    for (const Case& c : cases) {
        RecordingMessages messages;
        ZodiacState state = sentinel_state();
        ZodiacEditor editor;
        // This marker shows whether the editor was loaded: it must survive for Tropical and
        // Draconic, which have no record in the table, and be replaced for the zodiacs stored
        // there.
        editor.z_name = "untouched";
        std::string current = c.name;
        EXPECT_EQ(select_zodiac(current, table.lookup(), &editor, state, messages),
                  ZodiacSelection::set)
            << c.name;
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(current, c.name);
        EXPECT_EQ(state.sign_mode, c.sign_mode) << c.name;
        EXPECT_EQ(state.sign_boundaries[3], c.sign_3) << c.name;
        EXPECT_EQ(state.sidereal_reference, c.reference) << c.name;
        EXPECT_EQ(state.zodiac_in_force, c.name);
        EXPECT_EQ(editor.z_name, c.editor_touched ? c.name : "untouched") << c.name;
        EXPECT_FALSE(editor.zodiac_changed);
    }
    // The Sidereal SVP epoch zodiac: equal signs, offset at J2000.
    ZodiacState state;
    std::string current = "Sidereal SVP";
    RecordingMessages messages;
    // A null editor is allowed: the zodiac is set up all the same and no editor is filled.
    select_zodiac(current, table.lookup(), nullptr, state, messages);
    EXPECT_NEAR(state.epoch_zodiac_offset, 359.302076533375, 1e-9);
    EXPECT_EQ(state.sign_boundaries[12], 330.0f);
}

TEST(SelectZodiac, MissingZodiacIsReportedAndChangesNothing) {
    ZodiacTable table;
    ZodiacState state = sentinel_state();
    state.zodiac_in_force = "Tropical";
    std::string current = "Gone";
    RecordingMessages messages;
    // A missing record is a different result from a refused one: the user gets one message, and
    // the boundaries and the reference keep their markers.
    EXPECT_EQ(select_zodiac(current, table.lookup(), nullptr, state, messages),
              ZodiacSelection::missing);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, "VELMORAK");
    EXPECT_EQ(messages.last().text, "Zodiac: Gone does not exist");
    EXPECT_EQ(messages.last().buttons, MessageButtons::Ok);
    EXPECT_EQ(state.sign_boundaries[2], -1.0f);
    EXPECT_EQ(state.sidereal_reference, "before");
    RecordingMessages quiet;
    // The final argument turns the message off; with false the missing zodiac is passed over in
    // silence.
    select_zodiac(current, table.lookup(), nullptr, state, quiet, false);
    EXPECT_TRUE(quiet.empty());
}

TEST(SelectZodiac, UnknownReferenceStarIsRefusedAndTheZodiacBeforeIsKept) {
    ZodiacTable table;
    table.records["Spica 180"] = star_zodiac("Spica 180", "Spica", "180");
    ZodiacRecord vega = star_zodiac("Vega zodiac", "Vega", "10");
    // Unequal signs make a half-done set-up visible: if the star were checked after the boundaries
    // were written, sign_mode and the boundaries would no longer match the zodiac before.
    vega.constellation = "Unequal";
    table.records[vega.Name] = vega;
    // Star names are matched with their case, so "spica" is as unknown as Vega.
    table.records["Lower-case star"] = star_zodiac("Lower-case star", "spica", "180");

    RecordingMessages messages;
    ZodiacState state;
    ZodiacEditor editor;
    std::string current = "Spica 180";
    select_zodiac(current, table.lookup(), &editor, state, messages);
    // This copy is taken while "Spica 180" is in force, and each refusal below is measured against
    // it.
    const ZodiacState before = state;

    for (const char* bad : {"Vega zodiac", "Lower-case star"}) {
        current = bad;
        EXPECT_EQ(select_zodiac(current, table.lookup(), &editor, state, messages),
                  ZodiacSelection::refused);
        // The caller's name is put back to the zodiac in force, so what is shown as selected and
        // what is set up stay the same.
        EXPECT_EQ(current, "Spica 180");
        EXPECT_EQ(state.sidereal_reference, "Spica");
        EXPECT_EQ(state.sidereal_reference_longitude, before.sidereal_reference_longitude);
        EXPECT_EQ(state.sign_boundaries, before.sign_boundaries);
        EXPECT_TRUE(state.sign_mode);
        EXPECT_EQ(editor.z_name, "Spica 180");
        EXPECT_EQ(messages.last().title, "VELMORAK");
        // The message must name both the zodiac that was refused and the one that stays.
        EXPECT_NE(messages.last().text.find(bad), std::string::npos);
        EXPECT_NE(messages.last().text.find("Spica 180 stays in use"), std::string::npos);
    }

    // With no zodiac set up before (start-up), the tropical zodiac takes over.
    ZodiacState fresh = sentinel_state();
    current = "Vega zodiac";
    EXPECT_EQ(select_zodiac(current, table.lookup(), nullptr, fresh, messages),
              ZodiacSelection::refused);
    EXPECT_EQ(current, "Tropical");
    EXPECT_EQ(fresh.zodiac_in_force, "Tropical");
    // fresh started from sentinel_state(), which the check of entry 0 relies on. The boundaries
    // must really be written here, not just the name changed to "Tropical".
    expect_equal_signs(fresh);
}

// A zodiac another program stored with a text in a field set-up reads that the zodiac
// editor would not take there (letters, which set-up's reading of the leading number takes
// for 0; a fraction; a number beyond the box's range, or one no Double holds; an epoch date
// beyond 16 bits) is refused as an unknown star is, naming the field; the zodiac in force
// stays. A star zodiac's date and an equal zodiac's sign starts are not read, and may hold
// anything; a field without a text reads as 0.
TEST(SelectZodiac, AStoredTextTheEditorWouldNotTakeIsRefusedAndTheZodiacBeforeIsKept) {
    ZodiacTable table;
    table.records["Spica 180"] = star_zodiac("Spica 180", "Spica", "180");
    RecordingMessages messages;
    ZodiacState state;
    std::string current = "Spica 180";
    // A good zodiac has to be in force first, or the refusals below would fall back to Tropical
    // instead of "Spica 180".
    select_zodiac(current, table.lookup(), nullptr, state, messages);
    const ZodiacState before = state;

    struct Case {
        const char* what;
        ZodiacRecord record;
        const char* field;
    };
    ZodiacRecord unequal = star_zodiac("Unequal", "Spica", "180");
    unequal.constellation = "Unequal";
    for (std::size_t k = 1; k <= 12; ++k) unequal.z_degs[k] = std::to_string(30 * (k - 1));
    // The one bad text sits in the minutes of sign 7, so the check has to go through the starts of
    // an unequal zodiac, minutes included. The other minutes are left empty and read as 0.
    unequal.z_mins[7] = "1e400";
    // The expected text is the field's label followed by the stored text in quotes, and a very
    // long text is cut and closed with an ellipsis. The numbers fail for different reasons: 99999
    // and 40000 do not fit a signed 16-bit integer, 1e999 does not fit a double, and 60 seconds is
    // one past the last allowed value.
    const Case cases[] = {
        {"epoch year beyond 16 bits", epoch_zodiac("1", "1", "99999", "G", "0", "0", "0"), "YEAR \"99999\""},
        {"epoch year far below", epoch_zodiac("1", "1", "-99999", "G", "0", "0", "0"), "YEAR \"-99999\""},
        {"epoch day no Double holds", epoch_zodiac("1e999", "1", "1950", "G", "0", "0", "0"), "DAY \"1e999\""},
        {"epoch month beyond 16 bits", epoch_zodiac("1", "40000", "1950", "G", "0", "0", "0"), "MONTH \"40000\""},
        {"position no Double holds", star_zodiac("Far", "Spica", "1e999"), "DEGREES \"1e999\""},
        {"a sign start no Double holds", unequal, "SIGN START MINUTES \"1e400\""},
        {"letters in the position", star_zodiac("Vega", "Spica", "Vega"), "DEGREES \"Vega\""},
        {"a number before letters", star_zodiac("Odd", "Spica", "12abc"), "DEGREES \"12abc\""},
        {"a fraction of a minute", epoch_zodiac("1", "1", "1950", "G", "0", "7.5", "0"), "MINUTES \"7.5\""},
        {"seconds beyond the box's", epoch_zodiac("1", "1", "1950", "G", "0", "0", "60"), "SECONDS \"60\""},
        {"a negative position", star_zodiac("Odd", "Spica", "-40000"), "DEGREES \"-40000\""},
        {"a BLOB's bytes", star_zodiac("Odd", "Spica", "\x01\xff"), "DEGREES \"\x01\xff\""},
        {"blanks among digits", epoch_zodiac("1", " 7", "1950", "G", "0", "0", "0"), "MONTH \" 7\""},
        {"letters in the epoch day", epoch_zodiac("first", "1", "1950", "G", "0", "0", "0"), "DAY \"first\""},
        {"a long text", star_zodiac("Odd", "Spica", std::string(300, 'y')),
         "DEGREES \"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy…\""},
    };
    // The field check is tried alone and then through select_zodiac, which must refuse the record
    // and quote the same field. set_zodiac called directly is more lenient and reads "1950abc" as
    // 1950, so the refusal has to come before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unreadable_zodiac_field(c.record), c.field);
        table.records["Odd"] = c.record;
        // The records carry different names, so Name is set to the key they are looked up by.
        table.records["Odd"].Name = "Odd";
        current = "Odd";
        // Messages pile up in the recorder, so it is emptied before each choice; otherwise the
        // count of one would hold for the first case only.
        messages.clear();
        EXPECT_EQ(select_zodiac(current, table.lookup(), nullptr, state, messages), ZodiacSelection::refused);
        EXPECT_EQ(current, "Spica 180");
        EXPECT_EQ(state.sign_boundaries, before.sign_boundaries);
        EXPECT_EQ(state.sidereal_reference_longitude, before.sidereal_reference_longitude);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_NE(messages.last().text.find(c.field), std::string::npos) << messages.last().text;
        EXPECT_NE(messages.last().text.find("Spica 180 stays in use"), std::string::npos);
    }
    // These fields would be refused in an epoch zodiac or one with unequal signs, but a star
    // zodiac with equal signs does not read them.
    ZodiacRecord star = star_zodiac("Star with any date", "Spica", "180");
    star.year = "99999";
    star.day = "Vega";
    star.z_degs[3] = "Vega";
    EXPECT_EQ(unreadable_zodiac_field(star), std::nullopt);
    EXPECT_EQ(unreadable_zodiac_field(epoch_zodiac("1", "1", "1950", "G", "0", "0", "0")), std::nullopt);
    // No text, or blanks, reads as 0: the zodiac is set up with it.
    table.records["Blank"] = star_zodiac("Blank", "Spica", "180");
    table.records["Blank"].Min = "";
    // Blanks alone pass as an empty field, whereas the " 7" above, a blank in front of a digit, is
    // refused.
    table.records["Blank"].sec = "   ";
    EXPECT_EQ(unreadable_zodiac_field(table.records["Blank"]), std::nullopt);
    current = "Blank";
    messages.clear();
    EXPECT_EQ(select_zodiac(current, table.lookup(), nullptr, state, messages), ZodiacSelection::set);
    EXPECT_EQ(state.sidereal_reference_longitude, 180.0f);
    EXPECT_TRUE(messages.empty());
}

TEST(ZodiacEditor, CopyRunsTheChangeMarkAndClearsItLast) {
    ZodiacEditor editor;
    ZodiacRecord r = star_zodiac("Odd", "Vega", "1");
    r.defined = "Sometimes";  // not among the box's items, shown as stored
    r.z_degs[12] = "330";
    // Loading copies the texts without judging them: Vega, which select_zodiac refuses as a
    // reference star, is shown as stored. Filling the boxes raises the change mark, so it has to
    // be cleared after the last copy, or a freshly loaded zodiac would look edited.
    load_zodiac_record(r, editor);
    EXPECT_FALSE(editor.zodiac_changed);
    EXPECT_EQ(editor.z_star, "Vega");
    EXPECT_EQ(editor.z_defined, "Sometimes");
    EXPECT_EQ(editor.z_degs[12], "330");
    // set takes a pointer to the box and raises the change mark along with the new text, as a
    // user's edit would.
    editor.set(&ZodiacEditor::z_min, "5");
    EXPECT_TRUE(editor.zodiac_changed);
}

TEST(AspectEditor, ShowAspectRecordCopiesAndLeavesTheChangeMark) {
    AspectRecord r;
    r.Name = "Standard";
    r.angle_degs = "120";
    r.angle_mins = "0";
    r.digraph = "TR";
    r.aspectogram = 1;
    r.sun_degs = "8";
    r.stars_mins = "30";
    AspectEditor editor;
    // Unlike load_zodiac_record, this copy leaves the change mark raised, so the caller has to
    // clear it once the record is shown.
    show_aspect_record(r, editor);
    EXPECT_EQ(editor.aspectogram, 1);
    EXPECT_EQ(editor.asp_digraph, "TR");
    EXPECT_EQ(editor.stars_mins, "30");
    EXPECT_TRUE(editor.aspect_set_changed);  // the list's click clears it afterwards
    r.aspectogram = 0;
    // The mark is lowered by hand so that the next check proves the copy itself raises it, rather
    // than finding it still up from before.
    editor.aspect_set_changed = false;
    show_aspect_record(r, editor);
    EXPECT_EQ(editor.aspectogram, 0);
    EXPECT_TRUE(editor.aspect_set_changed);
}

TEST(AspectEditor, ListItemGivesTheAngleKey) {
    struct Case {
        const char* item;
        int degrees, minutes;
    };
    // The text before the colon gives the degrees and the text after it the minutes. Blanks are
    // skipped, a missing colon gives 0 minutes, and 30.5 gives 30. Numbers beyond 16 bits, such as
    // 99999 and -40000, come through unchanged.
    const Case cases[] = {{"51:26", 51, 26}, {"102:51", 102, 51}, {"0:0", 0, 0},
                          {" 90: 5", 90, 5}, {"120", 120, 0},     {"60:30.5", 60, 30},
                          {" 99999: 0", 99999, 0}, {"0: -40000", 0, -40000}};
    for (const Case& c : cases) {
        const auto [degrees, minutes] = aspect_list_item_angle(c.item);
        EXPECT_EQ(degrees, c.degrees) << c.item;
        EXPECT_EQ(minutes, c.minutes) << c.item;
    }
}

TEST(ApplyDisplayOptions, WritesTheListsAndSetsUpTheZodiac) {
    ZodiacTable table;
    table.records["Vega zodiac"] = star_zodiac("Vega zodiac", "Vega", "10");
    table.records["Fagan"] = star_zodiac("Fagan", "Aldebaran", "15");
    DisplayOptionSources sources;
    sources.house_system = "Placidus";
    sources.current_aspect_set = "Ephemeris set";
    sources.display_colour_set = "Screen";
    sources.print_colour_set = "None";
    sources.aspect_set_ephemeris = "Ephemeris set";
    sources.zodiac_ephemeris = "Fagan";
    sources.listings_aspect_set = "Listing set";
    sources.listings_zodiac = "Draconic";
    MenuInputs inputs;
    MenuState menus;
    // The same state is passed to all three calls below, so the refused and the missing zodiac are
    // tried while Fagan from the first call is in force.
    ZodiacState zodiac;
    RecordingMessages messages;

    std::string current = "Fagan";
    DisplayOptionLists lists = apply_display_options(current, sources, inputs, menus,
                                                     table.lookup(), nullptr, zodiac, messages);
    EXPECT_EQ(lists.selected_house_system, "Placidus");
    EXPECT_EQ(lists.selected_zodiac, "Fagan");
    EXPECT_EQ(lists.selected_aspect_charts, "Ephemeris set");
    EXPECT_EQ(lists.selected_display_colour_set, "Screen");
    EXPECT_EQ(lists.selected_print_colour_set, "None");
    EXPECT_EQ(lists.ephemeris_zodiac, "Fagan");
    EXPECT_EQ(lists.listings_aspect_set, "Listing set");
    EXPECT_EQ(lists.listings_zodiac, "Draconic");
    EXPECT_EQ(zodiac.sidereal_reference, "Aldebaran");
    EXPECT_TRUE(menus.sid_trop_star_chart.visible);
    EXPECT_TRUE(messages.empty());

    current = "Vega zodiac";
    lists = apply_display_options(current, sources, inputs, menus, table.lookup(), nullptr,
                                  zodiac, messages);
    // Vega is not accepted as a reference star, so the name falls back to Fagan, and the list has
    // to show this corrected name rather than the one asked for.
    EXPECT_EQ(current, "Fagan");
    EXPECT_EQ(lists.selected_zodiac, "Fagan");
    EXPECT_EQ(zodiac.sidereal_reference, "Aldebaran");
    // The first call showed nothing, so this one message belongs to the refusal.
    EXPECT_EQ(messages.shown().size(), 1u);

    current = "Nowhere";
    lists = apply_display_options(current, sources, inputs, menus, table.lookup(), nullptr,
                                  zodiac, messages);
    EXPECT_EQ(messages.last().text, "Zodiac: Nowhere does not exist");
    // A missing zodiac, unlike a refused one, keeps its name in the list while Fagan stays in
    // force, so the selected name and zodiac_in_force differ after this call.
    EXPECT_EQ(lists.selected_zodiac, "Nowhere");
    EXPECT_EQ(zodiac.zodiac_in_force, "Fagan");
}

}  // namespace
}  // namespace velmorak
