#pragma once
// How long the program waits for another program's lock on a database file, and what the
// windows show meanwhile.
//
// SQLite asks a connection's busy handler, each time a statement finds its file locked,
// whether to wait a little longer. Outside a user's action a statement waits up to
// kBusyTimeoutMs for the lock to go. Inside one (the windows open a UserAction for every
// event they handle: a click, a key and all it sets off) the waits of every statement of
// every connection share that time: once it has been spent waiting, each further lock the
// action meets is refused at once. So a file another program holds is told after at most one
// wait per action, however many statements the action runs, and the action's own refusal
// (which names the program holding the file) follows it.
//
// The first wait of an action is told to the hook the windows set (the busy pointer), and
// its end too: when the time runs out, or the action ends.
//
// The state lives with the thread that runs the actions (the windows' one thread): an action
// is the user's, whichever program object its windows belong to.

#include <functional>

struct sqlite3;

namespace velmorak::db {

// Sets up a connection's waiting for locks (the busy handler above).
void wait_for_locks(sqlite3* db);

// While one lives on the thread, every wait for a lock shares one wait's time; one opened
// inside another is part of it, unless it is opened as an action of its own: the start that
// runs after a backup, within the click that made the backup, waits once for a lock as any
// start does, whatever the backup waited. An action of its own is told as a new action
// (current_user_action), its wait shown afresh; once it ends, the action around it goes on
// with the time it had left.
class UserAction {
public:
    enum class Within { part_of_it, of_its_own };
    explicit UserAction(Within within = Within::part_of_it);
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

private:
    bool begins_ = false;  // it begins an action: the thread's first, or one of its own
    // The action around it (none: 0): the milliseconds it had waited, and its number.
    long around_waited_ = 0;
    long around_ = 0;
};

// The number of the user's action the thread is in (each new one a higher number), 0 outside
// one: what a window tells once an action is not told again within it.
long current_user_action();

// Told true as the program begins to wait for a lock within a user's action, and false as
// that wait ends (its time spent, or the action ended). Empty: nothing is shown.
void set_wait_shown(std::function<void(bool waiting)> shown);

// The number of waits for a lock begun on this thread so far: a statement that found its
// file locked and waited (one refused at once is no wait).
long lock_waits_begun();

// For tests that meet many locks: how long a wait lasts on this thread (kBusyTimeoutMs until
// set).
void set_lock_wait_ms(long ms);

}  // namespace velmorak::db
