#include "display/qt_surface.h"

#include "core/messages.h"
#include "platform/db/file_copies.h"
#include "platform/runtime_error.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QIODevice>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace velmorak {
namespace {

constexpr int kPrinterError = 482;
constexpr double kPrinterPixelsPerInch = 300.0;  // what a pen width in pixels means on paper

Qt::PenStyle pen_style(LineStyle style) {
    switch (style) {
        case LineStyle::Solid: return Qt::SolidLine;
        case LineStyle::Dash: return Qt::DashLine;
        case LineStyle::Dot: return Qt::DotLine;
        case LineStyle::DashDot: return Qt::DashDotLine;
        case LineStyle::DashDotDot: return Qt::DashDotDotLine;
        case LineStyle::Invisible: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

}  // namespace

// ---- PainterSurface ----------------------------------------------------------------

QColor PainterSurface::qt_colour(Colour colour) const {
    const int red = colour_red(colour), green = colour_green(colour), blue = colour_blue(colour);
    if (!in_grey_) return QColor(red, green, blue);
    const int grey = qGray(red, green, blue);
    return QColor(grey, grey, grey);
}

const QtFonts& PainterSurface::fonts() const { return QtFonts::instance(); }

QPen PainterSurface::pen(Colour colour, LineStyle style) const {
    // Width 0 draws as 1: the thinnest line of the device.
    const double width = (line_width_ < 1 ? 1 : line_width_) * twips_per_pixel();
    QPen p(qt_colour(colour), width, pen_style(style), Qt::FlatCap, Qt::MiterJoin);
    if (style != LineStyle::Solid && style != LineStyle::Invisible) {
        // Dashes of a readable length however thin the pen: the pattern is laid out
        // in units of at least 1.2 points and given in pen widths, as Qt takes it.
        const double unit = std::max(width, 24.0) / width;
        const double dash = 6 * unit, dot = 1.5 * unit, gap = 3 * unit;
        QList<qreal> pattern;
        switch (style) {
            case LineStyle::Dash: pattern = {dash, gap}; break;
            case LineStyle::Dot: pattern = {dot, gap}; break;
            case LineStyle::DashDot: pattern = {dash, gap, dot, gap}; break;
            case LineStyle::DashDotDot: pattern = {dash, gap, dot, gap, dot, gap}; break;
            default: break;
        }
        p.setDashPattern(pattern);
    }
    return p;
}

void PainterSurface::print_text(float x, float y, const std::string& text) {
    QPainter* painter = painter_for_drawing();
    if (painter == nullptr) return;
    painter->setPen(qt_colour(fore_));
    fonts().draw(*painter, font_, text, x, y, em(), bold_);
    drawn();
}

void PainterSurface::print_turned_text(float x, float y, int angle, const std::string& text) {
    QPainter* painter = painter_for_drawing();
    if (painter == nullptr) return;
    painter->save();
    painter->translate(x, y);
    painter->rotate(-angle);
    painter->setPen(qt_colour(fore_));
    fonts().draw(*painter, font_, text, 0, 0, em(), bold_);
    painter->restore();
    drawn();
}

void PainterSurface::print_rotated_text(float x, float y, const std::string& text, int angle,
                                        int alignment) {
    QPainter* painter = painter_for_drawing();
    if (painter == nullptr) return;
    const double w = fonts().width(font_, text, em());
    const double h = fonts().height(font_, em());
    // Start or end of the text on the point, standing on its baseline; or its middle.
    double dx = 0.0;
    double dy = -fonts().baseline(font_, em());
    if (alignment == 1) {
        dx = -w;
    } else if (alignment == 2) {
        dx = -w / 2.0;
        dy = -h / 2.0;
    }
    painter->save();
    painter->translate(x, y);
    painter->rotate(-angle);
    painter->setPen(qt_colour(fore_));
    fonts().draw(*painter, font_, text, dx, dy, em(), bold_);
    painter->restore();
    drawn();
}

float PainterSurface::text_width(const std::string& text) {
    return static_cast<float>(fonts().width(font_, text, em()));
}

float PainterSurface::text_height(const std::string&) {
    return static_cast<float>(fonts().height(font_, em()));
}

void PainterSurface::line(float x1, float y1, float x2, float y2, Colour colour, LineStyle style) {
    QPainter* painter = painter_for_drawing();
    if (painter == nullptr) return;
    if (style != LineStyle::Invisible) {
        painter->setPen(pen(colour, style));
        painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    drawn();
}

void PainterSurface::circle(float x, float y, float radius, std::optional<Colour> outline,
                            std::optional<Colour> fill) {
    QPainter* painter = painter_for_drawing();
    if (painter == nullptr) return;
    painter->setPen(pen(outline.value_or(fore_), LineStyle::Solid));
    painter->setBrush(fill ? QBrush(qt_colour(*fill)) : QBrush(Qt::NoBrush));
    painter->drawEllipse(QPointF(x, y), radius, radius);
    painter->setBrush(Qt::NoBrush);
    drawn();
}

void PainterSurface::pie(float x, float y, float radius, double start_degrees, double end_degrees,
                         Colour fill, std::optional<Colour> outline) {
    QPainter* painter = painter_for_drawing();
    if (painter == nullptr) return;
    double span = end_degrees - start_degrees;
    while (span < 0.0) span += 360.0;
    QPainterPath path;
    path.moveTo(x, y);
    path.arcTo(QRectF(x - radius, y - radius, 2.0 * radius, 2.0 * radius), start_degrees, span);
    path.closeSubpath();
    painter->setPen(pen(outline.value_or(fore_), LineStyle::Solid));
    painter->setBrush(QBrush(qt_colour(fill)));
    painter->drawPath(path);
    painter->setBrush(Qt::NoBrush);
    drawn();
}

// ---- WindowSurface -----------------------------------------------------------------

WindowSurface::WindowSurface(QSize size, double dpi) : pixmap_(size), dpi_(dpi) {
    pixmap_.fill(qt_colour(background_));
}

WindowSurface::~WindowSurface() { end_painting(); }

void WindowSurface::end_painting() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter* WindowSurface::painter_for_drawing() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&pixmap_);
        painter_->setRenderHint(QPainter::Antialiasing);
        painter_->setRenderHint(QPainter::TextAntialiasing);
        painter_->scale(1.0 / twips_per_pixel(), 1.0 / twips_per_pixel());
    }
    return painter_.get();
}

