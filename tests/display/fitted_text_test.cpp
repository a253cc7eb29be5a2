// Lines written to fit a room, on the recording surface of a window and of paper:
// a line that fits keeps the page's size, a longer one is drawn smaller and ends
// before the x it was given, one too long even at the least size is cut by whole
// characters only when its rule allows, pieces in the symbol and Greek fonts are
// measured in their own fonts, and the page's size comes back afterwards.

#include "canvas_fixture.h"

#include "display/fitted_text.h"

namespace velmorak::testing {
namespace {

struct FittedText : CanvasFixture {
    static constexpr float kSize = 10.0f;  // a text character is 100 twips wide at this size

    std::vector<RecordedCall> texts(bool paper) {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : (paper ? printer.paper : listings).calls)
            if (c.op == "text") out.push_back(c);
        return out;
    }
    static double width_of(const RecordedCall& c) {
        const double per = c.font == FontKind::Text ? RecordingSurface::kTextWidth : RecordingSurface::kSymbolWidth;
        // The recording surface gives each byte a character's width.
        return static_cast<double>(c.text.size()) * per * c.font_size * 20.0;
    }
    void start(bool paper) {
        display.display_destination = "Listings";
        display.print_to_printer = paper;
        listings.clear();
        printer.paper.clear();
        float size = kSize;
        display_font_size(canvas, size);
    }
};

TEST_F(FittedText, ALineIsDrawnSmallerOrCutSoThatItEndsBeforeTheGivenX) {
    struct Case {
        const char* what;
        std::string text;
        float right;
        FitRule rule;
        bool whole;        // written with every character
        bool page_size;    // at the page's font size
    };
    const std::string long_title(40, 'x');    // 4000 twips at the page's size
    const std::string overlong(100, 'y');     // 5000 twips even at half the size
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\xC3\x85";  // "Å" a hundred times
    const Case cases[] = {
        {"a short heading", "Page title", 5000.0f, {0.5f, true}, true, true},
        {"a long heading", long_title, 3000.0f, {0.5f, true}, true, false},
        {"a date, never cut", overlong, 3000.0f, {0.5f, false}, true, false},
        {"an overlong heading", overlong, 3000.0f, {0.5f, true}, false, false},
        {"an overlong name of accented letters", accented, 3000.0f, {0.6f, true}, false, false},
    };
    for (const bool paper : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (paper ? " on paper" : " on the screen"));
            start(paper);
            const float drawn_at = write_fitted_text(canvas, c.text, 0.0f, c.right, 50.0f, kSize, c.rule);
            const std::vector<RecordedCall> t = texts(paper);
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(t[0].text == c.text, c.whole);
            EXPECT_EQ(t[0].font_size == kSize, c.page_size);
            EXPECT_FLOAT_EQ(t[0].font_size, drawn_at);
            EXPECT_GE(t[0].font_size, kSize * c.rule.smallest - 1e-4f) << "never below the least size";
            if (c.whole && !c.page_size && c.rule.may_cut) {
                EXPECT_GT(t[0].font_size, 0.9f * kSize * 3000.0f / 4000.0f);
            }
            if (c.rule.may_cut || c.page_size) { EXPECT_LE(width_of(t[0]), c.right + 1e-3); }
            if (!c.whole) {
                EXPECT_EQ(c.text.rfind(t[0].text, 0), 0u) << "the line keeps its start";
                EXPECT_NE(static_cast<unsigned char>(t[0].text.back()) & 0xC0, 0xC0) << "no character is split";
                EXPECT_GT(width_of(t[0]) + 2.0 * kSize * c.rule.smallest * 20.0, c.right) << "only what does not fit goes";
            }
            // The next text is written at the page's size again.
            EXPECT_FLOAT_EQ(paper ? printer.paper.font_size : listings.font_size, kSize);
        }
    }
}

TEST_F(FittedText, PiecesInTheSymbolAndGreekFontsFollowOneAnotherAndEndBeforeTheX) {
    const std::vector<TextPiece> title{{"Aspects Listing for the star "},
                                       {"a", PieceFont::Greek},
                                       {" Sagittarius (Kaus Australis) and "},
                                       {"Q", PieceFont::Glyph}};
    for (const bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        for (const float right : {20000.0f, 4000.0f}) {
            start(paper);
            write_fitted_line(canvas, title, 100.0f, right, 50.0f, kSize, FitRule{0.5f, true});
            const std::vector<RecordedCall> t = texts(paper);
            ASSERT_EQ(t.size(), 4u);
            EXPECT_EQ(t[1].font, FontKind::Greek);
            EXPECT_EQ(t[3].font, FontKind::Symbol);
            EXPECT_DOUBLE_EQ(t[0].args[0], 100.0);
            for (std::size_t i = 1; i < t.size(); ++i) {
                EXPECT_NEAR(t[i].args[0], t[i - 1].args[0] + width_of(t[i - 1]), 1e-2) << "each piece follows the last";
                EXPECT_FLOAT_EQ(t[i].font_size, t[0].font_size) << "one size for the whole line";
            }
            EXPECT_LE(t[3].args[0] + width_of(t[3]), right + 1e-2);
            EXPECT_EQ(t[0].font_size == kSize, right == 20000.0f);
        }
    }
}

}  // namespace
}  // namespace velmorak::testing
