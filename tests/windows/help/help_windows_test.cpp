// The program's own documents: information texts, help topics (shown and printed) and
// training videos, alone and inside the running program.

#include "display/print_control.h"
#include "display/qt_surface.h"
#include "windows/events/atlas_window.h"
#include "windows/events/backup_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/help/help_texts.h"
#include "windows/help/help_windows.h"
#include "windows/events/import_window.h"
#include "windows/listings/listing_windows.h"
#include "windows/shell/main_window.h"
#include "windows/ephemeris/phenomena_windows.h"
#include "windows/shell/shell_fixture.h"
#include "windows/stars/star_database_window.h"
#include "windows/stars/star_windows.h"
#include "windows/stars/star_listing_windows.h"
#include "windows/help/training_video_player.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QTest>
#include <QVideoSink>
#include <QtTest/qtestspontaneevent.h>

#include <cstdio>
#include <fstream>
#include <regex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <set>
#include <sstream>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::settle;

// A folder of a test's own, removed at the end.
struct ScratchFolder {
    ScratchFolder() {
        QDir base(QDir::tempPath());
        const QString name = QString("velmorak_help_%1_%2").arg(QCoreApplication::applicationPid()).arg(++count());
        base.mkpath(name);
        path = (fs::path(base.filePath(name).toStdString())).string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(fs::path(path) / name, std::ios::binary) << text;
    }
    static int& count() {
        static int n = 0;
        return n;
    }
    std::string path;
};

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the event loop until the condition holds or the time is up.
bool wait_until(const std::function<bool()>& condition, int milliseconds = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A close asked through the window system (the close box).
void close_help_box(QWidget& window) {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    static_cast<QObject*>(&window)->event(&event);
}

// Clicks the named button of a window; a missing one fails the test.
template <typename Button>
void click(QWidget& window, const char* name) {
    Button* button = window.findChild<Button*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

std::string source_file(const std::string& relative) { return std::string(VELMORAK_SOURCE_DIR) + "/" + relative; }

// ---- The texts ------------------------------------------------------------------------------

TEST(HelpTexts, CallersNamesFindTheirMarkdownText) {
    const std::pair<const char*, const char*> cases[] = {
        {"I version.rtf", "I version.md"},
        {"I version.RTF", "I version.md"},
        {"I version", "I version.md"},
        {"I version.md", "I version.md"},
        {"/data/folder/I backup.rtf", "I backup.md"},
        {"C:\\VELMORAK\\I fixed.rtf", "I fixed.md"},
        {"HT01 The main window.md", "HT01 The main window.md"},
    };
    for (const auto& [caller, file] : cases) EXPECT_EQ(help_text_file_name(caller), file) << caller;

    const std::pair<const char*, const char*> titles[] = {
        {"HT01 The main window.md", "The main window"},
        {"ht7 Notes.MD", "Notes"},
        {"HT", "HT"},
    };
    for (const auto& [file, title] : titles) EXPECT_EQ(help_topic_title(file), title) << file;
}

TEST(HelpTexts, TheDataFolderFileWinsOverTheBuiltInOneAndJoinsTheTopics) {
    test::test_application();
    ScratchFolder folder;
    const HelpText built_in = read_help_text(folder.path, "I version.rtf");
    ASSERT_TRUE(built_in.found);
    EXPECT_TRUE(built_in.file.starts_with(":/help/")) << built_in.file;

    // The user's own text, its name written in other letter case.
    folder.write("i VERSION.md", "# Our versions\n\nVersion letters are the office's.\n");
    const HelpText own = read_help_text(folder.path, "I version.rtf");
    EXPECT_TRUE(own.found);
    EXPECT_EQ(own.markdown, "# Our versions\n\nVersion letters are the office's.\n");
    EXPECT_EQ(fs::path(own.file).filename(), "i VERSION.md");

    // Topics: the built-in ones, a replaced one once, and the folder's own.
    const std::vector<std::string> built_in_topics = help_topic_names("");
    ASSERT_FALSE(built_in_topics.empty());
    folder.write(built_in_topics.front(), "# Replaced\n");
    folder.write("HT99 Office notes.md", "# Office notes\n");
    folder.write("HT98 Old notes.rtf", "{\\rtf1 not read}");
    folder.write("notes.md", "# not a topic\n");
    std::vector<std::string> topics = help_topic_names(folder.path);
    EXPECT_EQ(topics.size(), built_in_topics.size() + 1);
    EXPECT_EQ(topics.back(), "HT99 Office notes.md");
    EXPECT_EQ(read_help_text(folder.path, built_in_topics.front()).markdown, "# Replaced\n");
}

TEST(HelpTexts, AMissingTextGivesTheMessageInTheWindow) {
    test::test_application();
    ScratchFolder folder;
    const HelpText missing = read_help_text(folder.path, "I nothing_here.rtf");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.markdown, "No information text \"I nothing_here.md\" is available.");

    InformationWindow window(folder.path);
    window.show_text("I nothing_here.rtf");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.text()->toPlainText(), "No information text \"I nothing_here.md\" is available.");
    window.hide();
}