void WindowSurface::drawn() {
    if (on_change) on_change();
}

void WindowSurface::show_and_clear() {
    if (on_show) on_show();
    end_painting();
    pixmap_.fill(qt_colour(background_));
    drawing_lost_ = false;
    drawn();
}

float WindowSurface::scale_width() const {
    return static_cast<float>(pixmap_.width() * twips_per_pixel());
}

float WindowSurface::scale_height() const {
    return static_cast<float>(pixmap_.height() * twips_per_pixel());
}

void WindowSurface::set_background(Colour colour) {
    // As on the windows the drawings were made for, a new background clears the window.
    background_ = colour;
    end_painting();
    pixmap_.fill(qt_colour(background_));
    drawn();
}

void WindowSurface::resize(QSize size) {
    end_painting();
    pixmap_ = QPixmap(size);
    pixmap_.fill(qt_colour(background_));
    drawing_lost_ = true;
}

const QPixmap& WindowSurface::pixmap() {
    end_painting();
    return pixmap_;
}

// ---- PrinterSurface ----------------------------------------------------------------

// A document's bytes on their way to the file the printer names, written whole
// (db::FileWrittenWhole): Qt's PDF writer writes into this device, so that every refusal of
// the system (a full disk, a quota, a file-size limit) is learnt with its error, which the
// file a QPrinter writes itself keeps to itself.
class PrintedFile : public QIODevice {
public:
    explicit PrintedFile(const std::filesystem::path& name) : file_(name) {
        if (!file_.failure()) open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    db::FileWrittenWhole& file() { return file_; }
    bool written() const { return written_; }
    // The rest of the document to the file, which then takes its name if whole.
    bool finish() {
        write_buffer();
        return file_.finish();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // The writer hands over a few bytes at a time: they go to the file in large pieces.
        buffer_.append(data, static_cast<std::size_t>(size));
        if (buffer_.size() >= kPiece) write_buffer();
        written_ = written_ || size > 0;
        return size;
    }

private:
    static constexpr std::size_t kPiece = 1 << 16;
    void write_buffer() {
        file_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    db::FileWrittenWhole file_;
    std::string buffer_;
    bool written_ = false;
};

PrinterSurface::PrinterSurface() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setFullPage(true);
    printer_->setPageSize(QPageSize(QPageSize::A4));
}

PrinterSurface::~PrinterSurface() { end_document(); }

void PrinterSurface::set_pdf_file(const std::string& file_name) {
    pdf_file_ = file_name;
    if (file_name.empty()) {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        return;
    }
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(file_name));
    // A PDF page has no unprintable edge; keep the margin a printer would have.
    printer_->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
}

