#include "MainWindow.h"
#include "QtApplication.h"
#include "QtDialogSplash.h"

#include <QCommandLineParser>
#include <QTimer>
#include <csignal>

#ifndef QUILLMARK_APP_ID
#define QUILLMARK_APP_ID "org.quillmark.Quillmark"
#endif

namespace {

void describe(QCommandLineParser &parser, const QCommandLineOption &noSplash)
{
    parser.setApplicationDescription(QCoreApplication::translate("main", "Quillmark, a raster image editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(noSplash);
    parser.addPositionalArgument(QStringLiteral("images"),
        QCoreApplication::translate("main", "Image files to open, in order."), QStringLiteral("[images...]"));
}

void identify()
{
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmark"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quillmark.org"));
}

bool asksForTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
}

}

int main(int argc, char *argv[])
{
    // A file-size limit would otherwise end the editor in the middle of a save or a recovery snapshot, losing the
    // work; ignored, the write fails with "File too large" and is reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const QCommandLineOption noSplash(QStringLiteral("no-splash"),
        QCoreApplication::translate(
            "main", "Start without the splash window (as does a non-empty QUILLMARK_NO_SPLASH)."));
    // Help and version print and exit, so they need no display.
    if (asksForTextOnly(argc, argv)) {
        QCoreApplication application(argc, argv);
        identify();
        QCommandLineParser parser;
        describe(parser, noSplash);
        parser.process(application);
        return 0;
    }

    // Sharp icons and a sharp canvas on high-resolution screens; only takes effect before the application exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QtApplication application(argc, argv);
    identify();
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMARK_APP_ID));
    QCommandLineParser parser;
    describe(parser, noSplash);
    parser.process(application);

    MainWindow mainWindow;
    mainWindow.start(QStringList());
    // From the running event loop, as start() opens files: unsaved work is offered first, and the files of the
    // command line open once the user has answered.
    const QStringList files = parser.positionalArguments();
    QTimer::singleShot(0, &mainWindow, [&mainWindow, files] {
        mainWindow.offerRecovery();
        for (const QString &fileName : files)
            mainWindow.openFile(fileName);
    });
    // Shown after the main window so that the main window's activation does not take its focus and close it.
    const QByteArray noSplashVariable = qgetenv("QUILLMARK_NO_SPLASH");
    if (!parser.isSet(noSplash) && (noSplashVariable.isEmpty() || noSplashVariable == "0")) {
        auto *splash = new QtDialogSplash(&mainWindow);
        splash->show();
        splash->raise();
        splash->activateWindow();
    }
    return QtApplication::exec();
}
