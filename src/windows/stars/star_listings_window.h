#pragma once
// The window "STAR LISTINGS": the bodies the star aspect listings compare the stars
// with, in the frames GEOCENTRIC, HELIOCENTRIC and LEMNICENTRIC, "List stars on the
// Horizon", "Group Aspects", and PRINT, DISPLAY and EXIT. The stars and their orbs
// come from the star options. The ticks live in the listing's StarListingChoices.

#include "data/options_state.h"
#include "listings/star_listing.h"
#include "windows/shell/tool_window.h"

#include <map>
#include <string>

class QCheckBox;
class QPushButton;

namespace velmorak {

inline constexpr const char* kStarListingsCaption = "STAR LISTINGS";

class StarListingsWindow : public ToolWindow {
    Q_OBJECT
public:
    StarListingsWindow(StarListingChoices& choices, std::string data_folder, HandlerGuard guard);

    // A fresh opening: every box clear, the boxes of bodies the option set leaves out
    // disabled (a disabled box keeps its tick).
    void open(const CurrentOptionSet& options);
    void refresh();
    void set_running(bool running);

    QCheckBox* box(const std::string& name) const;
    QPushButton* button(const char* name) const;

Q_SIGNALS:
    void display_requested();
    void print_requested();

protected:
    void activate() override;

private:
    StarListingChoices& choices_;
    std::string data_folder_;
    std::map<std::string, QCheckBox*> boxes_;
    bool refreshing_ = false;
};

}  // namespace velmorak
