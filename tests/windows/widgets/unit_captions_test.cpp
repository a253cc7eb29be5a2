// Unit captions ("Degs", "Mins", "Secs", "Hour") stand over the boxes they name, in
// the helper and in every window that has them, and go with a box that is hidden.

#include "windows/widgets/unit_captions.h"

#include "windows/settings/aspect_window.h"
#include "windows/biography/biography_windows.h"
#include "windows/charts/chart_window.h"
#include "windows/biography/epoch_windows.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/biography/predictive_print_window.h"
#include "windows/settings/settings_windows.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;

int centre_x(const QWidget& widget, const QWidget& window) {
    return widget.mapTo(&window, widget.rect().center()).x();
}

// Each shown caption is centred over its box (within two pixels) and above it, and
// its centre lies over no other box of that row. Returns the captions it looked at.
std::vector<QLabel*> expect_captions_over_boxes(QWidget& window, const std::string& name) {
    std::vector<QLabel*> captions;
    for (QLabel* caption : window.findChildren<QLabel*>()) {
        QWidget* box = caption->buddy();
        if (!caption->property(kUnitCaptionProperty).toBool() || !caption->isVisible()) continue;
        captions.push_back(caption);
        const std::string what = name + ": " + caption->text().toStdString();
        EXPECT_TRUE(box->isVisible()) << what;
        EXPECT_NEAR(centre_x(*caption, window), centre_x(*box, window), 2) << what;
        EXPECT_LE(caption->mapTo(&window, caption->rect().bottomLeft()).y(), box->mapTo(&window, QPoint(0, 0)).y())
            << what;
        // No neighbour (the N/S box between degrees and minutes) is under the caption's centre.
        const int box_top = box->mapTo(&window, QPoint(0, 0)).y();
        for (QWidget* other : box->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == box || other == caption || !other->isVisible() || qobject_cast<QLabel*>(other)) continue;
            const QRect r(other->mapTo(&window, QPoint(0, 0)), other->size());
            if (r.top() != box_top) continue;
            EXPECT_FALSE(r.left() <= centre_x(*caption, window) && centre_x(*caption, window) <= r.right())
                << what << " over " << other->objectName().toStdString();
        }
    }
    return captions;
}

TEST(UnitCaptions, EachWordStandsOverTheBoxItNamesAndIsShownOnlyWithIt) {
    test::test_application();
    QWidget window;
    auto* grid = new QGridLayout(&window);
    // A wide place box above makes the columns wider than the boxes, as in the windows.
    grid->addWidget(new QLineEdit(&window), 0, 1, 1, 4);
    grid->addWidget(new QLabel("Latitude:", &window), 2, 0);
    std::vector<QLineEdit*> boxes;
    const int widths[] = {56, 28, 56, 56};  // degrees, N/S, minutes, seconds
    for (int k = 0; k < 4; ++k) {
        auto* box = new QLineEdit(&window);
        box->setObjectName(QString("box%1").arg(k));
        box->setFixedWidth(widths[k]);
        grid->addWidget(box, 2, 1 + k);
        boxes.push_back(box);
    }
    auto* hidden = new QLineEdit(&window);
    hidden->hide();
    grid->addWidget(hidden, 2, 5);
    const std::vector<QLabel*> captions = add_unit_captions(
        *grid, 1, {{"Degs", boxes[0]}, {"Mins", boxes[2]}, {"Secs", boxes[3]}, {"Frac", hidden}});
    ASSERT_EQ(captions.size(), 4u);
    window.resize(600, 120);
    window.show();
    settle();

    EXPECT_EQ(expect_captions_over_boxes(window, "grid").size(), 3u);
    EXPECT_EQ(captions[1]->text(), "Mins");
    EXPECT_FALSE(captions[3]->isVisible());  // its box was hidden before the captions were made

    boxes[3]->hide();
    EXPECT_FALSE(captions[2]->isVisible());
    boxes[3]->show();
    EXPECT_TRUE(captions[2]->isVisible());
    hidden->setVisible(true);
    settle();
    EXPECT_TRUE(captions[3]->isVisible());
    EXPECT_EQ(expect_captions_over_boxes(window, "grid").size(), 4u);
}

TEST(UnitCaptions, EveryWindowWithCoordinateOrTimeBoxesHasItsCaptionsOverThem) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder r("velmorak_captions_");
    r.shell.start();
    settle();
    Shell& shell = r.shell;

    EventEntryWindow& entry = shell.entry_window();
    entry.show();
    ChartWindow& chart = shell.chart_window();
    chart.show();
    BiographyItemWindow& item = shell.biography_windows().item_window();
    item.show();
    item.findChild<QCheckBox*>("different_place")->setChecked(true);
    PredictivePrintWindow& predictive = shell.biography_windows().predictive_print_window();
    predictive.show();
    predictive.findChild<QCheckBox*>("same_location")->setChecked(true);
    EpochOptionsWindow& epoch = shell.epoch_windows().options_window();
    epoch.show();
    epoch.findChild<QGroupBox*>("place_frame")->show();
    AspectWindow& aspects = shell.settings().aspects();
    aspects.show();
    settle();
    // The chart's time panel and the aspect's details, which the windows show on demand.
    for (QWidget* w = chart.adjust_frame(); w != nullptr && w != &chart; w = w->parentWidget()) w->show();
    aspects.findChild<QGroupBox*>("aspect_frame")->show();
    settle();

    struct Case {
        QWidget* window;
        const char* name;
        std::vector<QString> words;  // the captions it shows, in any order
    };
    const Case cases[] = {
        {&entry, "entry", {"Degs", "Mins", "Hour", "Mins"}},
        {&chart, "chart", {"Hrs", "Mins", "Secs"}},
        {&item, "EVENT", {"Degs", "Mins", "Secs"}},
        {&predictive, "predictive", {"Hour", "Mins", "Degs", "Min"}},
        {&epoch, "epoch options", {"Degs", "Min", "Sec"}},
        {&aspects, "aspects", {"Degs", "Mins", "Degs", "Mins"}},
    };
    const char* keep = std::getenv("VELMORAK_KEEP_SHOTS");  // a folder for screenshots to look at
    for (const Case& c : cases) {
        if (keep != nullptr) c.window->grab().save(QString(keep) + "/captions_" + c.name + ".png");
        std::vector<QString> shown;
        for (QLabel* caption : expect_captions_over_boxes(*c.window, c.name)) shown.push_back(caption->text());
        for (const QString& word : c.words)
            EXPECT_NE(std::find(shown.begin(), shown.end(), word), shown.end()) << c.name << ": " << word.toStdString();
    }
    for (QWidget* window : {static_cast<QWidget*>(&entry), static_cast<QWidget*>(&chart), static_cast<QWidget*>(&item),
                            static_cast<QWidget*>(&predictive), static_cast<QWidget*>(&epoch),
                            static_cast<QWidget*>(&aspects)})
        window->hide();
    shell.main_window().hide();
}

}  // namespace
}  // namespace velmorak
