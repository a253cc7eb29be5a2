// Printed tables and pages, on the recording printer: every text stays inside its
// cell (no ruling line runs through it) and no two texts overlap. A text's box is its
// width and its line height at the size it was printed in, from its top left corner.

#include "page_fixture.h"

#include "display/all_world_views.h"
#include "display/aspect_grids.h"
#include "display/elements_table.h"
#include "display/houses_tables.h"
#include "display/page_layouts.h"
#include "display/planetary_data_page.h"
#include "display/position_tables.h"
// After the program's headers: Qt names a keyword "slots".
#include "ink_surface.h"

#include <functional>
#include <sstream>

namespace velmorak::testing {
namespace {

struct Box {
    double left, top, right, bottom;
    std::string text;
};

struct Segment {
    double x1, y1, x2, y2;
};

Box box_of(const RecordedCall& c) {
    const bool text_font = c.font == FontKind::Text;
    const double em = 20.0 * c.font_size;
    const double per_char = text_font ? RecordingSurface::kTextWidth : RecordingSurface::kSymbolWidth;
    const double line = text_font ? RecordingSurface::kTextHeight : RecordingSurface::kSymbolHeight;
    return {c.args[0], c.args[1], c.args[0] + em * per_char * static_cast<double>(c.text.size()),
            c.args[1] + em * line, c.text};
}

// Boxes that merely touch (within `touch`) do not overlap.
bool overlap(const Box& a, const Box& b, double touch) {
    return a.left < b.right - touch && b.left < a.right - touch && a.top < b.bottom - touch &&
           b.top < a.bottom - touch;
}

// Whether the level or upright line runs through the inside of the box.
bool crosses(const Segment& line, const Box& b, double touch) {
    const double x1 = std::min(line.x1, line.x2), x2 = std::max(line.x1, line.x2);
    const double y1 = std::min(line.y1, line.y2), y2 = std::max(line.y1, line.y2);
    if (y1 == y2) return y1 > b.top + touch && y1 < b.bottom - touch && x1 < b.right - touch && x2 > b.left + touch;
    if (x1 == x2) return x1 > b.left + touch && x1 < b.right - touch && y1 < b.bottom - touch && y2 > b.top + touch;
    return false;
}

std::string show(const Box& b) {
    std::ostringstream out;
    out << '"';
    for (const unsigned char c : b.text) {
        if (c < 128) out << c;
        else out << '<' << static_cast<int>(c) << '>';
    }
    out << "\" at " << b.left << ", " << b.top << " to " << b.right << ", " << b.bottom;
    return out.str();
}

void expect_apart(const std::vector<Box>& boxes, const std::vector<Segment>& lines, double touch) {
    ASSERT_FALSE(boxes.empty());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (const Segment& line : lines) {
            EXPECT_FALSE(crosses(line, boxes[i], touch)) << show(boxes[i]) << " is crossed by the line from "
                                                         << line.x1 << ", " << line.y1 << " to " << line.x2 << ", "
                                                         << line.y2;
        }
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(overlap(boxes[i], boxes[j], touch)) << show(boxes[i]) << " overlaps " << show(boxes[j]);
        }
    }
}

// Checks everything printed on the recording paper since it was last cleared: boxes
// of the recorder's fixed text extents, touching allowed to a hundredth of a twip.
void expect_texts_apart(const RecordingSurface& paper) {
    std::vector<Box> boxes;
    for (const RecordedCall& c : paper.of("text")) {
        if (c.text.find_first_not_of(' ') != std::string::npos) boxes.push_back(box_of(c));
    }
    std::vector<Segment> lines;
    for (const RecordedCall& c : paper.of("line")) lines.push_back({c.args[0], c.args[1], c.args[2], c.args[3]});
    expect_apart(boxes, lines, 0.01);
}

