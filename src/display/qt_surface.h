#pragma once
// The Qt surfaces: a window surface drawing on a persistent backing pixmap, and the
// printer surface drawing on a QPrinter (a printer chosen in the print dialog) or, where
// the printer writes a file, a PDF writer over that file written whole. Both draw in twips
// through one painter transform per device.

#include "display/print_control.h"
#include "display/qt_fonts.h"
#include "display/surface.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPagedPaintDevice;
class QPdfWriter;

namespace velmorak {

// The drawing operations on a QPainter whose transform maps twips to the device.
class PainterSurface : public Surface {
public:
    void set_font(FontKind font) override { font_ = font; }
    void set_font_size(float points) override { font_size_ = points; }
    void set_bold(bool bold) override { bold_ = bold; }
    void set_fore_colour(Colour colour) override { fore_ = colour; }
    void print_text(float x, float y, const std::string& text) override;
    void print_turned_text(float x, float y, int angle, const std::string& text) override;
    void print_rotated_text(float x, float y, const std::string& text, int angle,
                            int alignment) override;
    float text_width(const std::string& text) override;
    float text_height(const std::string& text) override;
    void set_line_width(int width) override { line_width_ = width < 0 ? 0 : width; }
    void line(float x1, float y1, float x2, float y2, Colour colour, LineStyle style) override;
    void circle(float x, float y, float radius, std::optional<Colour> outline,
                std::optional<Colour> fill) override;
    void pie(float x, float y, float radius, double start_degrees, double end_degrees,
             Colour fill, std::optional<Colour> outline) override;

    // The colour as drawn: in shades of grey where the document is printed in grey.
    QColor qt_colour(Colour colour) const;

protected:
    // The painter to draw on, ready with its twips transform; nullptr when drawing
    // is not possible.
    virtual QPainter* painter_for_drawing() = 0;
    // Twips per device pixel, for pen widths given in pixels.
    virtual double twips_per_pixel() const = 0;
    virtual void drawn() {}

    QPen pen(Colour colour, LineStyle style) const;
    double em() const { return font_size_ * 20.0; }

    const QtFonts& fonts() const;
    bool in_grey_ = false;  // every colour drawn as its grey (a PDF file printed in grey)
    FontKind font_ = FontKind::Text;
    float font_size_ = 12.0f;
    bool bold_ = false;
    Colour fore_ = kBlack;
    int line_width_ = 1;
};

// A display window's surface. The pixmap keeps the drawing until it is cleared; the
// widget showing it repaints from it.
class WindowSurface : public PainterSurface {
public:
    // size in device pixels; dpi the logical dots per inch of the screen.
    explicit WindowSurface(QSize size = QSize(800, 600), double dpi = 96.0);
    ~WindowSurface() override;

    SurfaceKind kind() const override { return SurfaceKind::Window; }
    void show_and_clear() override;
    float scale_width() const override;
    float scale_height() const override;
    void set_background(Colour colour) override;

    // A new pixel size (the drawing is lost; the owner redraws).
    void resize(QSize size);
    // A resize lost the drawing since the last one began.
    bool drawing_lost() const { return drawing_lost_; }
    const QPixmap& pixmap();
    Colour background() const { return background_; }

    // Called when the window is to be shown, and after each drawing (to repaint).
    std::function<void()> on_show;
    std::function<void()> on_change;

protected:
    QPainter* painter_for_drawing() override;
    double twips_per_pixel() const override { return 1440.0 / dpi_; }
    void drawn() override;

private:
    void end_painting();
    QPixmap pixmap_;
    double dpi_;
    Colour background_ = kWhite;
    std::unique_ptr<QPainter> painter_;
    bool drawing_lost_ = false;
};

// The printer: one document per printing command; a page is started by the first
// drawing after the previous page ended, so no blank sheet is ever emitted.
class Messages;
class PrintedFile;

class PrinterSurface : public PainterSurface, public PrintControl {
public:
    PrinterSurface();
    ~PrinterSurface() override;

    // Print to this PDF file instead of asking for a printer; empty asks again.
    void set_pdf_file(const std::string& file_name);
    // Where a document the printer writes to a file (a PDF file named here or in the print
    // dialog) could not be written whole, the user is told, once a document, in a message
    // naming the file and the cause; nothing is left at the name but a file that was there.
    void tell_file_failures_to(Messages& messages) { messages_ = &messages; }
    // The words of the last document's file that could not be written (empty when it was
    // written, or went to paper), for a caller with no messages (the tools).
    const std::string& file_failure() const { return file_failure_; }
    // For a document another painter draws (a help topic's text): the device it is drawn
    // on after the print dialog, the printer or a PDF writer over its file; nullptr where the
    // file cannot be made (told). end_document() then finishes it.
    QPagedPaintDevice* begin_device_document();
    // Replaces the print dialog (tests): returns false for a cancelled dialog.
    std::function<bool(QPrinter&)> dialog;

    // Surface
    SurfaceKind kind() const override { return SurfaceKind::Paper; }
    void show_and_clear() override {}
    float scale_width() const override;
    float scale_height() const override;
    float left_offset() const override;
    float top_offset() const override;
    void set_background(Colour) override {}

    // PrintControl
    Surface& surface() override { return *this; }
    void print_dialog() override;
    int status() const override { return status_; }
    void begin_document() override;
    void end_page() override;
    void end_document() override;

    QPrinter& printer() { return *printer_; }
    int pages_started() const { return pages_.pages(); }

protected:
    QPainter* painter_for_drawing() override;
    double twips_per_pixel() const override;

private:
    QRectF printable_twips() const;
    void renew_printer();
    // The device of a new document; nullptr where its file cannot be made (told).
    QPagedPaintDevice* open_device();
    // Ends the document's file, told where it is not whole; painted: whether its painter
    // ended well.
    void finish_file(bool painted);
    void tell_file_failure(const std::string& cause);
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintedFile> file_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<QPainter> painter_;
    PageTracker pages_;
    std::string pdf_file_;
    int status_ = 0;
    Messages* messages_ = nullptr;
    std::string file_failure_;
};

}  // namespace velmorak
