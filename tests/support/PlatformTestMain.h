#pragma once

// For widget tests only (it needs QtWidgets): the main function of a test that chooses its own
// platform plugin, whatever the environment names, with the OpenGL default format that the program
// sets at start-up (a compatibility profile, for the fixed-function pipeline).

#include <QApplication>
#include <QSurfaceFormat>
#include <QTest>

#include <initializer_list>
#include <utility>

#if defined(__GLIBC__)
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#endif

namespace PlatformTest {

// Mesa unloads its driver (a "*_dri.so") when the display closes, at the application's end; what the
// driver's globals still pointed at would then read as leaked at the process's exit, without even
// the driver's name to suppress it by. One more reference to each loaded driver keeps it mapped to
// the end, so that the leak check sees through those globals.
inline void keepOpenGLDriversLoaded()
{
#if defined(__GLIBC__)
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
#endif
}

} // namespace PlatformTest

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
    const int result = QTest::qExec(&test, argc, argv);
    PlatformTest::keepOpenGLDriversLoaded();
    return result;
}
