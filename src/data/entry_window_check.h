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
#include <span>
#include <string>
#include <vector>

namespace velmorak {

namespace db {
class Value;
}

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
// the entry window's check would give, then those of faults_beyond_boxes. Empty when the
// event can be used.
std::vector<std::string> stored_event_faults(const EventColumns& event);

// The lines of stored_event_faults for what an event holds without a box the user types
// into: the milliseconds when they are no number from 0 to 999; for an event with a stored
// epoch (column 50 "Y") the lines of its epoch's place, date and time boxes, of its
// milliseconds and of a field longer than its own; for one without, an epoch field longer
// than its own. As no typing puts such a field right, each fault is told with what SAVE
// EVENT does with it (mend_beyond_boxes). The entry window's own check lists the rest.
std::vector<std::string> faults_beyond_boxes(const EventColumns& event);

// What SAVE EVENT does with the faults of faults_beyond_boxes, so that the record it writes
// holds an event every path can use: milliseconds that are no time's become 0, a stored
// epoch that cannot be used is dropped (to be calculated again), the fields of an event
// without an epoch that are longer than their own are emptied. True when it changed the
// model.
bool mend_beyond_boxes(EntryWindowModel& model);

// A record of an event table as read (fields[k - 1] is field k, 1 to 53) held to the same
// rules. A field without a value is read as the entry window shows it, an empty box: the
// rules refuse it where they refuse an empty box (a month, a day, a latitude), so that no
// stand-in text makes up what the event does not hold.
std::vector<std::string> stored_record_faults(std::span<const db::Value> fields);
// Whether stored_record_faults would be empty. Most records are settled by one look at
// the bytes of each field, with no text built (what a run over many events asks of each).
bool stored_record_usable(std::span<const db::Value> fields);
// The record's columns as the entry window shows them: a field without a value empty;
// column 54 "NOTUSED".
EventColumns stored_event_as_shown(std::span<const db::Value> fields);
// The record's columns as a chart slot holds them once the rules took the record: a field
// without a value as its stand-in text (event_record.h; for the fields the rules take
// empty), column 54 "NOTUSED". The texts of `slot` are written over in place.
void fill_slot_columns(std::span<const db::Value> fields, EventColumns& slot);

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
