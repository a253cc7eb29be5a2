#pragma once
// "STAR OPTIONS" and its "NAME STAR GROUPS": the star options of charts and
// listings, the star-zodiac settings and the nine star orb sets, and the names of the
// twelve user star groups. The rules live in StarOptionsModel and StarGroupNamesModel;
// these windows build their controls from the models' tables and forward events.

#include "stars/star_group_names.h"
#include "stars/star_options.h"
#include "windows/activation_watch.h"

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velmorak {

using HandlerGuard = std::function<void(const std::function<void()>&)>;

class StarOptionsWindow : public QWidget {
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

    void exit_window();

Q_SIGNALS:
    void exited();
    void group_names_requested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void activate();
    void refresh_control(const StarOptionControl& c);
    QWidget* make_control(const StarOptionControl& c, QWidget* parent);

    StarOptionsModel& model_;
    std::string data_folder_;
    HandlerGuard guard_;
    ActivationWatch activations_;
    std::map<std::string, QWidget*, std::less<>> controls_;
    bool filling_ = false;
};

class StarGroupWindow : public QWidget {
    Q_OBJECT
public:
    inline static const char* kCaption = "NAME STAR GROUPS";

    StarGroupWindow(StarGroupNamesModel& model, HandlerGuard guard);

    QLineEdit* name_field(int k) const { return fields_[static_cast<std::size_t>(k - 1)]; }
    void exit_window();

Q_SIGNALS:
    void exited();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activate();

    StarGroupNamesModel& model_;
    HandlerGuard guard_;
    ActivationWatch activations_;
    std::array<QLineEdit*, 12> fields_{};
    bool leaving_ = false;
    // The field a refusal gives the focus back to: until it has it, the focus passing
    // through other fields is no visit of theirs.
    int returning_to_ = 0;
};

}  // namespace velmorak
