// Captions kept within the screen: a caption too wide for its room is laid over as few lines
// as keep within it, about even, its words in order; at a font where it fits it is shown as
// designed, and a control's caption follows the font the user chooses while it is shown.

#include "windows/widgets/text_width.h"

#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace velmorak {
namespace {

using test::settle;

// Ten pixels a character of the widest line: the lines a caption is laid in can be told by
// counting.
int ten_a_character(const QString& text) {
    qsizetype widest = 0;
    for (const QString& line : text.split('\n')) widest = std::max(widest, line.size());
    return 10 * static_cast<int>(widest);
}

TEST(CaptionLines, ACaptionTooWideForItsRoomIsLaidOverTheFewestEvenLinesThatKeepWithinIt) {
    struct Case {
        const char* what;
        QString caption;
        int room;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"fits: as designed", "GIVE NAMES TO THE STAR GROUPS", 290, {"GIVE NAMES TO THE STAR GROUPS"}},
        {"its own line breaks kept where it fits", "Display stars\nin their colour", 150, {"Display stars\nin their colour"}},
        {"two lines, the longer as short as can be", "GIVE NAMES TO THE STAR GROUPS", 200,
         {"GIVE NAMES TO", "THE STAR GROUPS"}},
        {"three lines where two do not keep within", "ADD NEW ASPECT AND ASSOCIATED ORBS", 150,
         {"ADD NEW ASPECT", "AND ASSOCIATED", "ORBS"}},
        {"its own line breaks give way", "Display stars in the\nselected colour", 190,
         {"Display stars in", "the selected colour"}},
        {"a word wider than the room stands alone", "RECALCULATE DATABASE", 50, {"RECALCULATE", "DATABASE"}},
        {"one word is left as it is", "RECALCULATE", 50, {"RECALCULATE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(caption_lines(c.caption, c.room, ten_a_character), c.lines);
    }
}

// A command, a check box and a label on the test's screen, at the application's font and at
// one so large that each caption on one line would pass half the screen's width: laid over
// lines within that half there, and back as designed when the font is set back.
TEST(CaptionWithinScreen, ALongCaptionIsLaidOverLinesAtALargeFontAndShownAsDesignedAgainAtTheFirst) {
    test::test_application();
    const QFont started = QApplication::font();
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(started);
        settle();
    });
    const QString caption = "GIVE NAMES TO THE STAR GROUPS";
    QWidget window;
    auto* command = new QPushButton(caption, &window);
    auto* box = new QCheckBox(caption, &window);
    auto* label = new QLabel(caption, &window);
    keep_caption_within_screen(*command);
    keep_caption_within_screen(*box);
    keep_caption_within_screen(*label);
    window.show();
    settle();
    const int half = window.screen()->availableGeometry().width() / 2;
    ASSERT_LT(command->fontMetrics().horizontalAdvance(caption), half) << "the test's font fits the screen";
    const auto texts = [&] { return QStringList{command->text(), box->text(), label->text()}; };
    EXPECT_EQ(texts(), QStringList({caption, caption, caption}));

    QFont large = started;
    large.setPointSizeF(started.pointSizeF() * (2.0 * half / command->fontMetrics().horizontalAdvance(caption)));
    QApplication::setFont(large);
    settle();
    for (const QString& shown : texts()) {
        EXPECT_TRUE(shown.contains('\n')) << shown.toStdString();
        EXPECT_EQ(QString(shown).replace('\n', ' '), caption);
        EXPECT_LE(command->fontMetrics().size(Qt::TextShowMnemonic, shown).width(), half) << shown.toStdString();
    }
    EXPECT_LE(label->sizeHint().width(), half);

    QApplication::setFont(started);
    settle();
    EXPECT_EQ(texts(), QStringList({caption, caption, caption}));
}

}  // namespace
}  // namespace velmorak
