#pragma once
// Whether a list shows the marks over capital letters whole, judged by the ink it draws: the
// text of a cell, as the view paints it in its row, reaches as high and as low as the same
// text drawn with no row around it in the view's font. A row too low for the marks cuts the
// top of "Ö" or "Å" and so draws less high.

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <map>
#include <utility>

namespace velmorak::test {

// The first and last pixel rows of `area` holding ink: pixels that differ clearly from the
// colour most of the area has. {-1, -1} when there is none.
inline std::pair<int, int> ink_rows(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    std::pair<int, int> rows{-1, -1};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) < 96) continue;
            if (rows.first < 0) rows.first = y;
            rows.second = y;
            break;
        }
    }
    return rows;
}

// The height in pixels of the ink of `text` in `font`, drawn with room all round.
inline int unclipped_ink_height(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, 3 * metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(10, metrics.height() + metrics.ascent(), text);
    }
    const auto [top, bottom] = ink_rows(image, image.rect());
    return top < 0 ? 0 : bottom - top + 1;
}

// The height in pixels of the ink the view draws in the cell at `index`.
inline int drawn_ink_height(QAbstractItemView& view, const QModelIndex& index) {
    const QImage image = view.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect cell = view.visualRect(index);
    const QRect area(QPoint(int(cell.left() * ratio), int(cell.top() * ratio)),
                     QPoint(int((cell.right() + 1) * ratio) - 1, int((cell.bottom() + 1) * ratio) - 1));
    const auto [top, bottom] = ink_rows(image, area.intersected(image.rect()));
    return top < 0 ? 0 : int((bottom - top + 1) / ratio);
}

}  // namespace velmorak::test
