#include "app/Window.h"

Window::Window(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvane " CORVANE_VERSION));
    resize(900, 700);
}
