#pragma once
// The option state, tables and calculation of the test data folder for whole ephemeris
// runs: the options opened from a copy (the folder's own file is left alone), Sun to
// Pluto without the Moon's node and perigee, the tropical zodiac.

#include "biography/offline_biography.h"
#include "biography/run_fixture.h"
#include "core/messages.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace velmorak::testing {

struct OfflineEphemeris {
    explicit OfflineEphemeris(Messages& messages) : offline(messages) {}
    ~OfflineEphemeris() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    // False when the test data folder lacks the option database or the planet tables.
    bool open(const std::string& world_view = "Geocentric") {
        const std::string data = biography_test_data();
        if (data.empty() || !std::filesystem::exists(data + "/option.mdb")) return false;
        folder = std::filesystem::temp_directory_path() /
                 ("velmorak-ephemeris-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(data + "/option.mdb", folder / "option.mdb");
        if (!offline.open_options(folder.string(), "Standard") || !offline.open_tables(data)) return false;
        CurrentOptionSet& current = offline.current;
        current.moon_node = current.moon_peri = 0;
        current.chiron = current.asteroids = current.quaoar = current.sedna = 0;
        current.stars_in_charts = current.show_part_of_fortune = current.extra_point = 0;
        offline.calculation_context->world_view = world_view;
        return true;
    }

    OfflineBiography offline;
    std::filesystem::path folder;
};

}  // namespace velmorak::testing
