#pragma once
// The window "LIST STARS": which stars the star positions listing lists (all, those
// with a Bayer letter, the star-zodiac stars, the chart stars or a user group), a
// magnitude limit, the order of the lines, the year of the positions, and PRINT,
// DISPLAY and EXIT. The choices live in the listing's StarPositionChoices and stay
// while the program runs.

#include "listings/star_positions.h"
#include "windows/shell/tool_window.h"

#include <array>
#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmorak {

inline constexpr const char* kListStarsCaption = "LIST STARS";

class ListStarsWindow : public ToolWindow {
    Q_OBJECT
public:
    ListStarsWindow(StarPositionChoices& choices, std::string data_folder, HandlerGuard guard);

    // The captions of the twelve group buttons.
    void set_group_names(const std::array<std::string, 12>& names);
    void refresh();
    void set_running(bool running);

    QRadioButton* radio(const char* name) const;
    QLineEdit* field(const char* name) const;
    QPushButton* button(const char* name) const;

Q_SIGNALS:
    void display_requested();
    void print_requested();

protected:
    void activate() override;

private:
    StarPositionChoices& choices_;
    std::string data_folder_;
    std::array<QRadioButton*, 16> stars_{};
    std::array<QRadioButton*, 3> magnitudes_{};
    std::array<QRadioButton*, 10> orders_{};
    QLineEdit* year_ = nullptr;
    QLineEdit* limit_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace velmorak
