#include "app/Window.h"

#include <QtTest>

class tst_Window : public QObject
{
    Q_OBJECT
private slots:
    void title()
    {
        Window w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Corvane 1.4.1"));
    }
};

QTEST_MAIN(tst_Window)
#include "tst_Window.moc"
