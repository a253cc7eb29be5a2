#include "common/mnemonics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using Captions = std::vector<std::string>;

TEST(Mnemonics, FirstLettersOfWordsFirstThenAnyFreeCharacter) {
    struct Case {
        Captions captions;
        Captions marked;
    };
    const Case cases[] = {
        {{"Events", "Display charts", "Print charts ", "Searches", "Listings", "Ephemeris",
          "Planetary phenomena", "Help"},
         {"&Events", "&Display charts", "&Print charts ", "&Searches", "&Listings", "Ephe&meris",
          "Pl&anetary phenomena", "&Help"}},
        // The first caption gives up its only free letter's rival so both are reached.
        {{"ab", "a"}, {"a&b", "&a"}},
        // A later word's first letter before letters inside the first word.
        {{"Save", "Search for an event"}, {"&Save", "Search &for an event"}},
        // A caption that marks its own character keeps it, and it is taken first.
        {{"New", "E&xit", "Exit program"}, {"&New", "E&xit", "&Exit program"}},
        // Ampersands written twice stay characters; digits count; "A && B" moves to its B
        // so that "a" is reached too; with nothing free, nothing is marked.
        {{"A && B", "1", "a"}, {"A && &B", "&1", "&a"}},
        {{"ab", "ba", "a"}, {"&ab", "&ba", "a"}},
        // Letters compare without case.
        {{"geo", "Geo", "GEO"}, {"&geo", "G&eo", "GE&O"}},
        {{"Save", "Search for an event", "Edit active event", "Exit program"},
         {"&Save", "Search &for an event", "&Edit active event", "Exit &program"}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(with_mnemonics(c.captions), c.marked);
}

TEST(Mnemonics, NoCharacterIsUsedTwiceInALongMenu) {
    // Fifty captions starting alike: each gets a free character while any is left.
    Captions captions;
    for (int i = 0; i < 50; ++i) captions.push_back("Chart " + std::to_string(i) + " of the wheel");
    const Captions marked = with_mnemonics(captions);
    std::set<char> used;
    int without = 0;
    for (const std::string& caption : marked) {
        const char c = mnemonic_of(caption);
        if (c == '\0') {
            ++without;
            continue;
        }
        EXPECT_TRUE(used.insert(static_cast<char>(std::tolower(c))).second) << caption;
    }
    // "Chart N of the wheel" offers c h a r t o f e w l and the digits 0-9: 20 characters.
    EXPECT_EQ(used.size(), 20u);
    EXPECT_EQ(without, 30);
}

}  // namespace
}  // namespace velmorak
