#pragma once
// The printing control: the print dialog, one document per printing command, and
// the paper surface that drawing goes to while the printer flag is on.

#include "display/surface.h"

namespace velmorak {

// Status after the user cancelled the print dialog.
inline constexpr int kPrintDialogCancelled = -3018;

class PrintControl {
public:
    virtual ~PrintControl() = default;

    virtual Surface& surface() = 0;

    // Shows the print dialog and returns when it closes; status() tells the outcome.
    virtual void print_dialog() = 0;
    // 0, or kPrintDialogCancelled after a cancelled dialog.
    virtual int status() const = 0;
    // Later output goes to the first page of a new document.
    virtual void begin_document() = 0;
    // Ends the current page: the next drawing starts a new page of the same document.
    // A page on which nothing was drawn is never emitted.
    virtual void end_page() = 0;
    // Finishes the document (the printing command is over). Does nothing when no
    // document is open.
    virtual void end_document() = 0;
};

}  // namespace velmorak

namespace velmorak {

// The page bookkeeping of a printed document: pages are started by the first
// drawing after a page end, so an ended page followed by nothing adds no sheet.
class PageTracker {
public:
    enum class Step { None, StartDocument, NewPage };

    void begin_document() {
        if (!open_) {
            open_ = true;
            pages_ = 0;
            page_has_drawing_ = false;
        }
    }
    void end_page() {
        if (page_has_drawing_) page_ended_ = true;
    }
    // Returns true when a document with at least one page was open.
    bool end_document() {
        const bool had_pages = open_ && pages_ > 0;
        open_ = false;
        page_has_drawing_ = false;
        page_ended_ = false;
        return had_pages;
    }
    // Called before every drawing: what the device must do first.
    Step before_drawing() {
        if (!open_) begin_document();
        Step step = Step::None;
        if (pages_ == 0) {
            step = Step::StartDocument;
            pages_ = 1;
        } else if (page_ended_) {
            step = Step::NewPage;
            ++pages_;
        }
        page_ended_ = false;
        page_has_drawing_ = true;
        return step;
    }
    bool open() const { return open_; }
    int pages() const { return pages_; }

private:
    bool open_ = false;
    bool page_has_drawing_ = false;
    bool page_ended_ = false;
    int pages_ = 0;
};

}  // namespace velmorak
