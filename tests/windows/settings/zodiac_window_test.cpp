/*
 * Checks the model behind the sidereal zodiac editor without showing a window, by typing into its
 * boxes, giving its commands and reading back its public state. The first test calls the function
 * that works out the controls from an editor's contents. The others share a fixture whose model
 * works on a test program, with its messages, error lists and exits recorded. Answers to questions
 * are queued before the command that asks them. What was really stored is judged by a row count,
 * or by a second model on a restarted program, because the first model's boxes also hold unsaved
 * text.
 */
#include "windows/settings/zodiac_window_model.h"

#include "data/zodiac_table.h"
#include "windows/settings/settings_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using test::message_texts;

TEST(ZodiacControlStates, ShowTheDefinitionsBoxesAndProtectTheZodiacsInUse) {
    struct Case {
        const char* name;
        const char* defined;
        const char* constellation;
        ZodiacControls expected;
    };
    // The flags are given by position, so they depend on the order in which ZodiacControls
    // declares its members. Reordering those members would change what these rows expect without a
    // compile error.
    ZodiacControls star{true, true, false, true, false, true, false, true, true};
    ZodiacControls epoch_unequal{true, true, true, false, true, false, true, true, true};
    ZodiacControls none{};
    // Being in use takes away just two things, changing the name and DELETE. Every other control
    // stays as for an unprotected star zodiac.
    ZodiacControls protected_star = star;
    protected_star.name_enabled = protected_star.delete_visible = false;
    ZodiacControls unequal_undefined{};  // a kind but no definition: nothing but the three boxes
    // The definition and constellation words are matched with their case: "star" or "equal" gives
    // the same empty set of controls as no definition at all.
    const Case cases[] = {
        {"Mine", "Star", "Equal", star},
        {"Mine", "Epoch", "Unequal", epoch_unequal},
        {"Mine", "star", "Equal", none},
        {"Mine", "Star", "equal", none},
        {"Mine", "", "Unequal", unequal_undefined},
        {"Sidereal SVP", "Star", "Equal", protected_star},
        {"In charts", "Star", "Equal", protected_star},
        {"sidereal svp", "Star", "Equal", star},  // only the exact name is protected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.defined + "/" + c.constellation);
        ZodiacEditor e;
        e.z_name = c.name;
        e.z_defined = c.defined;
        e.z_constellation = c.constellation;
        // The second argument lists the names in use. Both are protected here because they are in
        // that list, and "Mine" is not.
        EXPECT_EQ(zodiac_control_states(e, {"Sidereal SVP", "In charts"}), c.expected);
    }
}

// Gives each test a model already opened and activated. The base fixture supplies the program, the
// recorded messages and error lists, and the restart.
class ZodiacWindow : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one must stop by
        // itself before it uses program(). The test body is not run after a skip, so the null
        // model is never touched.
        if (IsSkipped()) return;
        // The first hook collects the error list of a save with invalid boxes. The second stands
        // for leaving the window and just counts.
        model = std::make_unique<ZodiacWindowModel>(
            program(), ZodiacWindowHooks{record_errors(), [this] { ++left; }});
        model->open();
        model->activate();
    }

    // Types a complete epoch zodiac with unequal signs into a new zodiac.
    void type_epoch_zodiac(const char* name) {
        // Starting a new zodiac asks about unsaved edits first, so a test that has some must queue
        // an answer before calling this helper.
        model->new_zodiac();
        model->type(ZodiacBox::z_defined, "Epoch");
        model->type(ZodiacBox::z_constellation, "Unequal");
        model->type(ZodiacBox::z_name, name);
        model->type(ZodiacBox::z_day, "1");
        model->type(ZodiacBox::z_month, "3");
        model->type(ZodiacBox::z_year, "-35");
        model->type(ZodiacBox::z_gj, "J");
        model->type(ZodiacBox::z_deg, "2");
        // Signs 2 to 12 start at 28 degrees times their number, from 56 up to 336, which stays
        // below 360. Sign 1 is not typed and keeps the "0" of a new zodiac. The flag false picks
        // the degrees box and true the minutes box, so sign 7 starts at 196:45.
        for (int sign = 2; sign <= 12; ++sign) model->type(zodiac_sign_box(sign, false), std::to_string(28 * sign));
        model->type(zodiac_sign_box(7, true), "45");
    }

    std::unique_ptr<ZodiacWindowModel> model;
    // How many times the model has asked to leave the window.
    int left = 0;
};

