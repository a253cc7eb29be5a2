#pragma once
// The words the user reads about an event: the nine labels of an event panel of the
// main window, the one-line description of a stored event in the search list, and the
// event a message is about. Fields are used exactly as stored, blanks included, but in
// the message's name.

#include <string>
#include <string_view>

#include "common/slot_columns.h"
#include "core/date_text.h"

namespace velmorak {

// The nine label texts of one event panel, in the order they are written (labels
// EVENTn_EVENT, EVENTn_NAME, EVENTn_PLACE, EVENTn_TIME, EVENTn_MERIDIAN,
// EVENTn_LAT_LONG, EVENTn_EPOCH, eventn_epoch_place, eventn_epoch_place_lat_long).
struct EventDescription {
    std::string event, name, place, time, meridian, lat_long;
    std::string epoch, epoch_place, epoch_place_lat_long;  // empty without an epoch
};

// The panel texts of the event in a slot. The main window writes them into the panel
// of the slot's number (1 to 4); every label is rewritten, so an event that lost its
// epoch shows empty epoch labels. A month outside 1..12 raises the subscript error.
EventDescription build_event_description(const SlotColumns& slot,
                                         const DateClockTextOptions& options);

// The fields of a stored event that its search-list line shows (a Null field reads as
// the empty text).
struct EventRecordSummary {
    std::string F_Surname, F_Firstname, F_Event, F_Version, F_Place, F_day, F_month, F_year;
};

// "Smith, Anne - Birth(2) - York - 12/MAR/1950"; a first name or version of exactly
// one blank is left out. Always day first, the year as stored.
std::string describe_event_record(const EventRecordSummary& record);

// The event a message names: "Ann Walker, Birth" (first name, surname and the kind of
// event, each without its blanks), or "A new event" without a name.
std::string event_named(std::string_view first_name, std::string_view surname, std::string_view kind);
// The same of a slot's event, the kind as the panel shows it.
std::string event_named(const SlotColumns& slot);

}  // namespace velmorak
