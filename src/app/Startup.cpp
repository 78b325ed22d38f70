#include "app/Startup.h"

#include "app/Languages.h"
#include "app/Window.h"
#include "data/Config.h"
#include "data/Data.h"
#include "data/Var.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSurfaceFormat>
#include <QTimer>
#include <QTranslator>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

int Startup::run(int argc, char *argv[], const std::function<void(Window &)> &started)
{
#ifdef Q_OS_UNIX
    // A write past the file-size limit must fail (EFBIG) so that a save reports it and removes its
    // temporary file, instead of the system ending the program in the middle of the write.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    // The 3D views draw with the fixed-function pipeline.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);

    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/logo-dovede.png")));

    Config::set();
    const QString lang = Config::value(Config::lang, Config::defaultLang()).toString();

    // Both translators are in before the first translated text is made. A language without a
    // translation of the program (or a hand-edited code that is no language code) falls back to
    // French, the program's own language, for the toolkit's texts too.
    QTranslator translator, qtTranslator;
    if (Languages::install(translator, qtTranslator, lang) != lang)
        Config::setValue(Config::lang, QStringLiteral("fr"));

    if (Var::load() == 1)
        QMessageBox::warning(nullptr, QObject::tr("Erreur"),
                             QObject::tr("Le fichier 'var.cfg' n'a pas pu être chargé.\nVérifiez que ce fichier est "
                                         "valide ou supprimez-le."));

    Data::load();

    Window window;
    window.show();

    // The arguments as the system gave them, decoded in its own encoding; the toolkit's options are
    // already taken out. The first one is a file (an LGP archive, a DAT file or a disc image, told by
    // its extension): a folder of DAT files is opened from the menu.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        window.ouvrir(arguments.at(1), false);

    if (started)
        QTimer::singleShot(0, &window, [&window, started] { started(window); });

    return app.exec();
}