TEST_F(ZodiacWindow, ANewUnequalEpochZodiacIsStoredAndShownAfterARestart) {
    model->fill_list();
    EXPECT_EQ(model->zodiac_list, std::vector<std::string>{"Sidereal SVP"});

    model->new_zodiac();
    EXPECT_TRUE(model->zodiac_frame);
    // Filling in the defaults does not count as an edit, so leaving an untouched new zodiac raises
    // no question.
    EXPECT_FALSE(model->boxes.zodiac_changed);
    EXPECT_EQ(model->focus, "z_defined");
    EXPECT_EQ(model->boxes.z_gj, "G");
    EXPECT_EQ(model->boxes.z_sec, "0");
    EXPECT_EQ(model->boxes.z_degs[12], "0");
    EXPECT_FALSE(model->controls.save) << "no definition chosen yet";

    // The spaces around the name are deliberate: the save trims them, and the box shows the
    // trimmed name afterwards.
    type_epoch_zodiac("  Babylonian ");
    EXPECT_TRUE(model->controls.save);
    EXPECT_TRUE(model->controls.epoch);
    EXPECT_TRUE(model->controls.unequal_frame);
    EXPECT_FALSE(model->controls.star);
    model->save();
    EXPECT_TRUE(error_lists.empty());
    EXPECT_TRUE(model->zodiac_save_ok);
    EXPECT_FALSE(model->boxes.zodiac_changed);
    ASSERT_TRUE(model->zodiac_bookmark);
    EXPECT_EQ(model->boxes.z_name, "Babylonian");
    // The star box was never typed into, and after the save it holds one space, not an empty
    // string.
    EXPECT_EQ(model->boxes.z_star, " ");

    // The restarted program must outlive the model that uses it, so it is declared first and
    // destroyed last.
    auto restarted = restart();
    ZodiacWindowModel again(restarted->program, {});
    again.fill_list();
    // The list is in name order, not in order of storing: Babylonian was added last and comes
    // first.
    EXPECT_EQ(again.zodiac_list, (std::vector<std::string>{"Babylonian", "Sidereal SVP"}));
    again.choose("Babylonian");
    EXPECT_TRUE(again.zodiac_frame);
    EXPECT_FALSE(again.boxes.zodiac_changed);
    const ZodiacEditor& b = again.boxes;
    EXPECT_EQ(b.z_defined + "/" + b.z_constellation + "/" + b.z_day + "/" + b.z_month + "/" + b.z_year + "/" + b.z_gj,
              "Epoch/Unequal/1/3/-35/J");
    // Sign 7 was typed as 28 * 7 = 196 degrees and 45 minutes. Sign 1 checks that an untouched
    // sign is stored as zero.
    EXPECT_EQ(b.z_degs[7] + ":" + b.z_mins[7], "196:45");
    EXPECT_EQ(b.z_degs[1] + ":" + b.z_mins[1], "0:0");
    EXPECT_TRUE(again.controls.unequal_frame);
}

TEST_F(ZodiacWindow, ADuplicateNameChangesNoTableAndKeepsTheEdits) {
    const long before = count("zodiac");
    type_epoch_zodiac("sidereal svp");  // names differing only in case are one name
    model->save();
    ASSERT_EQ(messages().shown().size(), 1u);
    EXPECT_EQ(messages().last().title, "VELMORAK");
    EXPECT_EQ(messages().last().text,
              "DUPLICATE ZODIAC NAME\n\nThis Zodiac will not be saved\nTo save it you must first change its name");
    EXPECT_EQ(count("zodiac"), before);
    EXPECT_FALSE(model->zodiac_save_ok);
    // The refused zodiac stays marked as changed, so the user can correct the name and save again
    // without retyping the rest.
    EXPECT_TRUE(model->boxes.zodiac_changed);
    EXPECT_FALSE(model->zodiac_bookmark);
    EXPECT_EQ(model->boxes.z_name, "sidereal svp");

    // A stored zodiac renamed onto another's name is refused the same way.
    model->type(ZodiacBox::z_name, "Own");
    // The same boxes under a free name are now stored for the first time. The next save therefore
    // changes an existing row, where the check must compare with the other rows.
    model->save();
    ASSERT_TRUE(model->zodiac_save_ok);
    model->type(ZodiacBox::z_name, "SIDEREAL SVP");
    model->save();
    EXPECT_FALSE(model->zodiac_save_ok);
    auto restarted = restart();
    ZodiacWindowModel again(restarted->program, {});
    again.fill_list();
    EXPECT_EQ(again.zodiac_list, (std::vector<std::string>{"Own", "Sidereal SVP"}));
}

