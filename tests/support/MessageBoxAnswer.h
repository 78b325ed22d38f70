#pragma once

// For widget tests only (it needs QtWidgets): answers the next message box that the code under test
// opens, with a chosen button, and keeps its title and text, so that no test waits for a person.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

class MessageBoxAnswer : public QObject
{
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button) : m_button(button)
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            ++m_count;
            m_title = box->windowTitle();
            m_text = box->text();
            m_icon = box->icon();
            if (QAbstractButton *b = box->button(m_button))
                b->click();
            else
                box->reject();
        });
        m_timer.start();
    }

    int count() const { return m_count; }
    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }
    QMessageBox::Icon icon() const { return m_icon; }

private:
    QMessageBox::StandardButton m_button;
    QTimer m_timer;
    int m_count = 0;
    QString m_title;
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
};
