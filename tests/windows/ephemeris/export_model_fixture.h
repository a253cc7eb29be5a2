#pragma once
// The ephemeris export's services over a folder of the test's own, shared by the tests
// of the export's rules and of its window: an option record, the Tropical zodiac, the
// years -3000 to 3000 served, the error window recorded, and no outer-planet table
// (the calculation leaves those bodies as they are, which is enough for the window's
// rules and for writing files).

#include "support/scratch_folders.h"
#include "core/time_calendar.h"
#include "support/calculation_inputs.h"
#include "windows/ephemeris/ephemeris_export_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace velmorak::testing {

struct ExportServicesFixture : CalculationInputs {
    std::vector<std::vector<std::string>> error_windows;
    int zodiac_set_ups = 0, zodiac_restores = 0;
    std::filesystem::path folder;
    std::shared_ptr<db::Database> options;

    ExportServicesFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = test::scratch_folder("velmorak_export_", info->name());
        options = db::Database::create((folder / "option.mdb").string());
        options->create_table({"option_name",
                               {{"actual_position", db::FieldType::Boolean, 0},
                                {"exclude_ascendant", db::FieldType::Boolean, 0},
                                {"exclude_midheaven", db::FieldType::Boolean, 0}},
                               {}});
        program_options.recordset = options->open_table("option_name");
        program_options.recordset->add_new();
        program_options.recordset->update();
        program_options.recordset->move_first();
        current.current_zodiac = "Tropical";
        set_start_glyphs(state.position_lists);
    }
    ~ExportServicesFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    EphemerisExportServices services() {
        EphemerisExportServices s{messages, folder, {}, {}, {}, {}, {}};
        s.calculation = [this] { return calculation_context(); };
        s.usable_days = [] {
            return std::optional<UsableDays>(
                UsableDays{julian_day(1, 1, -3000, "G", 0.0), julian_day(31, 12, 3000, "G", 0.0)});
        };
        s.show_errors = [this](const std::vector<std::string>& lines) { error_windows.push_back(lines); };
        s.set_up_zodiac = [this] { ++zodiac_set_ups; };
        s.restore_zodiac = [this] { ++zodiac_restores; };
        return s;
    }
    // The files the test's runs left, besides the option database.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename() != "option.mdb") names.push_back(e.path().filename().string());
        return names;
    }
};

}  // namespace velmorak::testing
