// The about box of the main window and the launch of the game.

#include "app/Window.h"
#include "app/WindowDialogs.h"
#include "data/AppPath.h"
#include "data/Data.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QProcess>
#include <QPushButton>

void Window::a_propos()
{
    QDialog about(this, Qt::Dialog | Qt::CustomizeWindowHint);
    about.setObjectName(QStringLiteral("aboutDialog"));
    about.setFixedSize(200, 200);

    auto *logo = new QLabel(&about);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/images/corvane.png")));
    logo->move(82, 49);

    QFont font;
    font.setPointSize(12);
    auto *title =
        new QLabel(QStringLiteral("%1 %2").arg(QStringLiteral("Corvane"), QStringLiteral(CORVANE_VERSION)), &about);
    title->setObjectName(QStringLiteral("aboutTitle"));
    title->setFont(font);
    title->setFixedWidth(200);
    title->setAlignment(Qt::AlignHCenter);

    font.setPointSize(8);
    auto *credit = new QLabel(tr("Par les développeurs de Corvane"), &about);
    credit->setObjectName(QStringLiteral("aboutCredit"));
    credit->setFont(font);
    credit->move(9, 40);

    auto *contact = new QLabel(QStringLiteral("corvane@users.noreply.invalid"), &about);
    contact->setObjectName(QStringLiteral("aboutContact"));
    contact->setFont(font);
    contact->setTextFormat(Qt::PlainText);
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    contact->move(9, 52);

    // The Qt the program runs on, which may be newer than the one it was built against.
    auto *toolkit = new QLabel(QStringLiteral("Qt %1").arg(QLatin1String(qVersion())), &about);
    toolkit->setObjectName(QStringLiteral("aboutToolkit"));
    toolkit->setFont(font);
    QPalette palette = toolkit->palette();
    palette.setColor(QPalette::WindowText, QColor(170, 170, 170));
    toolkit->setPalette(palette);
    toolkit->move(9, 150);

    auto *close = new QPushButton(tr("Fermer"), &about);
    close->setObjectName(QStringLiteral("aboutClose"));
    close->move(8, 169);
    connect(close, &QPushButton::released, &about, &QDialog::close);

    about.exec();
}

void Window::runFF7()
{
    const QString folder = Data::ff7AppPath();
    QString exe = AppPath::findNoCase(QDir(folder), QStringLiteral("ff7.exe"));
    if (exe.isEmpty())
        exe = QStringLiteral("ff7.exe");
    // Program, arguments and working folder apart: nothing in the folder's name is read as an argument,
    // and the game starts in its own folder, where it looks for its files.
    if (!QProcess::startDetached(folder + exe, QStringList(), folder))
        showError(tr("Final Fantasy VII n'a pas pu être lancé.\n%1").arg(folder + QStringLiteral("FF7.exe")));
}
