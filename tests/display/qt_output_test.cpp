// The Qt devices: the window's backing pixmap, printed documents as PDF files, and
// the test page of every glyph and line style on both.

#include "canvas_fixture.h"
#include "qt_application.h"
#include "support/test_data.h"

#include "display/chart_glyphs.h"
#include "display/qt_surface.h"
#include "display/test_page.h"

#include <QApplication>
#include <QImage>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace velmorak::testing {
namespace {

QApplication& application() { return test_application(); }

// Pages of a PDF file as pdfinfo reports them; -1 when it cannot tell.
int pdf_pages(const std::string& file) {
    const std::string command = "pdfinfo '" + file + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[512];
    int pages = -1;
    while (fgets(line, sizeof line, pipe) != nullptr) {
        if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    }
    pclose(pipe);
    return pages;
}

struct ApplicationFirst {
    ApplicationFirst() { application(); }
};

struct QtOutput : ApplicationFirst, CanvasFixture {
    QtOutput() {
        window = std::make_unique<WindowSurface>(QSize(850, 1100), 96.0);
        display.surfaces.chart_display = window.get();
        display.surfaces.printer = &paper;
    }
    std::string output(const std::string& name) {
        const auto dir = std::filesystem::current_path() / "display_output";
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
    std::unique_ptr<WindowSurface> window;
    PrinterSurface paper;
};

TEST_F(QtOutput, WindowMapsTwipsToPixelsAndKeepsTheDrawing) {
    EXPECT_FLOAT_EQ(window->scale_width(), 850 * 15.0f);
    EXPECT_FLOAT_EQ(window->scale_height(), 1100 * 15.0f);
    use_colours();
    set_display_area(canvas);
    Colour red = 255;
    display_line_width(canvas, 2);
    display_line(canvas, 1500, 4500, 3000, 3000, red, 0);
    double start = 0, end = 1.0;
    display_arc(canvas, 9000, 9000, 1500, start, end, rgb_colour(0, 255, 0));
    const QImage image = window->pixmap().toImage();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 64));  // dark blue background
    const QColor on_line = image.pixelColor(200, 3000 / 15);
    EXPECT_GT(on_line.red(), 200);
    EXPECT_LT(on_line.blue(), 80);
    // The sector of 0 to 1 radian lies mirrored below the centre's horizontal line.
    const QColor in_sector = image.pixelColor(9000 / 15 + 60, 9000 / 15 + 20);
    EXPECT_GT(in_sector.green(), 200);
    // Drawing continues on the same pixmap after it was shown.
    display_line(canvas, 1500, 4500, 6000, 6000, red, 0);
    EXPECT_GT(window->pixmap().toImage().pixelColor(200, 400).red(), 200);
    EXPECT_GT(window->pixmap().toImage().pixelColor(200, 200).red(), 200);
}

TEST_F(QtOutput, TextExtentsScaleWithTheFontSize) {
    display.print_to_printer = false;
    float size = 10;
    display_font_size(canvas, size);
    float w10 = 0, h10 = 0, w20 = 0, h20 = 0;
    display_text_w_h(canvas, "Hello", 1, w10, h10);
    size = 20;
    display_font_size(canvas, size);
    display_text_w_h(canvas, "Hello", 1, w20, h20);
    EXPECT_NEAR(w20, 2 * w10, 1e-3 * w20);
    EXPECT_NEAR(h20, 2 * h10, 1e-3 * h20);
    // One line of the text font is a little more than its em (200 twips at 10 points).
    EXPECT_GT(h10, 200);
    EXPECT_LT(h10, 260);
    float ws = 0, hs = 0;
    display_symbol_text_w_h(canvas, "\xA1\xD1", 1, ws, hs);  // Sun, Aries
    EXPECT_GT(ws, 2 * 0.5 * 400);
    EXPECT_LT(ws, 2 * 1.5 * 400);
    // Every code of the font has a width of its own.
    display_font_size(canvas, size = 10);
    for (const ChartGlyph& g : chart_glyphs()) {
        float w = 0, h = 0;
        display_symbol_text_w_h(canvas, std::string(1, static_cast<char>(g.code)), 1, w, h);
        EXPECT_GT(w, 30) << int(g.code);
        EXPECT_LT(w, 400) << int(g.code);
    }
}

TEST_F(QtOutput, ThreePrintedPagesWithATrailingNewPageMakeAThreePagePdf) {
    const std::string file = output("three_pages.pdf");
    std::filesystem::remove(file);
    paper.set_pdf_file(file);
    on_paper();
    display.chart_key = "geo1";
    paper.print_dialog();
    ASSERT_EQ(paper.status(), 0);
    paper.begin_document();
    for (int page = 1; page <= 3; ++page) {
        set_display_area(canvas);
        float size = 20;
        display_font_size(canvas, size);
        display_text_outside(canvas, 2000, 2000, "Page " + std::to_string(page));
        print_new_page(canvas);
    }
    print_new_page(canvas);
    finish_printing(canvas);
    EXPECT_EQ(pdf_pages(file), 3);
}

// Pixels of the first page of a PDF rendered at 40 dots per inch that are clearly
// coloured (not black, grey or white); -1 when it cannot be rendered.
int coloured_pixels(const std::string& pdf) {
    const std::string png_base = pdf + ".page";
    const std::string command = "pdftoppm -r 40 -png -singlefile '" + pdf + "' '" + png_base + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return -1;
    QImage image(QString::fromStdString(png_base + ".png"));
    if (image.isNull()) return -1;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread > 60) ++coloured;
        }
    return coloured;
}

