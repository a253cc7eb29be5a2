#pragma once
// Errors with the run-time error numbers the program tests for (3021 no current
// record, 3022 duplicate key, 6 overflow, 11 division by zero, ...), and the
// exception that ends the program after a fatal message.

#include <stdexcept>
#include <string>

namespace velmorak {

// Run-time error numbers the program refers to by value.
namespace error_number {
inline constexpr int overflow = 6;
inline constexpr int subscript_out_of_range = 9;
inline constexpr int division_by_zero = 11;
inline constexpr int type_mismatch = 13;
inline constexpr int invalid_use_of_null = 94;
inline constexpr int invalid_property_value = 380;
inline constexpr int invalid_procedure_call = 5;
inline constexpr int file_not_found = 53;
inline constexpr int path_not_found = 76;
inline constexpr int table_exists = 3010;
inline constexpr int object_not_found = 3011;
inline constexpr int could_not_find_file = 3024;
inline constexpr int no_current_record = 3021;
inline constexpr int duplicate_key = 3022;
inline constexpr int item_not_found = 3265;
inline constexpr int unrecognized_database_format = 3343;
inline constexpr int field_too_small = 3163;
inline constexpr int invalid_bookmark = 3159;
inline constexpr int update_without_edit = 3020;
inline constexpr int database_error = 3000;
}  // namespace error_number

// A run-time error with its number and description, as the message texts show them.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int number() const noexcept { return number_; }
    std::string description() const { return what(); }

private:
    int number_;
};

// Thrown by a Messages implementation that must not end the process (tests) after a
// fatal message has been shown. Carries the message text.
class FatalError : public std::runtime_error {
public:
    FatalError(std::string title, std::string text)
        : std::runtime_error(title + ": " + text), title_(std::move(title)), text_(std::move(text)) {}
    const std::string& title() const noexcept { return title_; }
    const std::string& text() const noexcept { return text_; }

private:
    std::string title_;
    std::string text_;
};

}  // namespace velmorak
