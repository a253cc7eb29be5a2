#pragma once
// The search window SIMILARS: the world-view pair, the charts compared, the five
// comparisons with their option frames, the four body panels, and DISPLAY, PRINT and
// EXIT. What is on view and every value live in SimilarsWindowModel; this window
// shows them (twips of the layout turned into pixels) and hands the user's choices to
// the model, which stores each at once.

#include "windows/listings/similars_window_model.h"
#include "windows/shell/tool_window.h"

#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velmorak {

class Messages;

class SimilarsWindow : public ToolWindow {
    Q_OBJECT
public:
    // inputs: what the panels follow besides the window, as it stands now.
    SimilarsWindow(SimilarsWindowModel& model, Messages& messages, std::function<SimilarsDisplayInputs()> inputs,
                   HandlerGuard guard);

    // Shows the model as it stands.
    void refresh();
    void set_running(bool running);
    void set_geo_hel_offered(bool offered);

    QCheckBox* box(const std::string& name) const;
    QRadioButton* radio(const std::string& name) const;
    QLineEdit* text_box(const std::string& name) const;
    QPushButton* button(const char* name) const;
    QGroupBox* frame(const std::string& name) const;
    QLabel* label(const std::string& name) const;
    QComboBox* aspect_sets() const { return aspect_sets_; }

    // Pixels of a twips measure.
    static int pixels(int twips) { return twips / 13; }

Q_SIGNALS:
    void display_requested();
    void print_requested();
    // Each activation: the controller recalculates and refreshes.
    void activated();
    // The aspect-set list is about to be used: its entries are to be filled again.
    void aspect_sets_wanted();

protected:
    void activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_ = nullptr;  // the fixed form, in the window's scrolling body

    void build_panel(Panel panel, const std::string& prefix, const std::string& suffix);
    void orb_left(SimilarsOrbBox box, QLineEdit* edit);
    void hits_left(QLineEdit* edit);

    SimilarsWindowModel& model_;
    Messages& messages_;
    std::function<SimilarsDisplayInputs()> inputs_;
    std::map<std::string, QRadioButton*> radios_;
    std::map<std::string, QCheckBox*> boxes_;
    std::map<std::string, QLineEdit*> texts_;
    std::map<std::string, QGroupBox*> frames_;
    std::map<std::string, QLabel*> labels_;
    std::array<QGroupBox*, 4> panels_{};
    std::array<QGroupBox*, 4> house_frames_{};
    QComboBox* aspect_sets_ = nullptr;
    bool refreshing_ = false;
    bool checking_ = false;
};

}  // namespace velmorak
