/*
 * Supplies the recording message object and builds the texts of fatal and counted messages. A
 * fatal error is shown first and then handed to end_program, so a recorder has it in its list
 * before FatalError is thrown.
 */
#include "core/messages.h"

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <cstdlib>

namespace velmorak {

MessageAnswer RecordingMessages::show(const Message& message) {
    shown_.push_back(message);
    // A scripted answer is returned as it stands, without a check that the box has such a button;
    // each one is used once, in order.
    if (!answers_.empty()) {
        const MessageAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    switch (message.buttons) {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel: return MessageAnswer::Ok;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
        case MessageButtons::RetryCancel: return MessageAnswer::Retry;
        case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    }
    return MessageAnswer::Ok;
}

void RecordingMessages::end_program(const Message& fatal_message) {
    throw FatalError(fatal_message.title, fatal_message.text);
}

std::string fatal_code_text(std::string_view code) {
    std::string text(code);
    text += '-';
    text += kFatalSentence;
    return text;
}

std::string fatal_error_number_text(std::string_view prefix, long long number,
                                    std::string_view description) {
    std::string text(prefix);
    text += str(number);
    text += " - ";
    text += description;
    text += ". ";
    text += kFatalSentence;
    return text;
}

void fatal_error(Messages& messages, std::string_view routine, std::string text) {
    // Built as one object because both the display and end_program need it.
    Message message{"Fatal Error in " + upper_case(routine), std::move(text),
                    MessageIcon::Information, MessageButtons::Ok};
    messages.show(message);
    messages.end_program(message);
    std::abort();  // end_program never returns
}

// Zero and negative counts take the plural, as in "0 events".
std::string counted(long long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Strips a whole run of stops and blanks, so "damaged. ." becomes "damaged" and "." becomes empty.
std::string without_closing_stop(std::string_view description) {
    while (!description.empty() && (description.back() == '.' || description.back() == ' ')) description.remove_suffix(1);
    return std::string(description);
}

}  // namespace velmorak