TEST_F(ZodiacWindow, YesWithAFailedSaveStopsNewAndAChoice) {
    type_epoch_zodiac("Half done");
    // An empty degrees box makes the save fail, which turns a Yes to the save question into a
    // reason to stop the command.
    model->type(ZodiacBox::z_deg, "");
    messages().answer_next(MessageAnswer::Yes);
    model->new_zodiac();
    ASSERT_EQ(error_lists.size(), 1u);
    EXPECT_EQ(error_lists[0],
              std::vector<std::string>{"DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 359"});
    EXPECT_EQ(model->boxes.z_name, "Half done") << "NEW stopped: nothing cleared";
    EXPECT_TRUE(model->boxes.zodiac_changed);

    messages().answer_next(MessageAnswer::Yes);
    model->choose("Sidereal SVP");
    // Each failed save reports its own list of errors, so a second list shows that the choice
    // tried to save again.
    EXPECT_EQ(error_lists.size(), 2u);
    EXPECT_EQ(model->boxes.z_name, "Half done") << "the choice is not loaded";

    // Filling the list asks too; a failed save leaves the zodiac marked, so the next
    // choice asks again instead of dropping it.
    messages().answer_next(MessageAnswer::Yes);
    model->fill_list();
    EXPECT_TRUE(model->boxes.zodiac_changed);

    messages().clear();
    // No drops the edits, and only then is the chosen zodiac loaded. The count below confirms that
    // "Half done" never reached the table.
    messages().answer_next(MessageAnswer::No);
    model->choose("Sidereal SVP");
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{"Zodiac has changed. Do you want to save it ?"});
    EXPECT_EQ(messages().last().title, "ZODIAC HAS CHANGED!");
    EXPECT_EQ(model->boxes.z_name, "Sidereal SVP");
    EXPECT_EQ(model->boxes.z_star, "Aldebaran");
    EXPECT_FALSE(model->boxes.zodiac_changed);
    EXPECT_EQ(count("zodiac"), 1);
}

// The zodiacs chosen for charts, ephemeris pages and listings keep their name and offer
// no DELETE while chosen; the star-only listing's zodiac is not protected.
TEST_F(ZodiacWindow, TheZodiacsInUseKeepTheirNameAndOfferNoDelete) {
    type_epoch_zodiac("Charts");
    model->save();
    ASSERT_TRUE(model->zodiac_save_ok);
    // Each row names an option that can hold a zodiac, whether it is kept in the program options
    // or the chart options, and whether it protects the zodiac it names.
    const struct {
        const char* field;
        bool preferences;
        bool in_use;
    } uses[] = {{"zodiac", false, true},
                {"zodiac_ephemeris", false, true},
                {"listings_zodiac", true, true},
                {"option_list_only_stars_zodiac", false, false}};
    for (const auto& u : uses) {
        SCOPED_TRACE(u.field);
        auto store = [&](const char* name) {
            if (u.preferences) {
                program().program_options.store(u.field, name);
            } else {
                program().chart_options.store(u.field, name);
            }
        };
        store("Charts");
        // The controls are worked out when a zodiac is shown, so it has to be chosen again after
        // the option changes.
        model->choose("Charts");
        EXPECT_EQ(model->controls.name_enabled, !u.in_use);
        EXPECT_EQ(model->controls.delete_visible, !u.in_use);
        // Chosen elsewhere, the next showing offers DELETE again.
        store("Tropical");
        // Moving the option to another name also clears it for the next row, so each row tests its
        // own option alone.
        model->choose("Charts");
        EXPECT_TRUE(model->controls.name_enabled);
        EXPECT_TRUE(model->controls.delete_visible);
    }
    // All four options now hold "Tropical", so the standard zodiac's protection does not come from
    // them.
    model->choose("Sidereal SVP");
    EXPECT_FALSE(model->controls.name_enabled);
    EXPECT_FALSE(model->controls.delete_visible);
}

