// Rows tall enough for the marks over capitals keep the size the style gives each: the same
// name with an icon, a check box, a font of its own, another alignment or a size the model
// gives is measured as such, whichever rows the delegate measured before, and a name laid
// over lines is as high as its row's width makes it. A row is measured again when its name,
// icon or check box changes, when the view's font or style does, and after more names than
// the delegate keeps.

#include "windows/widgets/marked_rows.h"

#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmorak {
namespace {

QStyleOptionViewItem options_of(const QTreeView& view) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.widget = &view;
    option.decorationSize = QSize(16, 16);
    option.features = QStyleOptionViewItem::HasDisplay;
    return option;
}

TEST(MarkedRows, EachRowIsTheSizeTheStyleGivesItWhateverRowsWereMeasuredBefore) {
    test::test_application();
    const QString name = "Örebro";
    QStandardItemModel model;
    const auto add = [&](const char* what, auto&& set) {
        auto* item = new QStandardItem(name);
        item->setData(what, Qt::UserRole);
        set(*item);
        model.appendRow(item);
    };
    QPixmap folder(16, 16);
    folder.fill(Qt::darkYellow);
    QFont own;
    own.setPointSize(own.pointSize() * 2);
    own.setBold(true);
    add("plain", [](QStandardItem&) {});
    add("with an icon", [&](QStandardItem& item) { item.setIcon(QIcon(folder)); });
    add("with a check box", [](QStandardItem& item) {
        item.setCheckable(true);
        item.setCheckState(Qt::Checked);
    });
    add("in a font of its own", [&](QStandardItem& item) { item.setFont(own); });
    add("aligned right", [](QStandardItem& item) { item.setTextAlignment(Qt::AlignRight | Qt::AlignVCenter); });
    add("of a size the model gives", [](QStandardItem& item) { item.setSizeHint(QSize(300, 3)); });
    add("of another text", [](QStandardItem& item) { item.setText("Örebro and the lakes around it"); });
    QTreeView view;
    view.setModel(&model);

    MarkedRowsDelegate marked(&view);
    QStyledItemDelegate styled(&view);
    const QStyleOptionViewItem option = options_of(view);
    const int least = marked_row_height(view.font());
    std::vector<int> rows(static_cast<std::size_t>(model.rowCount()));
    for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = static_cast<int>(row);
    // Forward, backward and forward again: a size kept from one row is never another's.
    std::vector<int> order = rows;
    order.insert(order.end(), rows.rbegin(), rows.rend());
    order.insert(order.end(), rows.begin(), rows.end());
    for (const int row : order) {
        const QModelIndex index = model.index(row, 0);
        SCOPED_TRACE(index.data(Qt::UserRole).toString().toStdString());
        const QSize styles = styled.sizeHint(option, index);
        const QSize size = marked.sizeHint(option, index);
        EXPECT_EQ(size.width(), styles.width());
        EXPECT_EQ(size.height(), std::max(styles.height(), least));
    }

    // A name laid over lines is as high as its row's width makes it.
    QStyleOptionViewItem wrapped = option;
    wrapped.features |= QStyleOptionViewItem::WrapText;
    const QModelIndex longer = model.index(model.rowCount() - 1, 0);
    wrapped.rect = QRect(0, 0, 60, 20);
    const int narrow = styled.sizeHint(wrapped, longer).height();
    wrapped.rect = QRect(0, 0, 1000, 20);
    ASSERT_GT(narrow, styled.sizeHint(wrapped, longer).height()) << "the narrow row lays the name over lines";
    for (const int width : {1000, 60, 1000}) {
        SCOPED_TRACE(width);
        wrapped.rect = QRect(0, 0, width, 20);
        EXPECT_EQ(marked.sizeHint(wrapped, longer).height(),
                  std::max(styled.sizeHint(wrapped, longer).height(), least));
    }
}

TEST(MarkedRows, ARowIsMeasuredAgainWhenItsNameIconCheckBoxFontOrStyleChanges) {
    test::test_application();
    QStandardItemModel model;
    QPixmap folder(16, 16);
    folder.fill(Qt::darkYellow);
    for (const char* name : {"Örebro", "Åre", "Velmorak.zod.mdb"})
        model.appendRow(new QStandardItem(QIcon(folder), name));
    // Made before the view drawn in it, so that it outlives the view.
    const std::unique_ptr<QStyle> other(QStyleFactory::create(
        QApplication::style()->name().compare("windows", Qt::CaseInsensitive) == 0 ? "Fusion" : "Windows"));
    ASSERT_NE(other, nullptr);
    QTreeView view;
    view.setModel(&model);
    MarkedRowsDelegate marked(&view);
    QStyledItemDelegate styled(&view);
    QPixmap small(8, 8);
    small.fill(Qt::darkGreen);
    QStyleOptionViewItem option = options_of(view);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"the font three times as large",
         [&] {
             QFont large = view.font();
             large.setPointSizeF(view.font().pointSizeF() * 3);
             view.setFont(large);
             option = options_of(view);
         }},
        {"a name longer", [&] { model.item(0)->setText("Örebro and the lakes around it"); }},
        {"an icon smaller", [&] { model.item(1)->setIcon(QIcon(small)); }},
        {"an icon taken away", [&] { model.item(2)->setIcon(QIcon()); }},
        {"a check box given",
         [&] {
             model.item(2)->setCheckable(true);
             model.item(2)->setCheckState(Qt::Checked);
         }},
        {"the font as small as the desktop's",
         [&] {
             view.setFont(QFont());
             option = options_of(view);
         }},
        {"another style",
         [&] {
             view.setStyle(other.get());
             option = options_of(view);
         }},
        {"thousands of other names measured",
         [&] {
             QStandardItemModel others;
             for (int n = 0; n < 5000; ++n) others.appendRow(new QStandardItem(QString("Chart %1").arg(n)));
             for (int n = 0; n < others.rowCount(); ++n) marked.sizeHint(option, others.index(n, 0));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        for (int row = 0; row < model.rowCount(); ++row) {
            SCOPED_TRACE(model.item(row)->text().toStdString());
            const QModelIndex index = model.index(row, 0);
            const QSize styles = styled.sizeHint(option, index);
            const QSize size = marked.sizeHint(option, index);
            EXPECT_EQ(size.width(), styles.width());
            EXPECT_EQ(size.height(), std::max(styles.height(), marked_row_height(option.font)));
        }
    }
}

}  // namespace
}  // namespace velmorak
