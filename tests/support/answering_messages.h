#pragma once
// Messages recorded and answered as RecordingMessages does, with something that happens
// while a given message stands open, before the user answers it: another program writing
// the file, another window of the program at work.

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
        return RecordingMessages::show(message);
    }
    // `action` runs once, while the next message titled `title` stands open.
    void while_open(std::string title, std::function<void()> action) {
        open_title_ = std::move(title);
        while_open_ = std::move(action);
    }

private:
    std::string open_title_;
    std::function<void()> while_open_;
};

}  // namespace velmorak::test
