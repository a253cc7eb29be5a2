#pragma once
// What a running listing asks of the windows: a progress display, the event loop
// between events, and the user's Cancel.

#include <cstdint>
#include <exception>

namespace velmorak {

class ListingHost {
public:
    virtual ~ListingHost() = default;
    // The progress display of a collection: shown, moved on, removed.
    virtual void show_progress(bool visible) = 0;
    virtual void set_progress(std::int64_t done, std::int64_t total) = 0;
    // Lets the windows' events run (the Cancel button among them). Called between
    // events; the host decides how often it actually lets them run.
    virtual void yield() = 0;
    // True once the user has cancelled the run.
    virtual bool cancel_requested() = 0;
};

// A host that shows nothing and never cancels (tools, benchmarks).
class SilentListingHost : public ListingHost {
public:
    void show_progress(bool) override {}
    void set_progress(std::int64_t, std::int64_t) override {}
    void yield() override {}
    bool cancel_requested() override { return false; }
};

// Thrown out of a collection when the user cancels it.
struct ListingCancelled : std::exception {
    const char* what() const noexcept override { return "listing cancelled"; }
};

}  // namespace velmorak
