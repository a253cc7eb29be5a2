#pragma once
// The build's tools (tools/<name>/<name>) as a user runs them from a shell: found beside
// the test data folder the build prepares, run in an empty folder of their own (or a data
// folder given), and what they wrote and how they ended handed back.

#include "support/scratch_folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace velmorak::test {

// The tool beside the test data folder the build prepares; empty when it is not built.
inline std::filesystem::path built_tool(const std::string& name) {
    const char* data = std::getenv("VELMORAK_TEST_DATA");
    if (data == nullptr) return {};
    const std::filesystem::path tool = std::filesystem::path(data).parent_path() / "tools" / name / name;
    return std::filesystem::exists(tool) ? tool : std::filesystem::path{};
}

// The tool's exit status and what it wrote to both streams, run with `arguments` (as a
// shell reads them) in an empty folder, or in `folder` where one is given, a minute at most
// (`seconds` where given); `limits` are shell commands run first in the same shell (a
// file-size limit: "ulimit -f 64").
inline std::pair<int, std::string> run_built_tool(const std::filesystem::path& tool, const std::string& arguments,
                                                  const std::filesystem::path& in = {}, const std::string& limits = "",
                                                  int seconds = 60) {
    const auto folder = in.empty() ? scratch_folder("velmorak_built_tool_", tool.filename().string()) : in;
    const std::string command = "cd '" + folder.string() + "' && " + (limits.empty() ? "" : limits + " && ") +
                                "QT_QPA_PLATFORM=offscreen timeout " + std::to_string(seconds) + " '" +
                                tool.string() + "' " + arguments + " 2>&1; echo \"exit $?\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    if (in.empty()) std::filesystem::remove_all(folder);
    const auto at = out.rfind("exit ");
    const int status = at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 5);
    return {status, out};
}

}  // namespace velmorak::test