QRectF PrinterSurface::printable_twips() const {
    // The painter's origin is the paper's corner; the margins are the unprintable edge.
    const QPageLayout layout = printer_->pageLayout();
    const QRectF points = layout.fullRect(QPageLayout::Point).marginsRemoved(layout.margins(QPageLayout::Point));
    return QRectF(points.left() * 20.0, points.top() * 20.0, points.width() * 20.0,
                  points.height() * 20.0);
}

float PrinterSurface::scale_width() const { return static_cast<float>(printable_twips().width()); }
float PrinterSurface::scale_height() const { return static_cast<float>(printable_twips().height()); }
float PrinterSurface::left_offset() const { return static_cast<float>(printable_twips().left()); }
float PrinterSurface::top_offset() const { return static_cast<float>(printable_twips().top()); }

double PrinterSurface::twips_per_pixel() const { return 1440.0 / kPrinterPixelsPerInch; }

namespace {

constexpr const char* kPrintToFile = "PRINT TO FILE";

// A message of the print dialog, through the program's messages where it has them, else in a
// box over the dialog: a refusal told (OK), or a question (Yes, or No by default).
MessageAnswer tell_in_dialog(QWidget& box, Messages* messages, const std::string& text, bool question) {
    if (messages != nullptr)
        return messages->show(kPrintToFile, text, question ? MessageIcon::Question : MessageIcon::Exclamation,
                              question ? MessageButtons::YesNo : MessageButtons::Ok);
    const QString words = QString::fromStdString(text);
    if (!question) {
        QMessageBox::warning(&box, kPrintToFile, words);
        return MessageAnswer::Ok;
    }
    return QMessageBox::question(&box, kPrintToFile, words, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
                   QMessageBox::Yes
               ? MessageAnswer::Yes
               : MessageAnswer::No;
}

// Whether the document may be written at the name typed in the dialog's file box, looked at
// as the document will be written (db::FileWrittenWhole): what keeps a file from the name is
// told and the dialog stays for another name; a file there is replaced only after a Yes.
bool file_name_accepted(QWidget& box, Messages* messages, const QString& typed) {
    if (typed.trimmed().isEmpty()) {
        tell_in_dialog(box, messages, "Please type the name of the PDF file to print to.", false);
        return false;
    }
    // As the dialog names the file: a name without a folder is in the home folder.
    const QString path = QDir::isRelativePath(typed) ? QDir::homePath() + QDir::separator() + typed : typed;
    const std::filesystem::path name(path.toStdString());
    if (const auto refusal = db::FileWrittenWhole::refusal_before_writing(name)) {
        tell_in_dialog(box, messages,
                       "The printed document cannot be written to " + name.string() + ": " +
                           db::file_not_written_cause(name, *refusal) + ".\nPlease choose another name.",
                       false);
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return true;
    return tell_in_dialog(box, messages, name.string() + " already exists.\nDo you want to replace it?", true) ==
           MessageAnswer::Yes;
}

// Qt's print dialog checks the file named in it by opening the file through a link at the
// name and then removing the name where no file was there (a link to a file not yet made went
// before anything was printed), and tells a folder that does not exist as a file that is not
// writable. Its check of a file name gives way to the program's own (file_name_accepted); a
// printer chosen keeps the dialog's own checks of its settings.
void check_file_names_in(QPrintDialog& box, Messages* messages) {
    auto* buttons = box.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* file = box.findChild<QLineEdit*>("filename");
    if (buttons == nullptr || file == nullptr) return;  // a dialog made otherwise keeps its own checks
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &box, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, [&box, file, messages] {
        if (file->isEnabled()) {
            if (file_name_accepted(box, messages, file->text())) box.accept();
        } else if (!QMetaObject::invokeMethod(&box, "_q_checkFields")) {
            box.accept();
        }
    });
}

}  // namespace

void PrinterSurface::print_dialog() {
    bool accepted = true;
    if (pdf_file_.empty()) {
        if (dialog) {
            accepted = dialog(*printer_);
        } else {
            QPrintDialog box(printer_.get());
            check_file_names_in(box, messages_);
            accepted = box.exec() == QDialog::Accepted;
        }
    }
    status_ = accepted ? 0 : kPrintDialogCancelled;
}

void PrinterSurface::begin_document() { pages_.begin_document(); }

void PrinterSurface::end_page() { pages_.end_page(); }

void PrinterSurface::end_document() {
    const bool painting = painter_ != nullptr;
    const bool painted = !painting || painter_->end();
    painter_.reset();
    finish_file(painted);
    if (painting) renew_printer();
    pages_.end_document();
}

QPagedPaintDevice* PrinterSurface::begin_device_document() {
    end_document();
    return open_device();
}

QPagedPaintDevice* PrinterSurface::open_device() {
    file_failure_.clear();
    const QString name = printer_->outputFileName();
    if (name.isEmpty()) return printer_.get();
    file_ = std::make_unique<PrintedFile>(std::filesystem::path(name.toStdString()));
    if (const auto& failure = file_->file().failure()) {
        tell_file_failure(db::file_not_written_cause(file_->file().name(), *failure));
        file_.reset();
        return nullptr;
    }
    // The writer draws as the printer would: the same page, margins, full-page origin and
    // resolution, and the document's name as its title.
    pdf_ = std::make_unique<QPdfWriter>(file_.get());
    pdf_->setPageLayout(printer_->pageLayout());
    pdf_->setResolution(printer_->resolution());
    pdf_->setTitle(printer_->docName());
    pdf_->setCreator(printer_->creator());
    // The PDF writer has no colour mode of its own: a grey chosen in the print dialog is
    // kept by drawing every colour as its grey.
    in_grey_ = printer_->colorMode() == QPrinter::GrayScale;
    return pdf_.get();
}

void PrinterSurface::finish_file(bool painted) {
    if (!file_) return;
    pdf_.reset();
    in_grey_ = false;
    db::FileWrittenWhole& file = file_->file();
    if (const auto& failure = file.failure()) {
        tell_file_failure(db::file_not_written_cause(file.name(), *failure));
    } else if (!painted || !file_->written()) {
        file.abandon();
        tell_file_failure("the PDF writer could not " + std::string(file_->written() ? "finish" : "begin") +
                          " the document");
    } else if (!file_->finish()) {
        tell_file_failure(db::file_not_written_cause(file.name(), *file.failure()));
    }
    file_.reset();
}

void PrinterSurface::tell_file_failure(const std::string& cause) {
    const std::filesystem::path name = file_->file().name();
    file_failure_ = "The printed document could not be written to " + name.string() + ": " + cause + ".\n" +
                    db::name_left_as_it_was(name);
    if (messages_ != nullptr) messages_->show("PRINT TO FILE", file_failure_, MessageIcon::Exclamation, MessageButtons::Ok);
}

void PrinterSurface::renew_printer() {
    // Qt's PDF engine keeps the last colours of a finished document and starts the next
    // document on the same printer with them, so the next text can come out in the
    // previous page's colour. Each document gets a fresh printer with the same settings.
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setFullPage(true);
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        fresh->setOutputFormat(QPrinter::PdfFormat);
        fresh->setOutputFileName(printer_->outputFileName());
        fresh->setColorMode(printer_->colorMode());
    } else {
        fresh->setOutputFormat(QPrinter::NativeFormat);
        fresh->setPrinterName(printer_->printerName());
        fresh->setCopyCount(printer_->copyCount());
        fresh->setDuplex(printer_->duplex());
        fresh->setColorMode(printer_->colorMode());
    }
    fresh->setDocName(printer_->docName());
    fresh->setPageLayout(printer_->pageLayout());
    printer_ = std::move(fresh);
}

QPainter* PrinterSurface::painter_for_drawing() {
    const PageTracker::Step step = pages_.before_drawing();
    if (step == PageTracker::Step::StartDocument) {
        // A file that cannot be made is told, and the document draws nothing more.
        QPagedPaintDevice* device = open_device();
        if (device == nullptr) return nullptr;
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device)) {
            painter_.reset();
            if (file_) {
                finish_file(false);
                return nullptr;
            }
            pages_.end_document();
            throw RuntimeError(kPrinterError, "Printer error");
        }
    } else if (step == PageTracker::Step::NewPage && painter_) {
        if (pdf_) pdf_->newPage();
        else printer_->newPage();
    }
    if (!painter_) return nullptr;
    painter_->resetTransform();
    const double scale = (pdf_ ? pdf_->resolution() : printer_->resolution()) / 1440.0;
    painter_->scale(scale, scale);
    painter_->setRenderHint(QPainter::Antialiasing);
    return painter_.get();
}

}  // namespace velmorak
