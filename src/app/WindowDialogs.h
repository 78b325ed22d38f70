#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The message boxes and file dialogs that the main window runs. The window asks through this
// object, so that a test can answer in place of a person; the default runs the toolkit's own.
class WindowDialogs
{
public:
    virtual ~WindowDialogs();

    virtual QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    virtual QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);
    // The save dialogs ask nothing about a file that exists: the window does, once it has checked
    // that the file may be written at all.
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    // As above, `selectedFilter` giving back the filter the user picked (the first one is offered).
    virtual QString getOpenFileNameAndFilter(QWidget *parent, const QString &caption, const QString &dir,
                                             const QString &filter, QString *selectedFilter);
    virtual QString getSaveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &dir,
                                             const QString &filter, QString *selectedFilter);
    virtual void information(QWidget *parent, const QString &title, const QString &text);
};