// Every information text a window of the program names, and those its settings
// windows name, is built in and says something.
TEST(HelpTexts, EveryInformationNameACallerUsesHasAText) {
    test::test_application();
    std::set<std::string> names = {"I help.rtf",       "I version.rtf",    "I groups.rtf",   "I lmz.rtf",
                                   "I sources.rtf",    "I time_zones.rtf", "I aspects.rtf",  "I apparent.rtf",
                                   "I extra.rtf",      "I osculating.rtf", "I include.rtf",  "I colours.rtf",
                                   "I star_info.rtf",  "I fixed.rtf",      "I backup.rtf",   "I restore.rtf",
                                   "I no_pcatlas.rtf"};
    // And any name the windows' sources ask for.
    const std::regex asked("\"(I [A-Za-z_]+\\.rtf)\"");
    for (const auto& entry : fs::recursive_directory_iterator(source_file("src"))) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        const std::string text = read_file(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), asked); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
    }
    for (const std::string& name : names) {
        const HelpText text = read_help_text("", name);
        EXPECT_TRUE(text.found) << name;
        EXPECT_GT(text.markdown.size(), 200) << name << " says too little";
        EXPECT_TRUE(text.markdown.startsWith("# ")) << name << " opens with its heading";
    }
}

// The cell up to its first comma or parenthesis, without code marks.
std::string key_phrase(std::string cell) {
    cell.erase(std::remove(cell.begin(), cell.end(), '`'), cell.end());
    const auto cut = cell.find_first_of(",(;");
    if (cut != std::string::npos) cell = cell.substr(0, cut);
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    while (!cell.empty() && cell.front() == ' ') cell.erase(cell.begin());
    return cell;
}

