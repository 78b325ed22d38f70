/*
 * Default answers to the main window's questions: each call runs Qt's own modal static dialog and
 * hands its result back unchanged, so cancelling a file dialog comes back as a null string.
 */
#include "app/WindowDialogs.h"

#include <QFileDialog>

// Virtual, because Window deletes a replacement through a WindowDialogs pointer.
WindowDialogs::~WindowDialogs() = default;

QMessageBox::StandardButton WindowDialogs::warning(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons)
{
    // No default button is named, so Qt picks the one that Enter presses.
    return QMessageBox::warning(parent, title, text, buttons);
}

QString WindowDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString WindowDialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString WindowDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter)
{
    // The null pointer only fills the selected-filter position, so that the option after it can be
    // passed.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString WindowDialogs::getOpenFileNameAndFilter(QWidget *parent, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    // A filter already in `selectedFilter` is preselected by Qt.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QString WindowDialogs::getSaveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    // Window::exporter compares the filter given back with its own texts to choose the extension,
    // then asks about replacing the completed name.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

void WindowDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}
