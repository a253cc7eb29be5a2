#pragma once
// Boxes wide enough for the longest text they are meant to show, in the font they are drawn
// in now: a box laid out at a fixed width in pixels, or squeezed by its row, shows at a large
// desktop font only the end of its text (the Year box held "ʼ000" for 2000, its 2 cut by the
// edge). The width is measured again whenever the box's font changes, so a font the user
// chooses while the window is open is shown whole too.
//
// Lists and trees of names (files, folders) likewise: at a large font a list squeezed by its
// row cut every name ("élan.zod.m"), and a tree cut its folders' names short ("velm…").
//
// And commands narrow enough for the screen: a button is as wide as its caption on one line,
// so a long caption at a large desktop font ("GIVE NAMES TO THE STAR GROUPS" at three times
// the font) made a button wider than a 1024-pixel screen, which no scrolling brings whole
// into view. Such a caption is laid over lines; so are a check box's or a label's that would
// make a row or column wider than the screen.

#include <QString>
#include <QStyleOptionViewItem>

#include <functional>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QTreeView;

namespace velmorak {

// Keeps `box` at least as wide as it takes to show `widest` whole, and lets it grow to that
// width where the maximum width it has now is less.
void keep_width_for_text(QLineEdit& box, const QString& widest);

// Keeps `view` at least as wide as it takes to show a name as wide as `typical` whole beside
// the view's frame and scroll bar (and, in a tree, a folder's icon two levels in); a longer
// name is shown whole too, the view scrolling sideways to it, never cut short. A tree's column
// is as wide as the widest name it has shown at its font: all its shown rows are measured at
// a new font, and after that only the rows its model adds or changes and those a folder's
// expanding brings into view, so a change elsewhere in the model measures nothing. A name that
// goes may leave the column wider than the names left. The tree's model is set before.
void keep_width_for_names(QAbstractItemView& view, const QString& typical);

// The options `view` draws its rows with, as its delegate is given them to size a row.
QStyleOptionViewItem row_options(const QAbstractItemView& view);

// Keeps each column of `view` as wide as `characters` average characters of the view's font
// (a table of places designed at so many pixels a column cut every long name short at a large
// font), measured again whenever the view's font changes.
void keep_column_widths(QTreeView& view, std::vector<int> characters);

// The lines `caption` is shown in where each may be at most `room` wide (`width` measures a
// line): the caption itself where it fits; else its words over as few lines as keep within
// the room, the widest line as narrow as those lines allow (two lines of about even length
// rather than a long one and a short one), the caption's own line breaks giving way. A word
// wider than the room stands on a line alone.
std::vector<QString> caption_lines(const QString& caption, int room, const std::function<int(const QString&)>& width);

// Keeps the caption of a command, check box or label (one the window does not change) within
// half the width of its screen's free area, so that it fits a window's column beside another:
// where the caption would be wider, it is shown over lines (caption_lines); at a font where it
// fits, as designed. Measured again whenever the control's font changes, so a font the user
// chooses while the window is open is kept within the screen too.
void keep_caption_within_screen(QAbstractButton& button);
void keep_caption_within_screen(QLabel& label);

}  // namespace velmorak
