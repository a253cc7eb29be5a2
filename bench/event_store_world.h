#pragma once
// The program's event store on a data folder, with everything it keeps and tells (its
// location, chart slots, entry window, remembered choices, hooks and messages) held beside it,
// as the windows hold them: for benchmarks that run the store's commands without windows.

#include "data/event_options.h"
#include "data/event_store.h"

#include <filesystem>

namespace velmorak::bench {

struct EventStoreWorld {
    explicit EventStoreWorld(const std::filesystem::path& folder)
        : store(location, slots, entry, options, hooks, messages, folder.string()) {}

    EventsLocation location;
    ChartSlots slots;
    EntryWindowModel entry;
    MemoryEventOptions options;
    EventStoreHooks hooks;
    RecordingMessages messages;
    EventStore store;
};

}  // namespace velmorak::bench
