#pragma once
// The windows that start the planetary and the elements listings: "PLANETARY
// LISTINGS" (the 48 bodies of the geocentric, heliocentric and lemnicentric frames)
// and "HELIOCENTRIC ELEMENTS LISTINGS" (33 aspecting bodies against 13 nodes and 14
// perihelia), each with DISPLAY, PRINT and EXIT. The ticks live in the listing's
// choices; these windows show and set them. Each opening starts with every box clear,
// and each activation enables the boxes whose option is on in the listings' option
// set (a disabled box keeps its tick).

#include "listings/aspect_pairs.h"
#include "listings/listed_bodies.h"
#include "windows/shell/tool_window.h"

#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmorak {

struct CurrentOptionSet;

// What both windows share: named check boxes bound to ticks and enabled by options,
// the three buttons, the background picture.
class BodyBoxesWindow : public ToolWindow {
    Q_OBJECT
public:
    BodyBoxesWindow(const CurrentOptionSet& options, std::string data_folder, HandlerGuard guard);

    QCheckBox* box(const std::string& name) const;
    QPushButton* button(const char* name) const;
    void set_running(bool running);

Q_SIGNALS:
    void display_requested();
    void print_requested();

protected:
    struct Box {
        QCheckBox* check;
        bool* tick;
        BodyOption option;
    };
    // A check box of a frame, bound to its tick.
    QCheckBox* add_box(QWidget* frame, std::string_view name, std::string_view caption, bool& tick, BodyOption option);
    // Makes the three buttons; their owner lays them out.
    void make_buttons();
    // Shows the ticks as they stand and enables each box by its option.
    void refresh();
    void activate() override;

private:
    const CurrentOptionSet& options_;
    std::string data_folder_;
    std::vector<Box> boxes_;
    std::map<std::string, QCheckBox*, std::less<>> by_name_;
    bool refreshing_ = false;
};

class PlanetaryListingWindow : public BodyBoxesWindow {
    Q_OBJECT
public:
    PlanetaryListingWindow(PlanetaryChoices& choices, const CurrentOptionSet& options, std::string data_folder,
                           HandlerGuard guard);
    // A fresh opening: every box clear.
    void open();

private:
    PlanetaryChoices& choices_;
};

class ElementsListingWindow : public BodyBoxesWindow {
    Q_OBJECT
public:
    ElementsListingWindow(ElementsChoices& choices, const AspectPairChoices& kind, const CurrentOptionSet& options,
                          std::string data_folder, HandlerGuard guard);
    void open();
    QLabel* kind_line() const { return kind_; }

protected:
    void activate() override;

private:
    ElementsChoices& choices_;
    const AspectPairChoices& kind_choice_;
    QLabel* kind_ = nullptr;
};

// The line the elements window shows about the kind in force.
std::string elements_kind_text(const AspectPairChoices& kind);

}  // namespace velmorak
