#pragma once
// The chart print window "CHART PRINT OPTIONS": the chart pages of each world view to
// print in one batch, for the birth chart of the active event and for its epoch
// chart: "Standard", "Star", "Compare Chart" and "Harmonics Chart" of the geocentric,
// lemnicentric and Tychonic views, the heliocentric ones with "Triple", the
// Geo/Helio "Standard" and "Star", and "All Planetary Systems".

#include "display/batch_printing.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace velmorak {

class ChartPrintWindow : public QWidget {
public:
    explicit ChartPrintWindow(QWidget* parent = nullptr);

    // "PRINT CHARTS" hands over the ticked boxes; "CANCEL" asks to close.
    std::function<void(const ChartPrintChoices&)> on_print;
    std::function<void()> on_cancel;

    // What the window does each time it becomes active: every chart box unticked,
    // "Birth Charts" ticked and "Epoch Charts" unticked, both shown only when the
    // event has a stored epoch; the Geo/Helio frame only while that option is on;
    // the "Compare Chart" boxes only while a compared event is chosen.
    void activate(bool epoch_exists, bool geo_helio_option, bool comparing);
    // The Geo/Helio frame's visibility; hiding it unticks its boxes.
    void show_geo_helio(bool visible);
    // The four "Compare Chart" boxes' visibility; hiding them unticks them.
    void show_compare(bool visible);

    ChartPrintChoices choices() const;
    // A box or button by its control name ("Geo_standard", "birth", "Print_charts" ...).
    QCheckBox* box(const std::string& name) const;
    QPushButton* button(const std::string& name) const;
    QGroupBox* frame(const std::string& name) const;

private:
    QCheckBox* add_box(QWidget* parent, const char* name, const char* caption);
    void load_background();

    std::map<std::string, QCheckBox*, std::less<>> boxes_;
    std::map<std::string, QGroupBox*, std::less<>> frames_;
    QPushButton* print_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmorak
