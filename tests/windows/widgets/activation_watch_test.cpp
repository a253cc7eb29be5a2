// A window's activations told from its coming back after a dialog it opened.

#include "windows/widgets/activation_watch.h"

#include "windows/shell/shell_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmorak {
namespace {

TEST(ActivationWatch, ComingBackFromADialogIsNoNewActivationButTheNextOneIs) {
    test::test_application();
    QWidget other_window;
    QDialog dialog;
    other_window.show();
    dialog.show();
    const QEvent activate(QEvent::WindowActivate);
    const QEvent deactivate(QEvent::WindowDeactivate);
    const QEvent show(QEvent::Show);

    ActivationWatch watch;
    EXPECT_TRUE(watch.is_new_activation(activate));
    EXPECT_FALSE(watch.is_new_activation(deactivate));
    EXPECT_FALSE(watch.is_new_activation(show));

    // Left for another ordinary window: coming back is a new activation.
    QApplication::setActiveWindow(&other_window);
    ASSERT_EQ(QApplication::activeWindow(), &other_window);
    watch.is_new_activation(deactivate);
    EXPECT_TRUE(watch.is_new_activation(activate));

    // Left for a dialog: coming back is not, the activation after it is again.
    QApplication::setActiveWindow(&dialog);
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    watch.is_new_activation(deactivate);
    EXPECT_FALSE(watch.is_new_activation(show)) << "other events leave the mark alone";
    EXPECT_FALSE(watch.is_new_activation(activate));
    EXPECT_TRUE(watch.is_new_activation(activate));
    dialog.hide();
    other_window.hide();
}

}  // namespace
}  // namespace velmorak