// The same on a page printed with the program's fonts: the inked boxes of the texts,
// touching allowed to half a pixel.
void expect_ink_apart(const InkSurface& paper) {
    std::vector<Box> boxes;
    for (const InkBox& ink : paper.boxes) {
        if (!ink.empty()) boxes.push_back({ink.u_min, ink.v_min, ink.u_max, ink.v_max, ink.text});
    }
    std::vector<Segment> lines;
    for (const auto& l : paper.lines) lines.push_back({l[0], l[1], l[2], l[3]});
    expect_apart(boxes, lines, 0.5);
}

struct PageTextBoxes : PageFixture {
    // Prepares a fresh printed page: the owner's title line at its foot is recorded.
    void new_page() {
        printer.paper.clear();
        sources.owner_fields.user_name = "A. Owner";
        set_display_area(canvas);
        measure_text_line_height(canvas);
    }

    // The chart page of every world view, with a short and a long list of bodies
    // (glyphs of bodies, nodes, angles and signs) and an aspect in every grid cell:
    // `begin` prepares each page, `check` looks at it once drawn.
    void each_chart_page(const std::function<void()>& begin, const std::function<void()>& check) {
        struct Case {
            const char* view;
            void (*draw)(ChartPageContext&, const std::string&);
        };
        const Case cases[] = {{"Geocentric", display_geo_page},
                              {"Geocentric/Heliocentric", display_geo_helio_page},
                              {"Heliocentric", display_helio_page},
                              {"Lemnicentric", display_lemni_page}};
        for (const auto& [geo, display_count] : {std::pair{11, 12}, std::pair{30, 32}}) {
            fill_lists(geo, 9, 10, display_count);
            PositionLists& p = calculation.position_lists;
            for (int i = 1; i <= 39; ++i) {
                const std::string glyph = g(i <= 10 ? 160 + i : i <= 12 ? 165 + i : i <= 14 ? 225 + i : 209 + i % 12);
                if (i <= kGeoSize) p.geo_glyphs[i] = glyph;
                if (i <= kDisplaySize) p.display_glyphs[i] = glyph;
            }
            for (int j = 2; j <= display_count; ++j) {
                for (int i = 1; i < j; ++i) {
                    aspects.cells[{static_cast<int>(AspectGridKind::Geo), j, i}] = {"Sq", g(197), 10.5f};
                }
            }
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.view) + " with " + std::to_string(geo) + " bodies");
                begin();
                display.world_view = c.view;
                c.draw(page, "Standard");
                check();
            }
        }
    }

    // The data page of each world view; it prepares its own page.
    void each_data_page(const std::function<void()>& begin, const std::function<void()>& check) {
        ChartSlots& event = page.chart_slots;
        for (int c = 1; c < ChartSlots::kColumnCount; ++c) event.columns(1)[static_cast<std::size_t>(c)] = "12";
        event.display_slot = 1;
        for (const char* view : {"Geocentric", "Heliocentric", "Lemnicentric"}) {
            SCOPED_TRACE(view);
            begin();
            display.world_view = view;
            display_planetary_data(page);
            check();
        }
    }
};

