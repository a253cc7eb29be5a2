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
// A list whose choice costs more than a key may wait for (a file opened and checked whole,
// a table's events read, the option record written) chooses the line the keys highlight
// once they rest (Moves::when_keys_rest): the highlight moves at once, and its line is
// chosen when no key has come for the keyboard's input interval (the interval that also
// joins typed letters into one search), or at once when the user does anything else
// (presses a mouse button anywhere, presses a key that does not move this list's highlight,
// Enter, Tab, Escape, a shortcut, or the focus leaves the list by the keyboard), before that
// input reaches any widget. So a held key chooses only the line it stops
// on, and what the list shows chosen is what any button acts on when it is pressed. Where
// the choice so made is refused (the window marks another line, or says so with refuse)
// or shows a message (a modal window blocks the list's), the input that made it goes no
// further: a guard errs toward refusal, and a button pressed in the meantime is not
// pressed. Nor does a press on a line of a list that the choice filled afresh (the line
// under the mouse reads otherwise now) go on: the user clicks what the list shows. A line
// the window refused by marking its own choice again keeps the keys: the next key moves on
// from it, while the window's choice stays marked, so single keys pass a line that cannot be
// chosen. Leaving acts on no choice: Escape, the window closed or hidden, and a press of a
// control that leaves without a choice (acts_on_no_choice) let the pending line go unchosen. A
// close the window refuses is no leaving: the window stays as it was, and settles the choice
// (a window that refuses its close box chooses the keys' line then, as their rest would).
//
// A list whose choice sets off an action rather than marking what the window's buttons act
// on (the training videos: a choice hides the list and plays the video) chooses only by a
// click or Enter; the keys move its highlight to the line the user wants first.

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QListWidget;

namespace velmorak {

// The lines put in `list`, where it does not show them already: an unchanged list is kept
// as it is, with its scroll position.
void show_lines(QListWidget& list, const QStringList& lines);

// Marks a control whose press acts on no list's choice (a window's EXIT that goes back to what
// was in use as it opened): pressed while the keys' line waits, it lets that line go unchosen.
void acts_on_no_choice(QWidget& control);

class ListChoice : public QObject {
    Q_OBJECT
public:
    using Choose = std::function<void(int row)>;

    // What the keys that move the highlight do: choose its line at once, choose it once the
    // keys rest, or only move it.
    enum class Moves { choose, when_keys_rest, highlight_only };

    // `choose` runs with the row the user chose. Where Enter means something else in the
    // window (the place list picks a place with it), `enter_chooses` is false.
    ListChoice(QListWidget& list, Choose choose, bool enter_chooses = true, Moves moves = Moves::choose);
    ~ListChoice() override;

    void set_moves(Moves moves);

    // The lines, kept as they are (with the scroll position) when they are unchanged, and
    // `row` marked as the window's choice (-1: none). Chooses nothing; a choice the keys
    // left pending is let go.
    void show(const QStringList& lines, int row);
    // `row` marked as the window's choice (-1, or a row the list does not have: none).
    void show_chosen(int row);
    // The list filled by `fill` (lines with data of their own), choosing nothing, and
    // `row` marked as the window's choice.
    void refill(const std::function<void()>& fill, int row);

    // Whether the keys have highlighted a line that is not chosen yet (Moves::when_keys_rest).
    bool pending() const { return pending_ >= 0; }
    // The pending line chosen now, as the keys resting choose it: false where the window
    // refused it (the highlight is back on the window's choice) or told something of it.
    // True where nothing was pending. A window runs it before each of its rules, so a rule
    // the program runs by itself also acts on the line shown chosen.
    bool settle();
    // Said by the window while it runs a choice the user made: the choice was refused, though
    // the line stays marked (a file that did not open, which the window names all the same).
    void refuse() { refused_ = true; }
    // A pending choice let go, unchosen (the window is left).
    void let_go();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Settler;

    void chosen_by_user(int row);
    // The keys highlighted `row`: it waits for them to rest.
    void wait_for_keys(int row);
    // The keys' line `row`, which the window refused, keeps the keys (the list's current
    // line) while the window's choice stays marked.
    void keep_keys_at(int row);
    // Whether `event`, sent to `receiver`, is input that must not pass a pending choice:
    // settles it first; true where the input must go no further.
    bool settle_before(QObject* receiver, QEvent* event);

    QListWidget& list_;
    Choose choose_;
    bool enter_chooses_;
    Moves moves_;
    int chosen_ = -1;
    bool showing_ = false;         // the program marks or fills the list
    bool chose_in_event_ = false;  // the key or mouse press under way has chosen already
    bool key_moves_ = false;       // the key under way moves the highlight
    int pending_ = -1;             // the line the keys highlighted, not chosen yet
    int keys_at_ = -1;             // a refused keys' line that keeps the keys, -1 for none
    bool settling_ = false;
    bool refused_ = false;         // the window refused the choice it is running
    bool blocked_ = false;         // a modal window blocked the list's while its choice ran
    QTimer rest_;                  // runs out once the keys rest
    Settler* settler_ = nullptr;   // watches the whole application's input while a choice is pending
};

}  // namespace velmorak
