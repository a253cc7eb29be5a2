// Files and folders made and deleted beside a user's events databases, as a sync tool or a
// download writes there: what the folder trees of an open SELECT or ORGANISE EVENTS cost the
// user-interface thread. The program runs over a data folder that stands among kSiblingFolders
// folders of its own (a user's folder of documents), with SELECT (state.range(0) 1) or ORGANISE
// EVENTS (2) open; kMade files (state.range(1) 0) or folders (1) are made one at a time and then
// deleted one at a time in the folder the windows show (state.range(2) 0) or in the folder
// that holds it (1), each change awaited until every open tree's file system model has read
// that folder again (its directoryLoaded), and at the end until the models report nothing more
// for a moment. A file is no row of a folder tree; a folder is one, which the tree sorts into
// its folder's rows.
//
// BM_FolderChangesInstructions counts the instructions of those changes on the user-interface
// thread under callgrind (`--toggle-collect` on the function that makes and deletes them and
// runs the event loop meanwhile); BM_FolderChanges gives that thread's CPU time. Both run in a
// child of this program, on the offscreen platform, with the databases of VELMORAK_DATA
// (default build/testdata) linked into the data folder and its option database copied.
//
// The folders are made in the folder for temporary files (TMPDIR, else /tmp). A tree has read
// every folder above the one it shows, and sorts and lays its rows out again at each folder
// another program makes in any of them: run with TMPDIR at a folder nothing else writes in
// (in /tmp, where other programs' tests made their folders meanwhile, one case counted 9,125 M
// instructions that a quiet folder counted 433.5 M).

#include "core/messages.h"
#include "windows/shell/main_window.h"
#include "windows/shell/program.h"
#include "windows/shell/program_application.h"
#include "windows/shell/shell.h"
#include "bench_data.h"
#include "new_process.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace velmorak::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kMade = 16;
constexpr int kSiblingFolders = 200;
// The models report nothing more for this long: the changes are over.
constexpr int kQuietMs = 1500;
// A wait that lasts longer has failed (callgrind runs the program some fifty times slower).
constexpr int kGiveUpMs = 10 * 60 * 1000;

const char* const kReferenceFiles[] = {"option.mdb", "stars.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb"};

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// `root`/Documents/VELMORAK, the data folder, among kSiblingFolders other folders, made afresh.
fs::path make_folders(const fs::path& root) {
    fs::remove_all(root);
    const fs::path documents = root / "Documents";
    for (int n = 0; n < kSiblingFolders; ++n)
        fs::create_directories(documents / ("Charts of the year " + std::to_string(1800 + n)));
    const fs::path data = documents / "VELMORAK";
    fs::create_directories(data);
    const fs::path source = fs::absolute(data_folder());
    for (const char* file : kReferenceFiles) {
        if (std::string(file) == "option.mdb")
            fs::copy_file(source / file, data / file);
        else
            fs::create_symlink(source / file, data / file);
    }
    return data;
}

// The shown folder trees of the open windows and the file system models behind them, with
// what each model has reported.
struct Trees {
    struct Tree {
        QTreeView* view = nullptr;
        QFileSystemModel* model = nullptr;
        int reads = 0;  // directoryLoaded of the folder changed
    };
    std::vector<Tree> trees;
    QString shown;    // the data folder
    QString changed;  // where the changes are made
    QElapsedTimer since_last_report;

