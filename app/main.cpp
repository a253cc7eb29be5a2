// VELMORAK start-up: the data folder is the current directory.

#include "windows/program.h"
#include "windows/qt_messages.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VELMORAK");

    velmorak::QtMessages messages;
    velmorak::Program program(messages, QDir::currentPath().toStdString());

    QMainWindow window;
    window.setWindowTitle("VELMORAK");
    auto* label = new QLabel(QStringLiteral("VELMORAK"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    messages.set_parent(&window);
    window.show();
    return app.exec();
}
