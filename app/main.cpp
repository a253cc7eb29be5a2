// VELMORAK start-up: the data folder is the current directory.

#include "windows/program.h"
#include "windows/qt_messages.h"
#include "windows/shell.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VELMORAK");
    // The main window's exit commands end the program; hiding windows never does.
    QApplication::setQuitOnLastWindowClosed(false);

    velmorak::QtMessages messages;
    velmorak::Program program(messages, QDir::currentPath().toStdString());
    velmorak::Shell shell(program, &messages);
    shell.start();
    return app.exec();
}
