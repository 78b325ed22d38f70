#include "app/Languages.h"
#include "app/Window.h"
#include "data/Config.h"
#include "data/Data.h"
#include "data/Var.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMessageBox>
#include <QSurfaceFormat>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

int main(int argc, char *argv[])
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
    // already taken out.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        window.ouvrir(arguments.at(1), false);

    // Used by the tests of the program itself: save what was opened under that name, then quit.
    const QString saveAs = qEnvironmentVariable("CORVANE_TEST_SAVE_AS");
    if (!saveAs.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, saveAs] {
            const int code = window.saveTo(saveAs);
            window.close();
            if (code != 0)
                QCoreApplication::exit(code);
        });
    }

    // Used by the tests of the program itself: print the titles of the menu bar, then quit.
    if (qEnvironmentVariableIsSet("CORVANE_TEST_PRINT_MENUS")) {
        QTimer::singleShot(0, &window, [&window] {
            QTextStream out(stdout);
            for (const QAction *action : window.menuBar()->actions())
                out << action->text() << '\n';
            out.flush();
            window.close();
        });
    }

    return app.exec();
}
