// VELMORAK start-up: the data folder is the current directory.

#include "windows/shell/program.h"
#include "windows/shell/program_application.h"
#include "windows/shell/qt_messages.h"
#include "windows/shell/shell.h"
#include "platform/db/disk_full.h"

#include <QDir>

#include <csignal>

int main(int argc, char* argv[]) {
    // A write past the file-size limit the program was started with (`ulimit -f`) fails
    // with EFBIG and is told as a disk with no room is, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every file SQLite opens from here on goes through the layer's watch (a named pipe
    // where a journal goes never holds the start, whatever reads it first).
    velmorak::db::watch_for_full_disk();
    // Its event loop turns an exception escaping any window into the run-time error message.
    velmorak::ProgramApplication app(argc, argv);
    QApplication::setApplicationName("VELMORAK");
    // The main window's exit commands end the program; hiding windows never does.
    QApplication::setQuitOnLastWindowClosed(false);

    velmorak::QtMessages messages;
    velmorak::Program program(messages, QDir::currentPath().toStdString());
    velmorak::Shell shell(program, &messages);
    shell.start();
    return app.exec();
}
