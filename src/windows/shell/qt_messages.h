#pragma once
// Message boxes on the desktop, each over the window in use (else the main window).

#include "core/messages.h"

class QWidget;

namespace velmorak {

class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }
    using Messages::show;
    MessageAnswer show(const Message& message) override;
    [[noreturn]] void end_program(const Message& fatal_message) override;

private:
    QWidget* parent_;
};

}  // namespace velmorak
