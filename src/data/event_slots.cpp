// Moving events between the event table, the chart slots and the entry window.

#include "data/entry_window_check.h"
#include "data/event_record.h"
#include "data/event_store.h"

namespace velmorak {

bool EventStore::load_event_into_slot(int slot) {
    check_slot_number(slot);
    const db::Recordset& rs = recordset();
    // Read whole before the slot is touched: a failing read or a bad value leaves it as it was.
    std::vector<db::Value> fields;
    fields.reserve(event_column::last_event_field);
    for (int k = 1; k <= event_column::last_event_field; ++k) fields.push_back(rs.get(event_field(k).name));
    // Held to the rules as the entry window shows it, a field without a value as an empty box.
    const EventColumns shown = stored_event_as_shown(fields);
    const std::vector<std::string> faults = stored_event_faults(shown);
    if (!faults.empty()) {
        messages_.show(stored_event_message(shown, faults, "The event was not loaded."));
        return false;
    }
    EventColumns event = slots_.columns(slot);
    fill_slot_columns(fields, event);
    for (int k = 1; k <= event_column::options; ++k) slots_.at(k, slot) = std::move(event[static_cast<std::size_t>(k)]);
    return true;
}

void EventStore::show_slot_in_input_form(int slot) {
    check_slot_number(slot);
    entry_.event_bookmark = slots_.at(0, slot);
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        if (k == event_column::hours) entry_.set_text(EntryControl::inp_am_pm, "");
        set_entry_column(entry_, k, slots_.at(k, slot));
    }
    // The slot holds the hour of the 24-hour clock; the window shows the options' clock.
    apply_clock_on_activation(entry_, options_.twelve_hour_clock());
    hooks_.set_chart_menus();
    hooks_.apply_display_options();
}

bool EventStore::show_current_event_record(const std::string& consequence) {
    go_to_bookmark(entry_.event_bookmark);
    // The bookmark of the record as it is read now (a list's bookmark keeps nothing of
    // its record): a later save checks that the record still is the one read.
    entry_.event_bookmark = current_bookmark();
    const db::Recordset& rs = recordset();
    for (int k = 1; k <= event_column::last_event_field; ++k) {
        const db::Value value = rs.get(event_field(k).name);
        // A field without a value shows as an empty box, as it was entered.
        std::string text = value.is_null() ? std::string() : value.as_text();
        if (k == event_column::hours) entry_.set_text(EntryControl::inp_am_pm, "");
        set_entry_column(entry_, k, std::move(text));
        if (k == event_column::msecs && entry_.text(EntryControl::inp_event) == kNowEvent) {
            // "NOW" stands for the present moment of the computer's clock.
            fill_present_moment(entry_, hooks_.local_now());
        }
    }
    apply_clock_on_activation(entry_, options_.twelve_hour_clock());
    entry_.event_changed = false;
    // Held to the rules as a slot would hold it: the hour on the 24-hour clock.
    const EventColumns shown = entry_event();
    const std::vector<std::string> faults = stored_event_faults(shown);
    if (faults.empty()) return true;
    // Shown to be put right, it goes into no slot, whose store would set the window's
    // frames and commands: they follow the event shown here (its stored epoch's frame).
    hooks_.set_chart_menus();
    if (!consequence.empty()) messages_.show(stored_event_message(shown, faults, consequence));
    return false;
}

std::vector<std::string> EventStore::entry_event_faults() const { return faults_beyond_boxes(entry_event()); }

void EventStore::copy_entry_into_slot(int slot) {
    const auto event = entry_event();
    for (int k = 0; k <= event_column::last_event_field; ++k)
        slots_.at(k, slot) = event[static_cast<std::size_t>(k)];
}

void EventStore::store_event_in_slot(int slot) {
    hooks_.hide_entry_window();
    entry_.shown = false;
    bool ok = true;
    // The store goes on whatever the outcome: a refused save is told with the panel the
    // event is kept on and the main window's command that saves it from there, as the
    // entry window is hidden.
    const bool panel = slot >= 1 && slot <= 4;
    save_changed_event_prompt(false, ok, panel ? SaveAskedFrom::main_window_event(slot) : SaveAskedFrom{});

    copy_entry_into_slot(slot);
    // On a main-window panel the window's event is kept: it is not asked about again
    // when the window is filled with another event.
    if (panel) entry_.event_changed = false;

    if (!entry_.aspect_pattern_mode) hooks_.build_event_description(slot);
    hooks_.set_chart_menus();
    if (slot == slots_.active_slot) hooks_.apply_display_options();
    if (slots_.at(event_column::epoch_exists, slot) == "Y") {
        make_epoch_slot(slots_, static_cast<std::int16_t>(slot),
                        static_cast<std::int16_t>(slot + ChartSlots::kEpochOffset));
    }
}

void EventStore::clear_input_form() {
    using C = EntryControl;
    entry_.event_bookmark.clear();
    entry_.epoch_exists = std::string("N");

    auto set = [this](std::initializer_list<C> controls, const char* value) {
        for (C control : controls) entry_.set_text(control, value);
    };
    set({C::inp_event}, "Birth");
    set({C::inp_surname, C::inp_firstname, C::inp_place}, "");
    set({C::INP_DAY, C::INP_MONTH, C::INP_YEAR}, "");
    set({C::inp_am_pm}, "");
    set({C::inp_hours, C::inp_mins, C::inp_secs}, "0");
    entry_.event_msecs = std::string("0");
    set({C::inp_lz}, "Z");
    set({C::INP_GJ}, "G");
    set({C::inp_med_deg}, "0");
    set({C::inp_med_ew}, "W");
    set({C::inp_med_min, C::inp_dst}, "0");
    set({C::inp_time_zone}, "");
    set({C::inp_lat_deg}, "0");
    set({C::inp_lat_ns}, "N");
    set({C::inp_lat_min, C::inp_lat_sec, C::inp_long_deg}, "0");
    set({C::inp_long_ew}, "W");
    set({C::inp_long_min, C::inp_long_sec}, "0");
    set({C::inp_version, C::inp_title}, "");
    set({C::inp_epoch_day, C::inp_epoch_month, C::inp_epoch_year, C::inp_epoch_hours,
         C::inp_epoch_mins, C::inp_epoch_secs},
        "");
    entry_.epoch_msecs = std::string("0");
    set({C::inp_epoch_place, C::inp_epoch_lat_deg, C::inp_epoch_lat_ns, C::inp_epoch_lat_min,
         C::inp_epoch_lat_sec, C::inp_epoch_long_deg, C::inp_epoch_long_ew, C::inp_epoch_long_min,
         C::inp_epoch_long_sec},
        "");
    set({C::inp_moon_on_asc, C::inp_source, C::inp_group, C::inp_reference, C::inp_comments,
         C::inp_epoch_months, C::inp_epoch_moon_type},
        "");

    hooks_.set_chart_menus();
    entry_.focus_first_field = true;
    entry_.new_event_mode = true;
    entry_.shown = true;
    hooks_.show_entry_window();
    entry_.event_changed = false;
}

}  // namespace velmorak
