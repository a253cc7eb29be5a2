#pragma once
// The window "ASPECTS AND PLANETARY SEPARATIONS LISTINGS": the bodies of the aspect
// listing's four frames in two columns each, the choice between a separations and an
// aspects listing with "Group Aspects", and PRINT, DISPLAY and EXIT. The ticks and
// choices live in the listing's AspectPairChoices; this window shows and sets them.

#include "listings/aspect_pairs.h"
#include "windows/listings/listing_windows_model.h"
#include "windows/shell/tool_window.h"

#include <map>
#include <string>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace velmorak {

class AspectPairsWindow : public ToolWindow {
    Q_OBJECT
public:
    AspectPairsWindow(AspectPairChoices& choices, std::string data_folder, HandlerGuard guard);

    // A fresh opening: every box clear, the boxes of bodies the option set leaves out
    // disabled (they keep their ticks).
    void open(const CurrentOptionSet& options);
    // Shows the choices as they stand.
    void refresh();
    void set_running(bool running);

    QCheckBox* box(const std::string& name) const;
    QPushButton* button(const char* name) const;
    QRadioButton* radio(const char* name) const;
    QCheckBox* grouped() const { return grouped_; }

Q_SIGNALS:
    void display_requested();
    void print_requested();

protected:
    // Each activation: the background, and the first frame back to "Geocentric".
    void activate() override;

private:
    AspectPairChoices& choices_;
    std::string data_folder_;
    std::map<std::string, QCheckBox*> boxes_;
    QCheckBox* grouped_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace velmorak
