/*
 * Finds, reads and names the Markdown help documents, which come from two places: the Qt resource
 * folder and the data folder. A caller's name is first reduced to a bare ".md" name, which is
 * looked up in the data folder and then among the built-in names; a miss still yields text to
 * show. The topic list merges both places, and its entries are file names that the reader accepts
 * again. No text or list of found files is kept here between calls.
 */
#include "windows/help/help_texts.h"

#include "common/file_patterns.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velmorak {

namespace {

constexpr std::string_view kTextEnding = ".md";
constexpr std::string_view kTopicPattern = "HT*.md";

// Folds byte by byte, so multi-byte UTF-8 letters are not folded as letters. The cast matters:
// std::tolower is undefined for a negative char.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The size test comes first because the start offset would otherwise wrap round: "a" against ".md"
// would ask for 1 - 3.
bool ends_with_ignoring_case(std::string_view s, std::string_view ending) {
    return s.size() >= ending.size() && lower(s.substr(s.size() - ending.size())) == lower(ending);
}

QString read_utf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The data folder's file of that name, letter case ignored; "" when there is none.
std::string data_folder_file(const std::string& data_folder, const std::string& name) {
    if (data_folder.empty()) return {};
    // The first match wins when several names differ only in letter case.
    for (const std::string& found : files_matching(data_folder, {name}))
        return (std::filesystem::path(data_folder) / found).string();
    return {};
}

QStringList built_in_names() {
    return QDir(kHelpResourceFolder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

std::string help_text_file_name(std::string_view caller_name) {
    const auto cut = caller_name.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? caller_name : caller_name.substr(cut + 1);
    if (ends_with_ignoring_case(name, ".rtf")) name.remove_suffix(4);
    if (ends_with_ignoring_case(name, kTextEnding)) name.remove_suffix(kTextEnding.size());
    return std::string(name) + std::string(kTextEnding);
}

HelpText read_help_text(const std::string& data_folder, std::string_view caller_name) {
    const std::string name = help_text_file_name(caller_name);
    HelpText text;
    if (const std::string own = data_folder_file(data_folder, name); !own.empty()) {
        QFile file(QString::fromStdString(own));
        // A file that is there but cannot be opened falls through to the built-in text.
        if (file.open(QIODevice::ReadOnly)) {
            text.markdown = QString::fromUtf8(file.readAll());
            text.found = true;
            text.file = own;
            return text;
        }
    }
    // Built-in names are matched ignoring case too, as the data folder's are.
    for (const QString& built_in : built_in_names()) {
        if (lower(built_in.toStdString()) != lower(name)) continue;
        // Uses the resource's own spelling, as Qt resource paths are case-sensitive.
        const QString path = QString(kHelpResourceFolder) + "/" + built_in;
        text.markdown = read_utf8(path);
        text.found = true;
        text.file = path.toStdString();
        return text;
    }
    text.markdown = QString("No information text \"%1\" is available.").arg(QString::fromStdString(name));
    return text;
}

std::vector<std::string> help_topic_names(const std::string& data_folder) {
    std::vector<std::string> names;
    for (const QString& built_in : built_in_names())
        if (matches_file_pattern(built_in.toStdString(), kTopicPattern)) names.push_back(built_in.toStdString());
    if (!data_folder.empty()) {
        for (const std::string& own : files_matching(data_folder, {std::string(kTopicPattern)})) {
            // Built-in names go in first, so their spelling stays when the data folder has the
            // same topic.
            const bool known = std::any_of(names.begin(), names.end(),
                                           [&](const std::string& n) { return lower(n) == lower(own); });
            if (!known) names.push_back(own);
        }
    }
    // Plain text order, not number order: "HT10" comes before "HT2", so the numbers need leading
    // zeros.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    return names;
}

QString help_topic_title(std::string_view file_name) {
    std::string_view title = file_name;
    if (ends_with_ignoring_case(title, kTextEnding)) title.remove_suffix(kTextEnding.size());
    // "HT" and the number, then the title.
    if (title.size() >= 2 && lower(title.substr(0, 2)) == "ht") {
        // For "HT01 The main window" k goes from 2 past the digits to 4 and past the space to 5.
        std::size_t k = 2;
        while (k < title.size() && std::isdigit(static_cast<unsigned char>(title[k]))) ++k;
        while (k < title.size() && title[k] == ' ') ++k;
        // A bare "HT07" keeps its whole name instead of becoming an empty title.
        if (k < title.size()) title.remove_prefix(k);
    }
    // The size is passed because a view need not end in a zero byte.
    return QString::fromUtf8(title.data(), static_cast<int>(title.size()));
}

const std::vector<std::string>& training_video_patterns() {
    static const std::vector<std::string> patterns = {"*.avi", "*.mp4", "*.webm", "*.mkv", "*.ogv"};
    return patterns;
}

std::vector<std::string> training_video_names(const std::string& data_folder) {
    return files_matching(data_folder, training_video_patterns());
}

}  // namespace velmorak
