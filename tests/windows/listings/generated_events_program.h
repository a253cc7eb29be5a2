#pragma once
// The running program in a data folder of its own with generated events in
// "events.zod.mdb", for the tests of the windows that list or search a listing table:
// the aspect and body listings, the similar-chart search and the star listings.
// Where the event generator of tools/make_events is not built, this header holds nothing
// and VELMORAK_HAVE_EVENT_GENERATOR stays undefined.

#if __has_include("event_generator.h")
#include "event_generator.h"
#include "windows/shell/shell_fixture.h"

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmorak::test {

struct GeneratedEventsProgram : ShellInDataFolder {
    // `count` events of the generator's `seed` written, the program started.
    GeneratedEventsProgram(const std::string& folder_prefix, std::int64_t count, std::uint64_t seed,
                           std::vector<std::string> copied = {"option.mdb"})
        : ShellInDataFolder(folder_prefix, std::move(copied)) {
        const std::vector<GeneratorPlace> places = read_generator_places((folder.path() / "place.mdb").string(), 200);
        EventGeneratorOptions options;
        options.count = count;
        options.seed = seed;
        events = generate_events(places, options);
        write_events((folder.path() / "events.zod.mdb").string(), "Events", events);
        shell.start();
        settle();
    }
    ~GeneratedEventsProgram() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }

    // Listing table 1 is the generated events' table; tables 2 to 5 are free.
    void use_events_as_listing_table() {
        ProgramOptions& o = program.program_options;
        for (int n = 1; n <= 5; ++n) {
            const std::string prefix = "table_" + std::to_string(n) + "_";
            o.store(prefix + "path", n == 1 ? folder.path().string() : std::string(" "));
            o.store(prefix + "db", n == 1 ? std::string("events.zod.mdb") : std::string(" "));
            o.store(prefix + "name", n == 1 ? std::string("Events") : std::string(" "));
        }
    }

    std::vector<GeneratedEvent> events;
};

}  // namespace velmorak::test

#define VELMORAK_HAVE_EVENT_GENERATOR 1
#endif
