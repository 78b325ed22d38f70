#pragma once

// For widget tests only (it needs QtWidgets): answers the next file dialog that the code under test
// opens, once, and keeps what it showed, so that no test waits for a person.

#include <QApplication>
#include <QFileDialog>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class FileDialogAnswer : public QObject
{
public:
    // `answer` gets the dialog and closes it.
    explicit FileDialogAnswer(std::function<void(QFileDialog *)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            m_timer.stop();
            ++m_count;
            m_title = dialog->windowTitle();
            m_filters = dialog->nameFilters();
            m_offered = dialog->selectedFiles().value(0);
            m_answer(dialog);
        });
        m_timer.start();
    }
    int count() const { return m_count; }
    QString title() const { return m_title; }
    QStringList filters() const { return m_filters; }
    // The path the dialog held when it came up.
    QString offered() const { return m_offered; }

    // Chooses `path` and accepts, as a person would.
    static void choose(const QString &path, QFileDialog *dialog)
    {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    }

private:
    std::function<void(QFileDialog *)> m_answer;
    QTimer m_timer;
    int m_count = 0;
    QString m_title;
    QStringList m_filters;
    QString m_offered;
};
