#pragma once
// "COLOURS": the colour set editor for the screen or the printer. The rules are
// ColourWindowModel's; this class paints the 133 swatches (a miniature chart, the chart
// and table elements, the tables' glyphs), asks the colour dialog and forwards clicks.

#include "windows/settings/colour_window_model.h"
#include "windows/settings/settings_window.h"

#include <QSize>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velmorak {

class ErrorReport;
class ColourFill;
class GlyphView;

class ColourWindow : public SettingsWindow {
    Q_OBJECT
public:
    ColourWindow(Program& program, ErrorReport& errors, std::function<void()> leave, QWidget* parent = nullptr);

    // The main window's "DISPLAY COLOURS" (device 1) or "PRINTER COLOURS" (0).
    void open(std::int16_t device);

    ColourWindowModel& model() { return model_; }
    QComboBox* set_list() const { return colour_sets_; }
    QLineEdit* name_box() const { return name_; }
    // The colour a swatch shows now.
    std::int32_t shown_colour(int swatch) const;
    // A click on swatch `swatch` that chose `colour` in the dialog (nullopt: Cancel).
    void pick(int swatch, std::optional<std::int32_t> colour);

    // The colour dialog; tests put their own answer here.
    std::function<std::optional<std::int32_t>(std::int32_t current, const QString& title)> ask_colour;

protected:
    void refresh() override;
    void activated() override { model_.activate(); }
    // The close box leaves the window as EXIT does, with the same question.
    bool leave_on_close() override;

private:
    void build();
    QWidget* build_miniature_chart(QWidget* parent);
    void click(int swatch);

    ColourWindowModel model_;
    // Per swatch the widget that shows its colour: a GlyphView or a ColourFill.
    std::vector<QWidget*> samples_;
    std::array<QCheckBox*, 6> flags_{};
    QComboBox* colour_sets_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* delete_ = nullptr;
    // The window's size while no set was open, before a set made it grow.
    QSize size_without_set_;
};

}  // namespace velmorak
