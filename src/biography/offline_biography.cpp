/*
 * Sets up what a biography run needs without windows: first the options, then the tabulated planet
 * tables, then the context handed to the run. open_options makes the calculation context that the
 * other two methods dereference, so it must succeed before either is called.
 */
#include "biography/offline_biography.h"

#include <filesystem>

namespace velmorak {

bool OfflineBiography::open_options(const std::string& folder, const std::string& aspect_set_name,
                                    const std::string& biography_kind) {
    if (!std::filesystem::exists(folder + "/" + kOptionDatabaseFile)) return false;
    read_option_database(folder);
    load_biography_options(chart_options, current, biography_kind == "B" ? "B" : "T");
    current.current_zodiac = "Tropical";
    set_zodiac("Tropical", true, nullptr, zodiac);
    // Must precede read_aspect_set, which reads whatever name stands here; an empty argument keeps
    // the name the options loaded.
    if (!aspect_set_name.empty()) current.current_aspect_set = aspect_set_name;
    read_aspect_set(aspect_set, messages, current.current_aspect_set);
    make_calculation_context();
    return true;
}

bool OfflineBiography::open_tables(const std::string& folder) {
    // Both files are checked before either is opened, so one missing file leaves the tables
    // unattached.
    for (const std::string_view file : {kOuter3DatabaseFile, kAsteroidDatabaseFile}) {
        if (!std::filesystem::exists(folder + "/" + std::string(file))) return false;
    }
    open_tabulated_tables(folder);
    calculation_context->tabulated_tables = &databases.tabulated_tables;
    return true;
}

BiographyContext OfflineBiography::context(PhenomenaPageWriter& writer, BiographyHost& host) {
    return BiographyContext{*calculation_context, slots, aspect_set, writer, host};
}

}  // namespace velmorak
