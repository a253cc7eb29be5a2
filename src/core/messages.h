#pragma once
// Every message the program shows the user goes through one Messages object:
// message boxes on the desktop, a recorder in tests.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

enum class MessageIcon { None, Information, Question, Exclamation, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

class Messages {
public:
    virtual ~Messages() = default;
    // Shows the message and returns the button the user chose.
    virtual MessageAnswer show(const Message& message) = 0;
    // Ends the program after a fatal message. Never returns.
    [[noreturn]] virtual void end_program(const Message& fatal_message) = 0;

    MessageAnswer show(std::string title, std::string text,
                       MessageIcon icon = MessageIcon::None,
                       MessageButtons buttons = MessageButtons::Ok) {
        return show(Message{std::move(title), std::move(text), icon, buttons});
    }
};

// Records every message; answers from a queue of scripted answers, else with the
// first button of the box (OK, Yes, Retry, Abort). end_program throws FatalError.
class RecordingMessages : public Messages {
public:
    using Messages::show;
    MessageAnswer show(const Message& message) override;
    [[noreturn]] void end_program(const Message& fatal_message) override;

    void answer_next(MessageAnswer answer) { answers_.push_back(answer); }
    const std::vector<Message>& shown() const { return shown_; }
    const Message& last() const { return shown_.back(); }
    bool empty() const { return shown_.empty(); }
    void clear() { shown_.clear(); answers_.clear(); }

private:
    std::vector<Message> shown_;
    std::deque<MessageAnswer> answers_;
};

// The closing sentence of the fatal messages.
inline constexpr std::string_view kFatalSentence = "This is a fatal error. Please contact Wessikar";

// "QZ41-This is a fatal error. Please contact Wessikar"
std::string fatal_code_text(std::string_view code);

// prefix + number (with a leading blank when not negative) + " - " + description +
// ". This is a fatal error. Please contact Wessikar".
// e.g. fatal_error_number_text("QZ14-Error ", 0, "") gives
// "QZ14-Error  0 - . This is a fatal error. Please contact Wessikar".
std::string fatal_error_number_text(std::string_view prefix, long long number,
                                    std::string_view description);

// A description that may end a sentence of its own ("... is damaged (...).") as a part of
// another sentence: without its closing full stop, so that no message says ".)." or "..".
std::string without_closing_stop(std::string_view description);

// A count and what it counts, in the singular for one: counted(1, "event", "events") is
// "1 event", counted(3, "event", "events") "3 events".
std::string counted(long long count, std::string_view one, std::string_view many);

// Shows the fatal message titled "Fatal Error in " + ROUTINE (upper case) with the
// information icon and an OK button, then ends the program.
[[noreturn]] void fatal_error(Messages& messages, std::string_view routine, std::string text);

}  // namespace velmorak