TEST(HelpTexts, TheProgramsInformationNamesEverySourceAndLicenceOfTheReadme) {
    test::test_application();
    const std::string help = read_help_text("", "I help.rtf").markdown.toStdString();
    std::istringstream readme(read_file(source_file("README.md")));
    std::string line;
    bool in_table = false;
    int rows = 0;
    while (std::getline(readme, line)) {
        if (line.starts_with("| source | used for | licence |")) {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (!line.starts_with("|")) break;
        if (line.starts_with("|---")) continue;
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        ASSERT_GE(cells.size(), 3u) << line;
        const std::string source = key_phrase(cells[0]);
        const std::string licence = key_phrase(cells[2]);
        EXPECT_NE(help.find(source), std::string::npos) << "source not named: " << source;
        EXPECT_NE(help.find(licence), std::string::npos) << "licence not named: " << licence;
        ++rows;
    }
    EXPECT_GT(rows, 0) << "the README's table of sources was not found";

    // The version the main window's caption shows.
    const std::string caption = kMainWindowCaption;
    const std::string version = caption.substr(caption.rfind("Version "));
    EXPECT_NE(help.find(version), std::string::npos) << version;
}

// ---- Help topics: shown and printed ---------------------------------------------------------

// The plain text of a PDF, through pdftotext; "" when it cannot be read.
std::string pdf_text(const std::string& file) {
    FILE* pipe = popen(("pdftotext -layout '" + file + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
    return text;
}

TEST(HelpTopics, APrintedTopicIsOneDocumentHoldingTheWholeTopic) {
    test::test_application();
    ScratchFolder folder;
    // A topic long enough to run over several pages, its last line telling the end.
    std::string topic = "# Printing test\n\n";
    for (int k = 1; k <= 120; ++k) topic += "Paragraph " + std::to_string(k) + " of the printed topic.\n\n";
    topic += "The last line of the topic.\n";
    folder.write("HT90 Printing test.md", topic);

    PrinterSurface printer;
    HelpTopicWindow window(folder.path, printer);
    window.show_topic("HT90 Printing test.md");
    EXPECT_EQ(window.windowTitle(), "HELP TOPIC - Printing test");

    // A cancelled print dialog prints nothing.
    int dialogs = 0;
    printer.dialog = [&](QPrinter&) {
        ++dialogs;
        return false;
    };
    const std::string pdf = folder.path + "/topic.pdf";
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(QString::fromStdString(pdf));
    window.print_topic();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(fs::exists(pdf));

    // Accepted: the whole topic in one file, over more than one page.
    printer.dialog = [&](QPrinter&) { return true; };
    window.print_topic();
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = pdf_text(pdf);
    EXPECT_NE(text.find("Printing test"), std::string::npos);
    EXPECT_NE(text.find("Paragraph 1 of the printed topic."), std::string::npos);
    EXPECT_NE(text.find("Paragraph 120 of the printed topic."), std::string::npos);
    EXPECT_NE(text.find("The last line of the topic."), std::string::npos);
    EXPECT_GT(std::count(text.begin(), text.end(), '\f'), 1) << "more than one page";

    // A file that cannot be written whole is told once, naming it and the cause, and leaves
    // what was at its name: past a file-size limit the topic printed above stays as it was;
    // into a folder that does not exist nothing is made.
    RecordingMessages messages;
    printer.tell_file_failures_to(messages);
    const std::uintmax_t whole = fs::file_size(pdf);
    test::in_process_with_file_size_limit(4096, [&] { window.print_topic(); });
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.last().text.find(pdf + ": VELMORAK may write no file larger than 4,096 bytes"), std::string::npos)
        << messages.last().text;
    EXPECT_EQ(fs::file_size(pdf), whole);
    EXPECT_EQ(pdf_text(pdf), text);

    const std::string nowhere = folder.path + "/gone/topic.pdf";
    printer.printer().setOutputFileName(QString::fromStdString(nowhere));
    window.print_topic();
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_NE(messages.last().text.find(nowhere + ": its folder " + folder.path + "/gone does not exist"),
              std::string::npos)
        << messages.last().text;
    EXPECT_FALSE(fs::exists(folder.path + "/gone"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator{}), 2) << "no working file";
    window.hide();
}

// ---- Inside the running program ------------------------------------------------------------

struct RunningHelp : test::ShellInDataFolder {
    RunningHelp() : ShellInDataFolder("velmorak_help_shell_") {
        shell.start();
        settle();
        messages.clear();
    }
    ~RunningHelp() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
    QAction* menu_item(const char* name) { return shell.main_window().findChild<QAction*>(name); }
    std::vector<InformationWindow*> information_windows() const {
        std::vector<InformationWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<InformationWindow*>(w)) found.push_back(info);
        return found;
    }
};

TEST(HelpInProgram, EveryInformationButtonShowsItsTextInTheOneWindow) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningHelp r;
    MainWindow& main = r.shell.main_window();

    // Help - Information: the program's text over the main window, which stays.
    QAction* info = r.menu_item("help_info");
    ASSERT_TRUE(info->isEnabled());
    info->trigger();
    settle();
    InformationWindow& window = r.shell.help_windows().information();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(window.text()->toPlainText().contains("VELMORAK"));
    EXPECT_EQ(fs::path(window.shown_file()).filename(), "I help.md");

    // The entry window's button beside the version replaces the text in the same window.
    EventEntryWindow& entry = r.shell.entry_window();
    click<QToolButton>(entry, "des_version");
    EXPECT_EQ(fs::path(window.shown_file()).filename(), "I version.md");
    const QString version_text = window.text()->toPlainText();

    // Closed, then opened by another caller: only the new caller's text.
    click<QPushButton>(window, "close");
    EXPECT_FALSE(window.isVisible());
    click<QToolButton>(r.shell.backup_window(), "restore_info");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fs::path(window.shown_file()).filename(), "I restore.md");
    EXPECT_NE(window.text()->toPlainText(), version_text);

    // The star catalogue's picture and the atlas' too.
    r.shell.star_windows().open_star_database();
    click<QToolButton>(*r.shell.star_windows().star_database(), "star_info");
    EXPECT_EQ(fs::path(window.shown_file()).filename(), "I star_info.md");
    Q_EMIT r.shell.atlas_window().information_requested("I no_pcatlas.rtf");
    EXPECT_EQ(fs::path(window.shown_file()).filename(), "I no_pcatlas.md");

    EXPECT_EQ(r.information_windows().size(), 1u);
    EXPECT_TRUE(r.messages.empty());
}

