#pragma once
// The two small windows of a listed biography page: "ab_options", where the user types
// a lifetime date to list from again, and "ab_events" (EVENT), which shows a clicked
// phenomenon with its moment, draws its bi-wheel and saves the moment as an event.
// Their rules are in biography_item_model.h; these classes only forward.

#include "windows/biography/biography_item_model.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmorak {

class Messages;

// Selects a box's text on entry and runs its check on leaving: a refused entry keeps
// the focus in the box. `before` may rewrite the text first (upper case).
class FieldChecks : public QObject {
public:
    using Check = std::function<bool(const std::string& text)>;
    explicit FieldChecks(QWidget* window) : QObject(window), window_(window) {}
    void add(QLineEdit* box, Check check, bool upper_case = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Check check;
        bool upper_case = false;
    };
    QWidget* window_;
    std::map<QObject*, Entry> boxes_;
};

// "ab_options": the restart date.
class BiographyRestartWindow : public QWidget {
public:
    BiographyRestartWindow(Messages& messages, std::function<void()> restart, std::function<void()> cancel);
    // Lays the day and month boxes out by the date format; the first takes the focus.
    void activate(bool option_date_format);
    QLineEdit* box(const std::string& name) const;
    QPushButton* restart_button() const { return restart_; }
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* label_dmy() const { return label_dmy_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Messages& messages_;
    std::map<std::string, QLineEdit*> boxes_;
    QLabel* label_dmy_ = nullptr;
    QPushButton* restart_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// "ab_events": one phenomenon of the page.
class BiographyItemWindow : public QWidget {
public:
    struct Commands {
        std::function<void()> display, save, exit, place;
    };
    BiographyItemWindow(Messages& messages, Commands commands);
    void show_labels(const BiographyItemLabels& labels);
    // The new place when "Different place for the event" is ticked; else null.
    const ItemPlace* new_place();
    void set_place(const std::string& place, const std::array<std::string, 8>& coordinates);
    void untick_different_place();
    QLabel* label(const std::string& name) const;
    QLineEdit* box(const std::string& name) const;
    QPushButton* command(const std::string& name) const;
    QCheckBox* different_place() const { return different_place_; }
    QGroupBox* frame_place() const { return frame_place_; }
    std::string new_place_text() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Messages& messages_;
    std::map<std::string, QLabel*> labels_;
    std::map<std::string, QLineEdit*> boxes_;
    std::map<std::string, QPushButton*> commands_;
    QWidget* glyph_line_ = nullptr;
    QCheckBox* different_place_ = nullptr;
    QGroupBox* frame_place_ = nullptr;
    ItemPlace place_{};
};

}  // namespace velmorak
