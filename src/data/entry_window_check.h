#pragma once
// The whole-window check of the event entry window over its model, and the same check
// of an event already stored (a record of an events table, a chart slot) before the
// program uses it: one set of rules decides what an event may hold, however it got in.
//
// Beyond the box rules of the event check (common/entry_validation.h), a text longer
// than its field in the event table is refused with a line naming the field, so the
// table never has to refuse it.

#include "core/messages.h"
#include "data/entry_window_model.h"

#include <array>
#include <string>
#include <vector>

namespace velmorak {

// The 55 texts of a chart slot: column k is field k of an event record (1 to 53).
using EventColumns = std::array<std::string, 55>;

// The most characters a box of the entry window takes: its field's width in the event
// table (2 for the am/pm box).
int entry_box_width(EntryControl control);

// The event check on the window's boxes, with the placeholders written back into the
// model, then one line for each text longer than its field. No lines: the event is
// valid.
std::vector<std::string> check_entry_window(EntryWindowModel& model, bool twelve_hour_clock);

// What is wrong with a stored event (hours on the 24-hour clock, as stored): the lines
// the entry window's check would give, for the milliseconds a line when they are no
// number from 0 to 999, and for an event with a stored epoch (column 50 "Y") the
// lines of its epoch's place, date and time boxes and of its milliseconds. Empty when
// the event can be used.
std::vector<std::string> stored_event_faults(const EventColumns& event);

// The lines of stored_event_faults for what an event holds without a box the user types
// into: the milliseconds, and the stored epoch (the epoch calculation's result, shown but
// never typed). The entry window's own check lists the rest.
std::vector<std::string> faults_beyond_boxes(const EventColumns& event);

// The fields of the entry window as a stored event's columns (the hours as the
// window shows them; the bookmark in column 0).
EventColumns entry_window_columns(const EntryWindowModel& model);

// How messages name an event: "Birth of Albert Einstein", with its version when it
// has one ("Birth of Albert Einstein (version 2)").
std::string event_title(const EventColumns& event);

// The message that tells which stored event cannot be used and why: the event's
// title, its fault lines, then `consequence` (what the program did about it).
Message stored_event_message(const EventColumns& event, const std::vector<std::string>& faults,
                             const std::string& consequence);

}  // namespace velmorak