TEST(HelpInProgram, TopicsListOpensATopicAndExitOrTheCloseBoxShowsTheMainWindow) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningHelp r;
    std::ofstream(r.folder.path() / "HT99 Office notes.md") << "# Office notes\n\nCall the office first.\n";
    MainWindow& main = r.shell.main_window();
    QAction* topics = r.menu_item("help_topics");
    ASSERT_TRUE(topics->isEnabled());
    topics->trigger();
    settle();
    HelpTopicsWindow& list = r.shell.help_windows().help_topics();
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(list.windowTitle(), "HELP TOPICS FILES");
    QListWidget* lines = list.topics();
    ASSERT_GT(lines->count(), 10);
    EXPECT_EQ(lines->item(lines->count() - 1)->text(), "Office notes");

    // Every topic the program has opens with its heading.
    HelpTopicWindow& topic = r.shell.help_windows().help_topic();
    for (int row = 0; row < lines->count(); ++row) {
        list.choose(row);
        EXPECT_TRUE(topic.isVisible());
        EXPECT_FALSE(topic.topic()->toPlainText().startsWith("No information text")) << lines->item(row)->text().toStdString();
    }
    EXPECT_TRUE(topic.topic()->toPlainText().contains("Call the office first."));
    click<QPushButton>(topic, "cancel");
    EXPECT_FALSE(topic.isVisible());
    EXPECT_TRUE(list.isVisible());

    click<QPushButton>(list, "exit");
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(main.isVisible());

    // The close box leaves as EXIT does, the topic window with it.
    topics->trigger();
    list.choose(0);
    close_help_box(list);
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(topic.isVisible());
    EXPECT_TRUE(main.isVisible());
}

// Each window of the program has its topic: the topic's file names the window's caption.
TEST(HelpInProgram, EachWindowOfTheProgramHasAHelpTopic) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningHelp r;
    // The topics' words, a line break read as a space.
    QString all;
    for (const std::string& name : help_topic_names("")) all += read_help_text("", name).markdown + "\n";
    const std::string topics = all.simplified().toStdString();
    // Every top-level window made so far, opened once.
    r.shell.main_window();
    r.shell.chart_window();
    r.shell.events_database_window();
    r.shell.event_search_window();
    r.shell.event_transfer_window();
    r.shell.backup_window();
    r.shell.chart_print_window();
    r.shell.import_window();
    r.shell.star_windows().open_star_database();
    r.shell.star_windows().open_star_options();
    r.shell.star_windows().open_fixed_points();
    r.shell.listing_windows().open_planetary();
    r.shell.listing_windows().open_elements();
    r.shell.star_listing_windows().open_star_listings();
    r.shell.star_listing_windows().open_list_stars();
    r.shell.help_windows().help_topics();
    r.shell.help_windows().training_videos();
    r.shell.help_windows().information();
    r.shell.phenomena_windows().search_window();
    r.shell.phenomena_windows().display_window();
    r.shell.epoch_windows();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString caption = w->windowTitle();
        // The main window's caption carries the version; its topic is found by its heading.
        if (caption.isEmpty() || w->inherits("QMenu") || w->objectName() == "Chart") continue;
        EXPECT_NE(topics.find(caption.toStdString()), std::string::npos) << "no topic names " << caption.toStdString();
    }
    EXPECT_NE(topics.find("# The main window"), std::string::npos);
}

// ---- Training videos ------------------------------------------------------------------------

const std::string kClip = source_file("tests/data/video/two_seconds.avi");

TEST(TrainingVideos, ThePlayerReachesTheEndStopsAtTheStartAndRunsBackwards) {
    test::test_application();
    TrainingVideoPlayer player;
    QVideoSink sink;
    int frames = 0;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame&) { ++frames; });
    player.set_video_sink(&sink);
    bool finished = false;
    QObject::connect(&player, &TrainingVideoPlayer::finished, [&] { finished = true; });
    QString failure;
    QObject::connect(&player, &TrainingVideoPlayer::failed, [&](const QString& text) { failure = text; });

    player.open(QString::fromStdString(kClip));
    ASSERT_TRUE(wait_until([&] { return finished || !failure.isEmpty(); })) << "the clip neither ended nor failed";
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(player.duration(), 2000);
    EXPECT_GE(player.position(), 1900);
    EXPECT_GE(frames, 15) << "the frames were shown";

    player.stop();
    EXPECT_TRUE(wait_until([&] { return player.position() == 0; }));
    EXPECT_FALSE(player.playing());
    // Stopped while playing, too: back to the start, not merely paused.
    player.play();
    ASSERT_TRUE(wait_until([&] { return player.position() >= 600; }));
    player.stop();
    EXPECT_TRUE(wait_until([&] { return player.position() == 0; }, 3000));
    EXPECT_FALSE(player.playing());

    // Forwards a while, then backwards: the position falls, at the clock's pace, to 0.
    player.play();
    ASSERT_TRUE(wait_until([&] { return player.position() >= 1200; }));
    player.reverse();
    EXPECT_TRUE(player.reversing());
    EXPECT_FALSE(player.playing());
    const qint64 start = player.position();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(wait_until([&] { return player.position() <= start - 500; }, 5000));
    EXPECT_GE(clock.elapsed(), 400) << "no faster than the clock";
    ASSERT_TRUE(wait_until([&] { return !player.reversing(); }, 5000));
    EXPECT_EQ(player.position(), 0);

    // From the end too.
    finished = false;
    player.play();
    ASSERT_TRUE(wait_until([&] { return finished; }));
    player.reverse();
    ASSERT_TRUE(wait_until([&] { return player.position() > 0 && player.position() < 1500; }, 5000));
    player.play();
    EXPECT_FALSE(player.reversing());
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