TEST_F(PageTextBoxes, SideTablesKeepEveryTextInsideItsCell) {
    struct Case {
        const char* name;
        void (*draw)(SideTableContext&, float, float, float, float);
    };
    const Case cases[] = {
        {"positions", draw_positions_table},
        {"helio positions", draw_helio_positions_table},
        {"lemni positions", draw_lemni_positions_table},
        {"latitudes and declinations", draw_latitudes_declinations_table},
        {"helio latitudes", draw_helio_latitudes_table},
        {"nodes and perihelia", draw_nodes_perihelia_table},
        {"houses", draw_single_houses_table},
        {"elements and modes", draw_elements_modes_table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.paper.clear();
        SideTableContext t = side();
        c.draw(t, 500.0f, 1000.0f, 4000.0f, 0.75f);
        expect_texts_apart(printer.paper);
    }
}

TEST_F(PageTextBoxes, AspectGridsKeepGlyphsAndOrbsInsideTheirCells) {
    for (int j = 2; j <= 9; ++j) {
        for (int i = 1; i < j; ++i) {
            aspects.cells[{static_cast<int>(AspectGridKind::Helio), j, i}] = {"Sq", g(197), 3.5f + j};
            aspects.cells[{static_cast<int>(AspectGridKind::Geo), j, i}] = {"Tr", g(198), 1.25f * i};
        }
    }
    for (int j = 1; j <= 9; ++j) {
        for (int i = 1; i <= 12; ++i) aspects.cells[{static_cast<int>(AspectGridKind::GeoHelio), j, i}] = {"Op", g(202), 7.0f};
    }
    struct Case {
        const char* name;
        void (*draw)(SideTableContext&, AspectGridSource&, float, float, float, float);
    };
    const Case cases[] = {{"heliocentric", draw_helio_aspect_grid},
                          {"geocentric", draw_geo_aspect_grid},
                          {"geo/helio", draw_geo_helio_aspect_grid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.paper.clear();
        SideTableContext t = side();
        c.draw(t, aspects, 500.0f, 1000.0f, 5000.0f, 0.75f);
        expect_texts_apart(printer.paper);
    }
}

TEST_F(PageTextBoxes, ChartPagesOfEveryWorldViewKeepTheirTextsApartAndAboveTheTitleLine) {
    each_chart_page([&] { new_page(); }, [&] { expect_texts_apart(printer.paper); });
}

// Ten bodies seen from each other, at longitudes of every sign.
void ten_viewpoints(SpatialView& view) {
    view.count = 10;
    for (int j = 0; j < 10; ++j) {
        view.glyphs[static_cast<std::size_t>(j)] = PageFixture::g(161 + j);
        for (int k = 0; k < 10; ++k) {
            view.longitudes[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] =
                PageFixture::rad(33.0 * j + 7.0 * k + 0.5);
        }
    }
}

TEST_F(PageTextBoxes, AllPlanetsTableKeepsItsPositionsInsideTheirCells) {
    hooks.helio_rectangular_list = ten_viewpoints;
    new_page();
    display_all_planets_table(page, display.drawing_area[area::page_left], 9000.0f,
                              display.drawing_area[area::page_bottom], 0.75f);
    expect_texts_apart(printer.paper);
}

TEST_F(PageTextBoxes, PlanetaryDataPageLinesDoNotOverlap) {
    each_data_page([&] { printer.paper.clear(); }, [&] { expect_texts_apart(printer.paper); });
}

// The same pages printed with the program's fonts, at 144 dots per inch.
struct PrintedPageInk : PageTextBoxes {
    InkSurface ink{SurfaceKind::Paper, QSize(1152, 1512), 144.0};
    PrintedPageInk() {
        display.surfaces.printer = &ink;
        sources.owner_fields.user_name = "A. Owner";
    }
    void new_ink_page() {
        ink.boxes.clear();
        ink.lines.clear();
        set_display_area(canvas);
        measure_text_line_height(canvas);
    }
};

TEST_F(PrintedPageInk, ChartPagesKeepTheirInkInsideTheCellsAndApart) {
    each_chart_page([&] { new_ink_page(); }, [&] { expect_ink_apart(ink); });
}

TEST_F(PrintedPageInk, AllPlanetsTableKeepsItsPositionsInsideTheirCells) {
    hooks.helio_rectangular_list = ten_viewpoints;
    new_ink_page();
    display_all_planets_table(page, display.drawing_area[area::page_left], 9000.0f,
                              display.drawing_area[area::page_bottom], 0.75f);
    expect_ink_apart(ink);
}

TEST_F(PrintedPageInk, PlanetaryDataPageLinesDoNotOverlap) {
    each_data_page([&] { ink.boxes.clear(); }, [&] { expect_ink_apart(ink); });
}

}  // namespace
}  // namespace velmorak::testing
