#pragma once

// For widget tests only (it needs QtWidgets): answers the modal dialogs that the code under test
// runs, so that no test waits for a person. While the object lives, a timer looks for the active
// modal widget and hands it to `answer`, which is expected to close it (accept, reject, click).

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget *)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible() || modal == m_ignored)
                return;
            ++m_count;
            m_answer(modal);
        });
        m_timer.start();
    }

    // A modal widget the test shows itself and that must be left alone.
    void ignore(QWidget *widget) { m_ignored = widget; }
    // How many times a modal widget was answered.
    int count() const { return m_count; }

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_ignored;
    int m_count = 0;
};
