#pragma once
// The calculation's messages while a listing runs: a date outside the outer-planet
// table leaves that chart out of the listing instead of ending the program; every
// other message goes on to the program's messages.

#include "core/date_span.h"
#include "core/messages.h"

#include <exception>

namespace velmorak {

// A chart the listing leaves out: refused by the calculation for a date outside the
// planetary tables, or thrown by ListingChartMessages for the table's fatal error.
using ChartLeftOut = ChartDateRefused;

class ListingChartMessages : public Messages {
public:
    explicit ListingChartMessages(Messages* program) : program_(program) {}
    using Messages::show;
    MessageAnswer show(const Message& message) override {
        if (message.title == "Fatal Error in OUTER3") throw ChartLeftOut{};
        return program_->show(message);
    }
    [[noreturn]] void end_program(const Message& fatal_message) override {
        program_->end_program(fatal_message);
        std::terminate();  // end_program never returns
    }

private:
    Messages* program_;
};

}  // namespace velmorak
