#pragma once

// For widget tests only (it needs QtWidgets): answers the next message box that the code under test
// opens, with a chosen button, and keeps its title and text, so that no test waits for a person.
// `whileAsked`, when given, is done once, as the first box is shown and before it is answered: what
// changes while it is open.

#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <utility>

class MessageBoxAnswer
{
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button, std::function<void()> whileAsked = nullptr)
        : m_button(button), m_whileAsked(std::move(whileAsked)), m_answerer([this](QWidget *modal) { answer(modal); })
    {
    }

    int count() const { return m_count; }
    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }
    QMessageBox::Icon icon() const { return m_icon; }

private:
    void answer(QWidget *modal)
    {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box == nullptr)
            return;
        ++m_count;
        if (m_whileAsked)
            std::exchange(m_whileAsked, nullptr)();
        m_title = box->windowTitle();
        m_text = box->text();
        m_icon = box->icon();
        if (QAbstractButton *b = box->button(m_button))
            b->click();
        else
            box->reject();
    }

    QMessageBox::StandardButton m_button;
    std::function<void()> m_whileAsked;
    int m_count = 0;
    QString m_title;
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    ModalAnswerer m_answerer; // last, so that it stops before the fields it writes go away
};
