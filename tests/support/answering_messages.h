#pragma once
// Messages recorded and answered as RecordingMessages does, with something that happens
// while a given message stands open, before the user answers it: another program writing
// the file, another window of the program at work; or answered as a cautious user answers,
// who says No or Cancel to every question (deletes nothing, overwrites nothing).

#include "core/messages.h"

#include <functional>
#include <string>
#include <utility>

namespace velmorak::test {

class AnsweringMessages : public RecordingMessages {
public:
    using RecordingMessages::show;
    MessageAnswer show(const Message& message) override {
        if (while_open_ && message.title == open_title_) std::exchange(while_open_, {})();
        if (refuse_questions_) answer_next(refusal(message.buttons));
        return RecordingMessages::show(message);
    }
    // `action` runs once, while the next message titled `title` stands open.
    void while_open(std::string title, std::function<void()> action) {
        open_title_ = std::move(title);
        while_open_ = std::move(action);
    }

    // From now on every question is answered No, or Cancel where it offers one; a notice OK.
    void refuse_questions(bool refuse) { refuse_questions_ = refuse; }

private:
    static MessageAnswer refusal(MessageButtons buttons) {
        switch (buttons) {
            case MessageButtons::Ok: return MessageAnswer::Ok;
            case MessageButtons::YesNo: return MessageAnswer::No;
            case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
            case MessageButtons::OkCancel:
            case MessageButtons::YesNoCancel:
            case MessageButtons::RetryCancel: break;
        }
        return MessageAnswer::Cancel;
    }

    bool refuse_questions_ = false;
    std::string open_title_;
    std::function<void()> while_open_;
};

}  // namespace velmorak::test