    explicit Trees(const QString& folder) : shown(folder) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            for (auto* view : window->findChildren<QTreeView*>("folder_tree")) {
                auto* model = qobject_cast<QFileSystemModel*>(view->model());
                if (model == nullptr || !view->isVisible()) continue;
                trees.push_back({view, model, 0});
            }
        }
        since_last_report.start();
        for (std::size_t k = 0; k < trees.size(); ++k) {
            QFileSystemModel* model = trees[k].model;
            QObject::connect(model, &QFileSystemModel::directoryLoaded, model, [this, k](const QString& loaded) {
                if (loaded == changed) ++trees[k].reads;
                since_last_report.restart();
            });
            for (auto reported : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
                QObject::connect(model, reported, model, [this] { since_last_report.restart(); });
            QObject::connect(model, &QAbstractItemModel::dataChanged, model, [this] { since_last_report.restart(); });
            QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [this] { since_last_report.restart(); });
        }
    }

    // Runs the event loop until `done`, waking at least every 50 ms.
    template <class Done>
    void run_until(Done done) const {
        QElapsedTimer waited;
        waited.start();
        QTimer tick;
        tick.start(50);
        while (!done()) {
            if (waited.elapsed() > kGiveUpMs) throw std::runtime_error("the folder trees did not show or read the folder");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Until every tree has read the folder changed `reads` times since it was counted from.
    void await_reads(int reads) const {
        run_until([&] {
            for (const Tree& tree : trees)
                if (tree.reads < reads) return false;
            return true;
        });
    }
    // Until every tree shows the data folder as its current row.
    void await_shown() const {
        run_until([&] {
            for (const Tree& tree : trees)
                if (tree.model->filePath(tree.view->currentIndex()) != shown) return false;
            return true;
        });
    }
    void await_quiet() const { run_until([&] { return since_last_report.elapsed() >= kQuietMs; }); }
    // Counts the reads of `folder` from none.
    void start_counting(const fs::path& folder) {
        changed = QString::fromStdString(folder.string());
        for (Tree& tree : trees) tree.reads = 0;
    }
    // The rows each tree shows, over all trees.
    int rows() const {
        int shown = 0;
        for (const Tree& tree : trees)
            for (QModelIndex index = tree.model->index(0, 0, tree.view->rootIndex()); index.isValid();
                 index = tree.view->indexBelow(index))
                ++shown;
        return shown;
    }
};

// What is made, and where: in the folder shown or in the folder that holds it.
enum class Made { files, folders };
enum class Where { shown, holding };

fs::path made_path(const fs::path& folder, int n) { return folder / ("Download part " + std::to_string(n)); }

// The files or folders made and deleted in `folder`, one at a time, each change awaited.
[[gnu::noinline]] void counted_changes(Trees& trees, const fs::path& folder, Made made) {
    trees.start_counting(folder);
    int reads = 0;
    for (int n = 0; n < kMade; ++n) {
        const fs::path path = made_path(folder, n);
        if (made == Made::folders) {
            fs::create_directory(path);
        } else {
            const int handle = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (handle < 0) throw std::runtime_error("cannot make " + path.string());
            ::close(handle);
        }
        trees.await_reads(++reads);
    }
    for (int n = 0; n < kMade; ++n) {
        fs::remove(made_path(folder, n));
        trees.await_reads(++reads);
    }
    trees.await_quiet();
}

// The child: the program started in its working folder, the windows of `which` opened, and
// the changes made.
Figures changes_in_this_process(int which, Made made, Where where) {
    static int argc = 1;
    static char name[] = "bench_folder_trees";
    static char* argv[] = {name, nullptr};
    ProgramApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    RecordingMessages messages;
    const fs::path folder = fs::current_path();
    Program program(messages, folder.string());
    Shell shell(program);
    shell.start();
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    for (const auto& [bit, button] : {std::pair{1, "open_db"}, std::pair{2, "organize"}}) {
        if ((which & bit) == 0) continue;
        auto* command = shell.main_window().findChild<QAbstractButton*>(button);
        if (command == nullptr) throw std::runtime_error(std::string("no command ") + button);
        command->click();
    }
    Trees trees(QString::fromStdString(folder.string()));
    if (trees.trees.empty()) throw std::runtime_error("no folder tree is shown");
    trees.await_shown();
    trees.await_quiet();
    const int rows = trees.rows();
    const double cpu_before = thread_cpu_seconds();
    counted_changes(trees, where == Where::holding ? folder.parent_path() : folder, made);
    const double cpu = thread_cpu_seconds() - cpu_before;
    return {{"trees", static_cast<double>(trees.trees.size())},
            {"rows", static_cast<double>(rows)},
            {"reads", static_cast<double>(trees.trees.front().reads)},
            {"cpu_ms", 1000.0 * cpu}};
}

const std::map<int, const char*> kWindows = {{1, "SELECT"}, {2, "ORGANISE EVENTS"}};

std::string step_name(int which, Made made, Where where) {
    return "changes_" + std::to_string(which) + (made == Made::folders ? "_folders" : "_files") +
           (where == Where::holding ? "_beside" : "_in");
}

// One child run with the windows state.range(0) open, under `tool` (empty: none).
Figures run_changes(benchmark::State& state, const std::vector<std::string>& tool, const fs::path& root) {
    const fs::path data = make_folders(root / "folders");
    std::vector<std::string> arguments = tool;
    const std::string step =
        std::string(kChildOption) + step_name(static_cast<int>(state.range(0)), static_cast<Made>(state.range(1)),
                                              static_cast<Where>(state.range(2)));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path program = self;
    if (!tool.empty()) {
        program = "/usr/bin/valgrind";
        arguments.push_back(self.string());
    }
    arguments.push_back(step);
    const ChildRun run = run_child(program, arguments, data, root / "folder_trees.log", {{"QT_QPA_PLATFORM", "offscreen"}},
                                   "cpu_ms", 30 * 60 * 1000);
    return run.report;
}

bool ready(benchmark::State& state) {
    if (!have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"})) {
        state.SkipWithError("no prepared data folder in VELMORAK_DATA");
        return false;
    }
    return true;
}

void label(benchmark::State& state, const Figures& figures) {
    state.counters["trees"] = figures.at("trees");
    state.counters["rows"] = figures.at("rows");
    state.counters["reads"] = figures.at("reads");
    state.SetLabel(std::string(kWindows.at(static_cast<int>(state.range(0)))) + ", " + std::to_string(kMade) +
                   (state.range(1) == 1 ? " folders" : " files") + " made and deleted " +
                   (state.range(2) == 1 ? "beside the folder shown" : "in the folder shown"));
}

void BM_FolderChanges(benchmark::State& state) {
    if (!ready(state)) return;
    const fs::path root = fs::temp_directory_path() / ("velmorak_bench_trees_" + std::to_string(::getpid()));
    for (auto _ : state) {
        try {
            const Figures figures = run_changes(state, {}, root);
            state.SetIterationTime(figures.at("cpu_ms") / 1000.0);
            state.counters["cpu_ms"] = figures.at("cpu_ms");
            label(state, figures);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    fs::remove_all(root);
}
BENCHMARK(BM_FolderChanges)
    ->ArgsProduct({{1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_FolderChangesInstructions(benchmark::State& state) {
    if (!ready(state)) return;
    if (!fs::exists("/usr/bin/valgrind")) return state.SkipWithError("valgrind is not installed");
    const fs::path root = fs::temp_directory_path() / ("velmorak_bench_trees_cg_" + std::to_string(::getpid()));
    for (auto _ : state) {
        try {
            fs::create_directories(root);
            const fs::path out = root / "callgrind.out";
            const Figures figures = run_changes(
                state,
                {"--tool=callgrind", "--collect-atstart=no", "--toggle-collect=*counted_changes*",
                 "--callgrind-out-file=" + out.string()},
                root);
            state.counters["changes_Minstr"] = callgrind_millions(out);
            label(state, figures);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    fs::remove_all(root);
}
BENCHMARK(BM_FolderChangesInstructions)->ArgsProduct({{1, 2}, {0, 1}, {0, 1}})->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace velmorak::bench

int main(int argc, char** argv) {
    using namespace velmorak::bench;
    ChildSteps steps;
    for (int which : {1, 2})
        for (Made made : {Made::files, Made::folders})
            for (Where where : {Where::shown, Where::holding})
                steps[step_name(which, made, where)] = [which, made, where] {
                    return changes_in_this_process(which, made, where);
                };
    return benchmark_main_with_children(argc, argv, steps);
}
