#pragma once
// What the tests of the settings editors share: a program on the option database of
// a data folder of the test's own (a copy of the one ./test.sh builds), a second
// program on the same folder for what a restart shows, and a way to make the option
// database refuse every store, as a full disk or a read-only file would.

#include "data/option_database.h"
#include "data/option_values.h"
#include "platform/db/sqlite_support.h"
#include "windows/shell/program.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmorak::test {

// A program whose option database is open, as after start-up.
struct OptionsProgram {
    explicit OptionsProgram(const std::string& folder) : program(messages, folder) {
        read_option_database(program, messages, folder);
        messages.clear();
    }
    RecordingMessages messages;
    Program program;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
        folder_ = std::make_unique<TestDataFolder>("velmorak_settings_");
        first_ = std::make_unique<OptionsProgram>(folder_->path().string());
    }

    Program& program() { return first_->program; }
    RecordingMessages& messages() { return first_->messages; }

    // A new program on the same data folder: what the user sees after a restart.
    std::unique_ptr<OptionsProgram> restart() const {
        return std::make_unique<OptionsProgram>(folder_->path().string());
    }

    // What the option database says of a refused store: the file it could not write.
    std::string read_only_text() const {
        return "Cannot update. Database or object is read-only ('" + (folder_->path() / "option.mdb").string() + "').";
    }

    // From now on the option database refuses every store (reads still work).
    void refuse_stores() {
        sqlite3* handle = db::detail::connection_of(*program().program_options.option_database)->handle();
        ASSERT_EQ(sqlite3_exec(handle, "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // The lines the error list was given, check by check.
    std::vector<std::vector<std::string>> error_lists;
    std::function<void(const std::vector<std::string>&)> record_errors() {
        return [this](const std::vector<std::string>& lines) { error_lists.push_back(lines); };
    }

    // The record count of a table of the option database.
    long count(const char* table) { return program().program_options.option_database->open_table(table)->record_count(); }

private:
    std::unique_ptr<TestDataFolder> folder_;
    std::unique_ptr<OptionsProgram> first_;
};

// The texts of the messages shown, in order.
inline std::vector<std::string> message_texts(const RecordingMessages& messages) {
    std::vector<std::string> texts;
    for (const Message& m : messages.shown()) texts.push_back(m.text);
    return texts;
}

}  // namespace velmorak::test