TEST(TrainingVideos, AFileThatDoesNotPlayTellsThePlayersError) {
    test::test_application();
    ScratchFolder folder;
    folder.write("broken.avi", "this is no video");
    TrainingVideoPlayer player;
    QVideoSink sink;
    player.set_video_sink(&sink);
    QString failure;
    QObject::connect(&player, &TrainingVideoPlayer::failed, [&](const QString& text) { failure = text; });
    player.open(QString::fromStdString(folder.path + "/broken.avi"));
    ASSERT_TRUE(wait_until([&] { return !failure.isEmpty(); }));
}

TEST(HelpInProgram, TrainingVideosListPlaysOneOrSaysThereAreNone) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningHelp r;
    MainWindow& main = r.shell.main_window();
    QAction* videos = r.menu_item("help_videos");
    ASSERT_TRUE(videos->isEnabled());

    // No videos: the message and EXIT only.
    videos->trigger();
    TrainingVideosWindow& list = r.shell.help_windows().training_videos();
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(list.note()->text().toStdString(),
              "No training videos are installed in " + r.program.data_folder + ".");
    EXPECT_FALSE(list.videos()->isVisible());
    close_help_box(list);
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(main.isVisible());

    // Videos of any listed container, in any letter case; other files are not listed.
    fs::copy_file(kClip, r.folder.path() / "Lesson 1.AVI");
    std::ofstream(r.folder.path() / "broken.mp4") << "no video";
    std::ofstream(r.folder.path() / "notes.txt") << "no video";
    videos->trigger();
    ASSERT_TRUE(list.videos()->isVisible());
    ASSERT_EQ(list.videos()->count(), 2);
    EXPECT_EQ(list.videos()->item(0)->text(), "broken.mp4");
    EXPECT_EQ(list.videos()->item(1)->text(), "Lesson 1.AVI");
    EXPECT_EQ(list.note()->text(), "Click on the required training video to play it");

    // The clip plays in the player window; Exit brings the list back. On a platform
    // without a GPU surface, as the tests' offscreen one, Qt's video window draws
    // through a backing store of its own that it never frees: the leak checker is told
    // to pass over what is allocated while videos show.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    // The keys move the highlight to the clip, passing the other video, and Enter plays it.
    VideoWindow& video = r.shell.help_windows().video();
    list.videos()->setFocus();
    for (int step = 0; step < 2; ++step) {
        QTest::keyClick(list.videos(), Qt::Key_Down);
        settle();
        EXPECT_TRUE(list.isVisible()) << "a key that moves the highlight plays nothing";
        EXPECT_FALSE(video.isVisible());
    }
    ASSERT_EQ(list.videos()->currentRow(), 1);
    QTest::keyClick(list.videos(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(video.isVisible());
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(wait_until([&] { return video.player().position() > 0; }));
    video.findChild<QAction*>("exit_video")->trigger();
    EXPECT_FALSE(video.isVisible());
    EXPECT_FALSE(video.player().playing());
    EXPECT_TRUE(list.isVisible());

    // A file that does not play: the player's error, then the list again.
    list.choose(0);
    ASSERT_TRUE(wait_until([&] { return !r.messages.empty(); }));
    EXPECT_EQ(r.messages.last().title, "PLAY TRAINING VIDEOS");
    EXPECT_TRUE(r.messages.last().text.starts_with("The video \"broken.mp4\" cannot be played: "))
        << r.messages.last().text;
    EXPECT_FALSE(video.isVisible());
    EXPECT_TRUE(list.isVisible());
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif

    click<QPushButton>(list, "exit");
    EXPECT_TRUE(main.isVisible());
}

}  // namespace
}  // namespace velmorak
