#include "models/InputHold.h"
#include "support/QueuedInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// A window with a button, which counts its clicks, and a line edit that has the keyboard focus.
struct Window
{
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("button"));
    QLineEdit *edit = new QLineEdit;
    int clicks = 0;

    bool show()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(edit);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        edit->setFocus();
        return edit->hasFocus() || window.focusWidget() == edit;
    }
};

} // namespace

class tst_InputHold : public QObject
{
    Q_OBJECT
private slots:
    // Input that reached a held window, and that the program had no events run for until the hold
    // ends, waits in the window system's queue: it is dropped with the hold, never delivered to the
    // window once it takes input again. Input that comes after the hold acts as usual.
    void inputQueuedWhileHeldIsDropped_data()
    {
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("windowSystem");
        QTest::newRow("button clicked, window system") << true << true;
        QTest::newRow("key typed, window system") << false << true;
        QTest::newRow("button clicked, posted") << true << false;
        QTest::newRow("key typed, posted") << false << false;
    }
    void inputQueuedWhileHeldIsDropped()
    {
        QFETCH(bool, click);
        QFETCH(bool, windowSystem);
        Window w;
        QVERIFY(w.show());
        const auto queue = [&] {
            if (windowSystem)
                click ? QueuedInput::windowSystemClick(w.button) : QueuedInput::windowSystemKey(w.edit, Qt::Key_X, "x");
            else
                click ? QueuedInput::click(w.button) : QueuedInput::key(w.edit, Qt::Key_X, "x");
        };
        {
            const InputHold hold(&w.window);
            QVERIFY(!w.button->isEnabled());
            queue();
        }
        QVERIFY(w.window.isEnabled());
        QCOMPARE(w.window.focusWidget(), w.edit);
        QueuedInput::deliver();
        QCOMPARE(w.clicks, 0);
        QCOMPARE(w.edit->text(), QString());

        queue();
        QueuedInput::deliver();
        QCOMPARE(w.clicks, click ? 1 : 0);
        QCOMPARE(w.edit->text(), click ? QString() : QStringLiteral("x"));
    }

    // A hold made while the window is already held leaves the window to the first one: its end
    // neither gives the window input back nor lets the input through; the first hold's end drops it.
    void innerHoldLeavesTheWindowHeld()
    {
        Window w;
        QVERIFY(w.show());
        std::optional<InputHold> outer;
        outer.emplace(&w.window);
        {
            const InputHold inner(&w.window);
            QueuedInput::windowSystemClick(w.button);
        }
        QVERIFY(!w.window.isEnabled());
        QueuedInput::deliver();
        QCOMPARE(w.clicks, 0);
        QueuedInput::windowSystemClick(w.button);
        QueuedInput::click(w.button);
        outer.reset();
        QVERIFY(w.window.isEnabled());
        QueuedInput::deliver();
        QCOMPARE(w.clicks, 0);
    }

    // A window gone while it was held is left alone.
    void windowGoneWhileHeld()
    {
        auto w = std::make_unique<Window>();
        QVERIFY(w->show());
        std::optional<InputHold> hold;
        hold.emplace(&w->window);
        QueuedInput::windowSystemClick(w->button);
        QueuedInput::click(w->button);
        w.reset();
        hold.reset();
        QueuedInput::deliver();
    }
};

QTEST_MAIN(tst_InputHold)
#include "tst_InputHold.moc"
