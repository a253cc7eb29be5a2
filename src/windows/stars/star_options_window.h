#pragma once
// "STAR OPTIONS" and its "NAME STAR GROUPS": the star options of charts and
// listings, the star-zodiac settings and the nine star orb sets, and the names of the
// twelve user star groups. The rules live in StarOptionsModel and StarGroupNamesModel;
// these windows build their controls from the models' tables and forward events.

#include "stars/star_group_names.h"
#include "stars/star_options.h"
#include "windows/shell/tool_window.h"

#include <array>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velmorak {

class StarOptionsWindow : public ToolWindow {
    Q_OBJECT
public:
    inline static const char* kCaption = "STAR OPTIONS";

    // The model's lists are filled here (the window's Load); the controls show the
    // working copy after refresh().
    StarOptionsWindow(StarOptionsModel& model, std::string data_folder, HandlerGuard guard);

    // Shows the working copy of the stored options in every control.
    void refresh();
    QWidget* control(std::string_view name) const;
    // Puts the focus on charts_conj_stars.
    void focus_first();

Q_SIGNALS:
    void group_names_requested();

protected:
    void activate() override;

private:
    void build();
    void refresh_control(const StarOptionControl& c);
    QWidget* make_control(const StarOptionControl& c, QWidget* parent);

    StarOptionsModel& model_;
    std::string data_folder_;
    std::map<std::string, QWidget*, std::less<>> controls_;
    bool filling_ = false;
};

class StarGroupWindow : public ToolWindow {
    Q_OBJECT
public:
    inline static const char* kCaption = "NAME STAR GROUPS";

    StarGroupWindow(StarGroupNamesModel& model, HandlerGuard guard);

    QLineEdit* name_field(int k) const { return fields_[static_cast<std::size_t>(k - 1)]; }

protected:
    void activate() override;

private:
    StarGroupNamesModel& model_;
    std::array<QLineEdit*, 12> fields_{};
    bool leaving_ = false;
    // The field a refusal gives the focus back to: until it has it, the focus passing
    // through other fields is no visit of theirs.
    int returning_to_ = 0;
};

}  // namespace velmorak
