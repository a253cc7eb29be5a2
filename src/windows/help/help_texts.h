#pragma once
// The program's own documents: the information texts that the information buttons
// show ("I version.md" ...), the help topics ("HT01 The main window.md" ...) and the
// training videos of the data folder. The texts are Markdown, built into the program
// (Qt resource folder ":/help"); a file of the same name in the data folder replaces
// the built-in one, so a text can be changed without a rebuild, and the data folder's
// other "HT*.md" files join the topic list. Callers name a text as they always have
// ("I version.rtf"); the name finds the ".md" text of the same stem.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

inline constexpr const char* kHelpResourceFolder = ":/help";

// The file name a caller's name stands for: the folder part dropped, a ".rtf" ending
// (any letter case) or none made ".md". "I version.rtf" -> "I version.md".
std::string help_text_file_name(std::string_view caller_name);

struct HelpText {
    QString markdown;  // the text, or the message that it is missing
    bool found = false;
    std::string file;  // where it was read: the data folder's file or the built-in one
};

// The text of that name: the data folder's file (its name matched ignoring letter
// case) before the built-in one. A text found nowhere gives the message
// "No information text "<name>" is available." with found false.
HelpText read_help_text(const std::string& data_folder, std::string_view caller_name);

// The help topics: the built-in "HT*.md" texts and the data folder's, by name
// (letter case ignored for the pattern and for telling two names apart), in order.
std::vector<std::string> help_topic_names(const std::string& data_folder);

// The topic's title for a list or a page heading: "HT01 The main window.md" ->
// "The main window".
QString help_topic_title(std::string_view file_name);

// The file patterns of the training videos: "*.avi" and the other containers the
// player plays.
const std::vector<std::string>& training_video_patterns();
// The data folder's training videos, sorted ignoring letter case.
std::vector<std::string> training_video_names(const std::string& data_folder);

}  // namespace velmorak
