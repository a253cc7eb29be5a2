#include "platform/db/busy_wait.h"

#include "platform/db/sqlite_support.h"

#include <algorithm>
#include <array>

namespace velmorak::db {

namespace {

using detail::kBusyTimeoutMs;

struct WaitState {
    int actions = 0;         // UserActions open on the thread
    long action_waited = 0;  // milliseconds the current action has waited for locks
    bool shown = false;      // the hook was told a wait began, and not yet that it ended
    long waits = 0;
    long actions_begun = 0;  // actions begun on the thread so far
    long current = 0;        // the current action's number among them (0: none)
    long limit = kBusyTimeoutMs;
    std::function<void(bool)> hook;
};

// The thread's actions (see the header).
WaitState& state() {
    thread_local WaitState s;
    return s;
}

void show(WaitState& s, bool waiting) {
    if (s.shown == waiting) return;
    s.shown = waiting;
    if (s.hook) s.hook(waiting);
}

// The pauses between two looks at the lock, as SQLite's own busy timeout makes them: short
// at first, so a lock held for a moment costs a moment.
constexpr std::array<int, 12> kDelays = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

int delay_at(int count) {
    return count < static_cast<int>(kDelays.size()) ? kDelays[static_cast<std::size_t>(count)] : kDelays.back();
}

// The time the pauses before the `count`th take together.
long waited_before(int count, long limit) {
    long total = 0;
    for (int i = 0; i < count; ++i) {
        total += delay_at(i);
        if (total >= limit) break;
    }
    return total;
}

int on_busy(void*, int count) {
    WaitState& s = state();
    const long left = s.actions > 0 ? s.limit - s.action_waited : s.limit - waited_before(count, s.limit);
    if (left <= 0) {
        if (s.actions > 0) show(s, false);
        return 0;
    }
    if (count == 0) {
        ++s.waits;
        if (s.actions > 0) show(s, true);
    }
    const int pause = static_cast<int>(std::min<long>(delay_at(count), left));
    sqlite3_sleep(pause);
    if (s.actions > 0) s.action_waited += pause;
    return 1;
}

}  // namespace

void wait_for_locks(sqlite3* db) { sqlite3_busy_handler(db, &on_busy, nullptr); }

UserAction::UserAction(Within within) {
    WaitState& s = state();
    if (s.actions++ > 0 && within == Within::part_of_it) return;
    begins_ = true;
    around_waited_ = s.action_waited;
    around_ = s.current;
    // A wait the action around it showed has ended: this action's own is shown as it begins.
    show(s, false);
    s.action_waited = 0;
    s.current = ++s.actions_begun;
}

UserAction::~UserAction() {
    WaitState& s = state();
    --s.actions;
    if (!begins_) return;
    show(s, false);
    s.action_waited = around_waited_;
    s.current = around_;
}

long current_user_action() { return state().current; }

void set_wait_shown(std::function<void(bool waiting)> shown) { state().hook = std::move(shown); }

long lock_waits_begun() { return state().waits; }

void set_lock_wait_ms(long ms) { state().limit = ms; }

}  // namespace velmorak::db
