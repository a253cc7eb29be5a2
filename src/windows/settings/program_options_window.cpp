// The program's headers come before Qt's: their members named "slots" must not meet
// Qt's keyword macro.
#include "windows/shell/program.h"
#include "windows/settings/program_options_window.h"
#include "windows/events/error_list_window.h"
#include "windows/settings/settings_widgets.h"
#include "windows/shell/window_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace velmorak {

namespace {

QString q_program_options(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The frames whose three buttons stand side by side.
bool side_by_side(std::string_view frame) {
    return frame == "moon_node" || frame == "moon_preriee" || frame == "helio_elements" || frame == "chart_centre";
}

// A long caption broken into lines of about 40 characters at its blanks.
QString wrapped(const QString& caption) {
    QString out;
    int line = 0;
    for (const QString& word : caption.split(' ')) {
        if (line > 0 && line + word.size() > 40) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += static_cast<int>(word.size());
    }
    return out;
}

}  // namespace

ProgramOptionsWindow::ProgramOptionsWindow(Program& program, ProgramOptionsHooks hooks, QWidget* parent)
    : SettingsWindow(program, "Program_options", parent), model_(program, std::move(hooks)) {
    setWindowTitle(kProgramOptionsCaption);
    build();
    refresh();
}

void ProgramOptionsWindow::build() {
    std::map<std::string_view, QGroupBox*> frames;
    std::map<std::string_view, QBoxLayout*> frame_layouts;
    std::array<QVBoxLayout*, 3> columns{};
    auto* row = new QHBoxLayout;
    for (auto& column : columns) {
        column = new QVBoxLayout;
        row->addLayout(column, 1);
    }
    // The information picture on the window, above the middle column's frames.
    auto* osculating = info_button(this, "osculating", "I osculating.rtf");
    columns[1]->addWidget(osculating, 0, Qt::AlignHCenter);

    for (const OptionFrame& f : option_frames()) {
        auto* group = new QGroupBox(q_program_options(f.caption), this);
        group->setObjectName(q_program_options(f.control));
        QBoxLayout* layout = side_by_side(f.control) ? static_cast<QBoxLayout*>(new QHBoxLayout(group))
                                                     : static_cast<QBoxLayout*>(new QVBoxLayout(group));
        layout->setContentsMargins(6, 2, 6, 2);
        layout->setSpacing(2);
        frames[f.control] = group;
        frame_layouts[f.control] = layout;
        columns[static_cast<std::size_t>(f.column)]->addWidget(group);
    }

    const auto& all = option_switches();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const OptionSwitch& sw = all[i];
        QGroupBox* group = frames.at(sw.frame);
        QAbstractButton* button = nullptr;
        if (sw.kind == SwitchKind::option_button) {
            auto* radio = new QRadioButton(wrapped(q_program_options(sw.caption)), group);
            // The model decides which button of a frame is on (a stored value may select none).
            radio->setAutoExclusive(false);
            button = radio;
        } else {
            button = new QCheckBox(wrapped(q_program_options(sw.caption)), group);
        }
        button->setObjectName(q_program_options(sw.control));
        frame_layouts.at(sw.frame)->addWidget(button);
        switches_[i] = button;
        const int index = static_cast<int>(i);
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            if (syncing_) return;
            // A check box toggles between clear and ticked; a greyed box becomes ticked.
            const std::int16_t state = model_.states[static_cast<std::size_t>(index)] == 1 ? 0 : 1;
            command([&] { model_.click(index, state); });
        });
    }
    frame_layouts.at("Frame2")->addWidget(info_button(this, "apparent", "I apparent.rtf"));
    frame_layouts.at("include_other_charts")->addWidget(info_button(this, "extra", "I extra.rtf"));
    frame_layouts.at("include_other")->addWidget(info_button(this, "Picture1", "I include.rtf"));

    // The text boxes: name and address in one frame, the line widths side by side.
    auto* address = new QGridLayout;
    auto* widths = new QGridLayout;
    frame_layouts.at("name_address")->addLayout(address);
    frame_layouts.at("line_widths")->addLayout(widths);
    const auto& texts = option_text_boxes();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const OptionTextBox& t = texts[i];
        QGroupBox* group = frames.at(t.frame);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(q_program_options(t.control));
        edit->setMaxLength(t.width);
        auto* label = new QLabel(q_program_options(t.label), group);
        label->setBuddy(edit);
        const int index = static_cast<int>(i);
        connect(edit, &QLineEdit::textChanged, this, [this, index](const QString& text) {
            if (!syncing_) model_.type(index, text.toStdString());
        });
        watch_box(edit, {}, [this, index] { model_.leave(index); });
        if (t.kind == OptionTextKind::line_width) {
            const int column = static_cast<int>(i) - 6;
            edit->setMaximumWidth(48);
            widths->addWidget(label, 0, column);
            widths->addWidget(edit, 1, column);
        } else {
            address->addWidget(label, static_cast<int>(i), 0);
            address->addWidget(edit, static_cast<int>(i), 1);
        }
        boxes_[i] = edit;
    }
    auto* exit = command_button(this, "exit", "E&XIT", nullptr, [this] { model_.exit(); });
    for (auto* column : columns) column->addStretch();

    // Tab order of the boxes: name, the address lines, telephone, printer and screen widths.
    for (std::size_t i = 1; i < boxes_.size(); ++i) QWidget::setTabOrder(boxes_[i - 1], boxes_[i]);
    // The frames are taller than a 1024 x 768 screen holds: they scroll, and EXIT stays
    // below them in sight.
    auto* content = new QWidget(this);
    content->setLayout(row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(scrolling_content(content, this), 1);
    layout->addWidget(exit, 0, Qt::AlignRight);
    // It opens as large as its frames ask, as far as the screen allows (window_fit.h).
    resize(content->sizeHint() + QSize(24, exit->sizeHint().height() + 16));
}

void ProgramOptionsWindow::refresh() {
    syncing_ = true;
    for (std::size_t i = 0; i < switches_.size(); ++i) {
        const std::int16_t state = model_.states[i];
        if (auto* box = qobject_cast<QCheckBox*>(switches_[i])) {
            box->setTristate(state == 2);
            box->setCheckState(state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked);
        } else {
            switches_[i]->setChecked(state == 1);
        }
    }
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const QString text = QString::fromStdString(model_.texts[i]);
        if (boxes_[i]->text() != text) boxes_[i]->setText(text);
    }
    syncing_ = false;
    hand_focus(*this, model_.focus);
}

bool ProgramOptionsWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Typing is stored before another window (the information window) takes over, so
        // the activation that follows the return loses none of it.
        QWidget* focused = focusWidget();
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            if (focused != boxes_[i] || in_rule_ || qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                continue;
            const int index = static_cast<int>(i);
            in_rule_ = true;
            command([&] { model_.leave(index); });
            in_rule_ = false;
        }
    }
    return SettingsWindow::event(e);
}

}  // namespace velmorak
