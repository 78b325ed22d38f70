// The program as it starts for its users, with one step of a test's added once its window is up, so
// that the tests of start-up need no hook in the program itself. Its first arguments name the step:
//
//   corvane_probe save-as <target> [<path>]   opens <path>, saves it to <target> and quits with the
//                                             save's code
//   corvane_probe menus [<path>]              prints the titles of the menu bar, one a line, and quits
//
// The arguments after the step are the program's own.

#include "app/Startup.h"
#include "app/Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QString>
#include <QTextStream>

#include <cstring>
#include <functional>
#include <vector>

int main(int argc, char *argv[])
{
    const bool saveAs = argc >= 3 && std::strcmp(argv[1], "save-as") == 0;
    const bool menus = argc >= 2 && std::strcmp(argv[1], "menus") == 0;
    if (!saveAs && !menus)
        return 64;
    const int skipped = saveAs ? 3 : 2;

    std::function<void(Window &)> step;
    if (saveAs) {
        const QString target = QString::fromLocal8Bit(argv[2]);
        step = [target](Window &window) {
            const int code = window.saveTo(target);
            window.close();
            if (code != 0)
                QCoreApplication::exit(code);
        };
    } else {
        step = [](Window &window) {
            QTextStream out(stdout);
            for (const QAction *action : window.menuBar()->actions())
                out << action->text() << '\n';
            out.flush();
            window.close();
        };
    }

    std::vector<char *> arguments{argv[0]};
    for (int i = skipped; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    return Startup::run(int(arguments.size()) - 1, arguments.data(), step);
}
