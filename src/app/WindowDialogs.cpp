#include "app/WindowDialogs.h"

#include "models/KeyboardPlace.h"

#include <QFileDialog>

namespace {

// Runs a dialog of the toolkit's own; the keyboard is back where it was once it is closed, whichever
// window the dialog was parented to.
template <class Run> auto keepingKeyboard(Run run)
{
    const KeyboardPlace place = KeyboardPlace::now();
    const auto result = run();
    place.giveBack();
    return result;
}

} // namespace

WindowDialogs::~WindowDialogs() = default;

QMessageBox::StandardButton WindowDialogs::warning(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons)
{
    return keepingKeyboard([&] { return QMessageBox::warning(parent, title, text, buttons); });
}

QString WindowDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter)
{
    return keepingKeyboard([&] { return QFileDialog::getOpenFileName(parent, caption, dir, filter); });
}

QString WindowDialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return keepingKeyboard([&] { return QFileDialog::getExistingDirectory(parent, caption, dir); });
}

QString WindowDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter)
{
    return keepingKeyboard([&] {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    });
}

QString WindowDialogs::getOpenFileNameAndFilter(QWidget *parent, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    return keepingKeyboard([&] { return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter); });
}

QString WindowDialogs::getSaveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    return keepingKeyboard([&] {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter,
                                            QFileDialog::DontConfirmOverwrite);
    });
}

void WindowDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    keepingKeyboard(
        [&] { return QMessageBox::information(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton); });
}
