#pragma once
// A list whose highlighted line is its window's choice. The line the user highlights, by a
// click or by the keys (arrows, Home and End, Page Up and Down, a typed letter, Space), is
// chosen at once, as a click chooses it; a click on the line already chosen, or Enter on
// the line with the focus, chooses it again. One click chooses once, however many signals
// the list gives for it. The program's own refills and marks choose nothing: the window
// shows its choice with show or show_chosen after each rule it runs, so a choice it
// refused puts the highlight back on what it has chosen, and a line unmarked by the user
// (Ctrl and a click) is marked again.
//
// A list whose choice sets off an action rather than marking what the window's buttons act
// on (the training videos: a choice hides the list and plays the video) chooses only by a
// click or Enter; the keys move its highlight to the line the user wants first.

#include <QObject>
#include <QStringList>

#include <functional>

class QListWidget;

namespace velmorak {

// The lines put in `list`, where it does not show them already: an unchanged list is kept
// as it is, with its scroll position.
void show_lines(QListWidget& list, const QStringList& lines);

class ListChoice : public QObject {
public:
    using Choose = std::function<void(int row)>;

    // What the keys that move the highlight do: choose its line, or only move it.
    enum class Moves { choose, highlight_only };

    // `choose` runs with the row the user chose. Where Enter means something else in the
    // window (the place list picks a place with it), `enter_chooses` is false.
    ListChoice(QListWidget& list, Choose choose, bool enter_chooses = true, Moves moves = Moves::choose);

    // The lines, kept as they are (with the scroll position) when they are unchanged, and
    // `row` marked as the window's choice (-1: none). Chooses nothing.
    void show(const QStringList& lines, int row);
    // `row` marked as the window's choice (-1, or a row the list does not have: none).
    void show_chosen(int row);
    // The list filled by `fill` (lines with data of their own), choosing nothing, and
    // `row` marked as the window's choice.
    void refill(const std::function<void()>& fill, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chosen_by_user(int row);

    QListWidget& list_;
    Choose choose_;
    bool enter_chooses_;
    Moves moves_;
    int chosen_ = -1;
    bool showing_ = false;         // the program marks or fills the list
    bool chose_in_event_ = false;  // the key or mouse press under way has chosen already
};

}  // namespace velmorak