TEST_F(ZodiacWindow, DeleteRefusesTheStandardZodiacAndForgetsTheDeletedOne) {
    model->choose("Sidereal SVP");
    model->delete_zodiac();
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{"You can't delete the standard sidereal zodiac"});
    EXPECT_EQ(messages().last().title, "Sidereal SVP cannot be deleted");
    EXPECT_EQ(count("zodiac"), 1);

    // Never stored: asked, nothing deleted, the details hidden.
    messages().clear();
    type_epoch_zodiac("Draft");
    // The question comes even for a zodiac with no row. No answer is queued here or at the last
    // deletion below, and both go ahead, so an unqueued question counts as consent.
    model->delete_zodiac();
    EXPECT_EQ(messages().last().title, "DELETE ZODIAC ?");
    EXPECT_FALSE(model->zodiac_frame);
    EXPECT_EQ(count("zodiac"), 1);

    // Stored and edited since: deleted, and nothing is left to offer for saving.
    type_epoch_zodiac("Gone soon");
    model->save();
    ASSERT_EQ(count("zodiac"), 2);
    // This edit leaves unsaved changes on a stored zodiac. If deleting did not clear that mark,
    // EXIT would offer to save a zodiac that is gone.
    model->type(ZodiacBox::z_deg, "7");
    messages().clear();
    messages().answer_next(MessageAnswer::No);
    model->delete_zodiac();
    EXPECT_EQ(count("zodiac"), 2) << "No keeps it";
    model->delete_zodiac();
    EXPECT_EQ(count("zodiac"), 1);
    EXPECT_FALSE(model->zodiac_frame);
    EXPECT_FALSE(model->boxes.zodiac_changed);
    EXPECT_FALSE(model->zodiac_bookmark);
    messages().clear();
    model->exit();
    EXPECT_TRUE(messages().empty()) << "EXIT has no question left";
    EXPECT_EQ(left, 1);
}

TEST_F(ZodiacWindow, RefusedStoresAreToldAndChangeNothing) {
    model->choose("Sidereal SVP");
    model->type(ZodiacBox::z_deg, "50");
    // Stores are refused only from here on, after the zodiac has been loaded and edited.
    refuse_stores();
    model->save();
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{read_only_text()});
    EXPECT_EQ(messages().last().title, "VELMORAK");
    EXPECT_FALSE(model->zodiac_save_ok);
    EXPECT_TRUE(model->boxes.zodiac_changed);
    EXPECT_EQ(model->boxes.z_deg, "50");

    // The edit to 50 degrees is still pending, so the new zodiac begun by the helper asks about
    // it. No discards it.
    messages().answer_next(MessageAnswer::No);
    type_epoch_zodiac("Never");
    model->save();
    EXPECT_FALSE(model->zodiac_bookmark);

    auto restarted = restart();
    ZodiacWindowModel again(restarted->program, {});
    again.choose("Sidereal SVP");
    EXPECT_EQ(again.boxes.z_deg, "45");
    again.fill_list();
    EXPECT_EQ(again.zodiac_list, std::vector<std::string>{"Sidereal SVP"});
}

TEST_F(ZodiacWindow, AnEmptyTableOffersNothingToChoose) {
    model->choose("Sidereal SVP");
    // Choosing the zodiac made its row the current one, so this removes the only row directly. The
    // model's own delete would refuse the standard zodiac.
    program().chart_options.zodiac_recordset->delete_record();
    model->fill_list();
    EXPECT_EQ(model->zodiac_list, std::vector<std::string>{kNoZodiacsToEdit});
    model->open();
    // The placeholder line is an entry of the list like the others, but choosing it must not open
    // the details.
    model->choose(kNoZodiacsToEdit);
    EXPECT_FALSE(model->zodiac_frame);
}

TEST_F(ZodiacWindow, ExitAsksOnceAndLeavesWhateverTheSaveDid) {
    model->choose("Sidereal SVP");
    model->type(ZodiacBox::z_min, "");
    messages().answer_next(MessageAnswer::Yes);
    model->exit();
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{"Zodiac has changed. Do you want to save it ?"});
    EXPECT_EQ(error_lists.size(), 1u);
    // Unlike NEW or a choice, EXIT is not held back by a failed save: the errors are reported once
    // and the window is left.
    EXPECT_EQ(left, 1);
}

TEST_F(ZodiacWindow, TheDateBoxesFollowTheDateFormat) {
    program().program_options.store("option_date_format", false);
    // The date format is read on activation, so a changed option takes effect when the window is
    // activated again.
    model->activate();
    EXPECT_FALSE(model->day_first);
    program().program_options.store("option_date_format", true);
    model->activate();
    EXPECT_TRUE(model->day_first);
    EXPECT_EQ(model->edit_zodiac_text, "");
}

}  // namespace
}  // namespace velmorak
