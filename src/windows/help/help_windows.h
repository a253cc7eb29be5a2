#pragma once
// The windows of the program's own documents (texts in help_texts.h):
// - the information window, one for the whole program: every information button
//   shows its text there, in place of the one shown before;
// - "HELP TOPICS FILES", the list of help topics, and "HELP TOPIC", one topic with
//   PRINT HELP TOPIC (the print dialog, then the topic as one printed document);
// - "TRAINING VIDEO FILES", the data folder's videos, and "PLAY TRAINING VIDEOS", the
//   player with Play, Stop, Reverse and Exit.
// The help and video lists are opened from the main window's Help menu with the main
// window hidden; leaving them (EXIT or the close box) shows the main window again.

#include "core/messages.h"

#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QVideoWidget;

namespace velmorak {

class ListChoice;
class PrinterSurface;
class TrainingVideoPlayer;

inline constexpr const char* kHelpTopicsCaption = "HELP TOPICS FILES";
inline constexpr const char* kHelpTopicCaption = "HELP TOPIC";
inline constexpr const char* kTrainingVideosCaption = "TRAINING VIDEO FILES";
inline constexpr const char* kPlayVideoCaption = "PLAY TRAINING VIDEOS";

// "infosclose": one information text at a time.
class InformationWindow : public QWidget {
    Q_OBJECT
public:
    explicit InformationWindow(std::string data_folder);

    // Shows the window in front and the text of that name in it ("I version.rtf").
    void show_text(const std::string& caller_name);
    QTextBrowser* text() const { return rtffile_; }
    // The text file shown, or "" when it was missing.
    const std::string& shown_file() const { return shown_file_; }

private:
    std::string data_folder_;
    std::string shown_file_;
    QTextBrowser* rtffile_ = nullptr;
};

// "HELP TOPIC": one help topic with its print command.
class HelpTopicWindow : public QWidget {
    Q_OBJECT
public:
    HelpTopicWindow(std::string data_folder, PrinterSurface& printer);

    void show_topic(const std::string& file_name);
    // PRINT HELP TOPIC: the print dialog, then the whole topic on the printer chosen.
    void print_topic();
    QTextBrowser* topic() const { return topic_; }
    const std::string& topic_file() const { return file_; }

private:
    std::string data_folder_;
    PrinterSurface& printer_;
    std::string file_;
    QTextBrowser* topic_ = nullptr;
};

// "HELP TOPICS FILES": the list of help topics.
class HelpTopicsWindow : public QWidget {
    Q_OBJECT
public:
    HelpTopicsWindow(std::string data_folder, HelpTopicWindow& topic_window, std::function<void()> leave);

    // Reads the list afresh and shows the window.
    void open();
    QListWidget* topics() const { return help_topics_list_; }
    // Shows the topic of that list line in the topic window.
    void choose(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();

    std::string data_folder_;
    HelpTopicWindow& topic_window_;
    std::function<void()> leave_;
    QListWidget* help_topics_list_ = nullptr;
    ListChoice* topic_choice_ = nullptr;
};

// "PLAY TRAINING VIDEOS": the player and its menu.
class VideoWindow : public QMainWindow {
    Q_OBJECT
public:
    VideoWindow(Messages& messages, std::function<void()> leave);
    ~VideoWindow() override;

    // Shows the window and plays the file.
    void play_file(const std::string& path);
    TrainingVideoPlayer& player() { return *player_; }
    // Exit: the player stops and the list comes back.
    void exit_video();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Messages& messages_;
    std::function<void()> leave_;
    QVideoWidget* tv_ = nullptr;
    std::unique_ptr<TrainingVideoPlayer> player_;
};

// "TRAINING VIDEO FILES": the data folder's videos, or the message that there are none.
class TrainingVideosWindow : public QWidget {
    Q_OBJECT
public:
    // play: shows the player with that file.
    TrainingVideosWindow(std::string data_folder, std::function<void(const std::string&)> play,
                         std::function<void()> leave);

    void open();
    QListWidget* videos() const { return tv_list_; }
    QLabel* note() const { return note_; }
    // Plays the video of that list line; the list is hidden meanwhile.
    void choose(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();

    std::string data_folder_;
    std::function<void(const std::string&)> play_;
    std::function<void()> leave_;
    QLabel* note_ = nullptr;
    QLabel* hint_ = nullptr;
    QListWidget* tv_list_ = nullptr;
    ListChoice* video_choice_ = nullptr;
};

// The five windows, each made when first needed.
class HelpWindows {
public:
    HelpWindows(std::string data_folder, Messages& messages, PrinterSurface& printer,
                std::function<void()> show_main_window);
    ~HelpWindows();
    HelpWindows(const HelpWindows&) = delete;
    HelpWindows& operator=(const HelpWindows&) = delete;

    // Every information button's request.
    void show_information(const std::string& caller_name);
    // The Help menu's "Help - Topics" and "Help - Training Videos".
    void open_help_topics();
    void open_training_videos();

    InformationWindow& information();
    HelpTopicsWindow& help_topics();
    HelpTopicWindow& help_topic();
    TrainingVideosWindow& training_videos();
    VideoWindow& video();

private:
    std::string data_folder_;
    Messages& messages_;
    PrinterSurface& printer_;
    std::function<void()> show_main_window_;
    std::unique_ptr<InformationWindow> information_;
    std::unique_ptr<HelpTopicWindow> help_topic_;
    std::unique_ptr<HelpTopicsWindow> help_topics_;
    std::unique_ptr<VideoWindow> video_;
    std::unique_ptr<TrainingVideosWindow> training_videos_;
};

}  // namespace velmorak