TEST_F(QtOutput, EachPrintedDocumentStartsWithCleanColours) {
    // The second of two documents printed in one run draws only black text and
    // lines; nothing of the first document's colours may carry over into it.
    const Colour red = rgb_colour(255, 0, 0);
    const Colour blue = rgb_colour(0, 0, 255);
    const Colour black = rgb_colour(0, 0, 0);
    const auto print = [&](const std::string& file, bool coloured) {
        std::filesystem::remove(file);
        paper.set_pdf_file(file);
        paper.print_dialog();
        ASSERT_EQ(paper.status(), 0);
        paper.begin_document();
        paper.set_font(FontKind::Text);
        paper.set_font_size(28);
        paper.set_fore_colour(coloured ? blue : black);
        paper.print_text(1500, 1500, "Heading of the page WWWWWWWW");
        paper.set_line_width(4);
        paper.line(1500, 4000, 9000, 4000, coloured ? red : black, LineStyle::Solid);
        if (coloured) paper.circle(5000, 8000, 1500, red, red);
        paper.end_document();
    };
    const std::string first = output("colours_first.pdf");
    const std::string second = output("colours_second.pdf");
    print(first, true);
    print(second, false);
    VELMORAK_NEED_TOOL("pdftoppm");
    const int in_first = coloured_pixels(first);
    ASSERT_GE(in_first, 0) << "pdftoppm could not turn " << first << " into a picture";
    EXPECT_GT(in_first, 100);
    EXPECT_EQ(coloured_pixels(second), 0);
}

TEST_F(QtOutput, APdfFilePrintedInGreyHoldsTheDrawingInGreysAndTheNextInColour) {
    // Grey chosen in the print dialog holds for a document printed to a PDF file; the
    // next document, printed in colour, is in colour again.
    const Colour red = rgb_colour(255, 0, 0);
    const auto print = [&](const std::string& file, QPrinter::ColorMode mode) {
        std::filesystem::remove(file);
        paper.set_pdf_file(file);
        paper.printer().setColorMode(mode);
        paper.print_dialog();
        ASSERT_EQ(paper.status(), 0);
        paper.begin_document();
        paper.set_line_width(4);
        paper.line(1500, 4000, 9000, 4000, red, LineStyle::Solid);
        paper.circle(5000, 8000, 1500, red, red);
        paper.end_document();
    };
    const std::string grey = output("in_grey.pdf");
    const std::string colour = output("in_colour.pdf");
    print(grey, QPrinter::GrayScale);
    print(colour, QPrinter::Color);
    VELMORAK_NEED_TOOL("pdftoppm");
    ASSERT_EQ(coloured_pixels(grey), 0);
    EXPECT_GT(coloured_pixels(colour), 100);
    // The grey drawing is there: the red disc drawn as a grey darker than the paper.
    QImage page(QString::fromStdString(grey + ".page.png"));
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) dark += page.pixelColor(x, y).lightness() < 160;
    EXPECT_GT(dark, 100);
}

TEST_F(QtOutput, CancelledDialogPrintsNothing) {
    paper.dialog = [](QPrinter&) { return false; };
    paper.print_dialog();
    EXPECT_EQ(paper.status(), kPrintDialogCancelled);
}

TEST_F(QtOutput, PaperIsTheA4PrintableAreaInTwips) {
    paper.set_pdf_file(output("unused.pdf"));
    EXPECT_NEAR(paper.left_offset(), 360, 1);
    EXPECT_NEAR(paper.top_offset(), 360, 1);
    EXPECT_NEAR(paper.scale_width(), 595.28 * 20 - 720, 20);
    EXPECT_NEAR(paper.scale_height(), 841.89 * 20 - 720, 20);
}

TEST_F(QtOutput, TestPageOnScreenAndOnPaper) {
    // A colour set for the screen; black on paper.
    auto& set = sources.colour_sets["Screen"];
    for (int code = 0; code < 256; ++code) {
        for (const GlyphColumn column : {GlyphColumn::Inside, GlyphColumn::Outside}) {
            set.emplace(glyph_colour_field(canvas, static_cast<unsigned char>(code), column), 1);
        }
    }
    const char* bright[] = {"sun", "moon", "aries_i", "aries_o", "sun_o", "moon_o", "text_outside",
                            "name_outside", "Lines_inside", "lines_outside", "aries_g", "Taurus_g"};
    for (const char* field : bright) set[field] = rgb_colour(255, 255, 160);
    for (auto& [name, value] : set) {
        if (value < 2000) value = rgb_colour(200, 220, 255);
    }
    set["sun_o"] = rgb_colour(255, 200, 0);
    set["moon_o"] = rgb_colour(220, 220, 220);
    use_colours();
    display_test_page(canvas);
    const std::string png = output("test_page_screen.png");
    ASSERT_TRUE(window->pixmap().save(QString::fromStdString(png)));

    const std::string pdf = output("test_page.pdf");
    std::filesystem::remove(pdf);
    paper.set_pdf_file(pdf);
    sources.print_colour = false;
    display.print_to_printer = true;
    load_colour_sets(canvas);
    display.chart_key = "geo1";
    paper.begin_document();
    display_test_page(canvas);
    print_new_page(canvas);
    finish_printing(canvas);
    EXPECT_EQ(pdf_pages(pdf), 1);
}

}  // namespace
}  // namespace velmorak::testing

#include "display/surface_view.h"

namespace velmorak::testing {
namespace {

TEST(SurfaceViewTest, ShowsTheSurfaceAndFollowsTheWidgetSize) {
    application();
    SurfaceView view;
    int redraws = 0;
    view.on_resize = [&] { ++redraws; };
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    EXPECT_GE(redraws, 1);
    EXPECT_EQ(view.surface().pixmap().size(), QSize(400, 300));
    view.surface().set_background(255);
    QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 0, 0));
}

}  // namespace
}  // namespace velmorak::testing
