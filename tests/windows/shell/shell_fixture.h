#pragma once
// What the tests of the running program share: the one QApplication of the test
// program, a data folder of a test's own over the reference databases that
// ./test.sh builds, the program with its shell over that folder, and the page count
// of the PDF files it prints.

#include "core/messages.h"
#include "data/option_database.h"
#include "windows/shell/program.h"
#include "windows/shell/program_application.h"
#include "windows/shell/shell.h"
#include "windows/events/error_list_window.h"
#include "windows/events/event_entry_window.h"
#include "support/test_data.h"
#include "support/answering_messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace velmorak::test {

// Made on first use; every window test of this program shares it. It is the program's
// own application object, so that the tests run with its guard at the top of the
// event loop.
inline QApplication& test_application() {
    static int argc = 1;
    static char name[] = "tests_windows";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance()
                                   ? static_cast<QApplication*>(QApplication::instance())
                                   : new ProgramApplication(argc, argv);
    return *app;
}

// Lets queued events (shows, activations, timers due) run.
inline void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Types a text into a box of the entry window (a line or an editable combo), so its
// change rule runs; and reads a box's text.
inline void set_box(EventEntryWindow& window, EntryControl control, const char* text) {
    QWidget* box = window.box(control);
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(text);
    if (auto* combo = qobject_cast<QComboBox*>(box)) combo->setEditText(text);
}
inline QString box_text(const EventEntryWindow& window, EntryControl control) {
    QWidget* box = window.box(control);
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    return {};
}

inline constexpr const char* kReferenceFiles[] = {"option.mdb", "stars.mdb", "place.mdb", "outer3.mdb",
                                                  "asteroid.mdb"};

inline constexpr const char* kNoTestData = "the reference databases (option, stars, place, outer3, asteroid)";

// Whether the test data folder (VELMORAK_TEST_DATA) holds every reference database.
inline bool have_test_data() {
    const char* data = std::getenv("VELMORAK_TEST_DATA");
    if (data == nullptr) return false;
    for (const char* file : kReferenceFiles) {
        if (!std::filesystem::exists(std::filesystem::path(data) / file)) return false;
    }
    return true;
}

// A new data folder, removed again at the end: copies of the databases the program
// writes to (the option database, and the star database for tests that edit it), the
// large reference databases linked.
class TestDataFolder {
public:
    explicit TestDataFolder(const std::string& prefix, std::vector<std::string> copied = {"option.mdb"}) {
        namespace fs = std::filesystem;
        std::random_device random;
        path_ = fs::temp_directory_path() / (prefix + std::to_string(random()));
        fs::create_directories(path_);
        const fs::path source = std::getenv("VELMORAK_TEST_DATA");
        for (const char* file : kReferenceFiles) {
            if (std::find(copied.begin(), copied.end(), file) != copied.end())
                fs::copy_file(source / file, path_ / file);
            else
                fs::create_symlink(fs::absolute(source / file), path_ / file);
        }
    }
    ~TestDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The option database of `folder` read into the program's settings, as start-up reads it.
inline void read_option_database(Program& p, Messages& messages, const std::string& folder) {
    open_option_database({p.program_options, p.chart_options, p.current_option_set, p.aspect_set, p.colour_set},
                         messages, folder);
}

// The pages of a PDF file, counted from its page objects.
inline int pdf_pages(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    int pages = 0;
    for (std::size_t at = s.find("/Type /Page"); at != std::string::npos; at = s.find("/Type /Page", at + 1)) {
        if (s.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

// The program and its shell over a data folder of their own, not yet started.
struct ShellInDataFolder {
    explicit ShellInDataFolder(const std::string& folder_prefix, std::vector<std::string> copied = {"option.mdb"})
        : folder(folder_prefix, std::move(copied)) {}

    QApplication& app = test_application();  // before the printer the shell owns
    TestDataFolder folder;
    AnsweringMessages messages;
    Program program{messages, folder.path().string()};
    Shell shell{program};
};

// Reads and answers the shared error list, which is modal, whenever it shows while the
// answerer lives: `listed` holds every line it showed.
struct ErrorListAnswerer {
    std::vector<std::string> listed;
    QTimer timer;

    ErrorListAnswerer() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* errors = qobject_cast<ErrorListWindow*>(QApplication::activeModalWidget())) {
                for (int i = 0; i < errors->list_of_errors()->count(); ++i)
                    listed.push_back(errors->list_of_errors()->item(i)->text().toStdString());
                errors->ok_button()->click();
            }
        });
        timer.start(20);
    }
};

// Runs `step` from the event loop, as a key or click of the user is; true when it ended
// the program (the loop was told to quit) within a moment. The application is left as a
// test finds it: an ending closes every window, and the last window closed posts Qt's own
// quit, which the loop left no time to handle; handled by a later test's processing of
// events, it would end every event loop of the process from then on (a modal window's
// among them) as soon as it began.
inline bool ends_the_program(const std::function<void()>& step) {
    constexpr int kStillRunning = 7;
    QTimer give_up;
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    give_up.start(400);
    QTimer::singleShot(0, step);
    const bool ended = QCoreApplication::exec() != kStillRunning;
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    return ended;
}

}  // namespace velmorak::test
