#pragma once

// For widget tests only (it needs QtWidgets): the main function of a test that chooses its own
// platform plugin, whatever the environment names, with the OpenGL default format that the program
// sets at start-up (a compatibility profile, for the fixed-function pipeline).

#include <QApplication>
#include <QSurfaceFormat>
#include <QTest>

#include <initializer_list>
#include <utility>

template <class Test>
int runOnPlatform(int argc, char **argv, std::initializer_list<std::pair<const char *, const char *>> environment)
{
    for (const auto &[name, value] : environment)
        qputenv(name, value);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
