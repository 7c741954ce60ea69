#include "exchangelog.h"
#include "exchangemeaning.h"
#include "mainwindow.h"
#include "simulator.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// --help and --version only print, so they need no display (a terminal over SSH).
bool onlyPrints(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"-h", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt's own event loop instead of glib's: glib wakes itself on every
    // change of the descriptors it watches, which QSerialPort makes twice per
    // request. The tool uses nothing that needs glib.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    if (onlyPrints(argc, argv))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication app(argc, argv);
    // --version names the command; the window's title is the application's
    // name once the command line is read.
    QApplication::setApplicationName(QStringLiteral("qv27"));
    QApplication::setApplicationVersion(QStringLiteral(QV27_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulatorOption(
        QStringLiteral("simulator"),
        QStringLiteral("Serve a simulated controller on a pseudo-terminal and preset the port list to it."));
    QCommandLineOption tabOption(QStringLiteral("tab"), QStringLiteral("Show this tab first."),
                                 QStringLiteral("index"));
    tabOption.setFlags(QCommandLineOption::HiddenFromHelp);
    // For the start-up benchmark: end once the window has been painted.
    QCommandLineOption quitAfterShowOption(QStringLiteral("quit-after-show"));
    quitAfterShowOption.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption noLogOption(
        QStringLiteral("no-log"), QStringLiteral("Keep no record of the exchanges (see the README for where it is kept)."));
    parser.addOption(simulatorOption);
    parser.addOption(noLogOption);
    parser.addOption(tabOption);
    parser.addOption(quitAfterShowOption);
    parser.process(app);
    QApplication::setApplicationName(applicationTitle());

    // The simulated controller answers on a pseudo-terminal, on this same
    // event loop; it outlives the window, which may hold the line open.
    std::unique_ptr<Simulator> simulator;
    std::unique_ptr<ExchangeLog> log;
    Form1 form;
    if (!parser.isSet(noLogOption)) {
        log = std::make_unique<ExchangeLog>(QStringLiteral("qv27"));
        log->removeOldFiles();
        log->setDescribe(describeExchange);
        form.setExchangeLog(log.get());
    }
    if (parser.isSet(simulatorOption)) {
        simulator = std::make_unique<Simulator>();
        if (!simulator->isValid()) {
            std::fprintf(stderr, "qv27: cannot start the simulator: %s\n", qPrintable(simulator->errorString()));
            return 1;
        }
        QObject::connect(simulator.get(), &Simulator::logLine, [](const QString &line) {
            std::fprintf(stdout, "%s\n", line.toUtf8().constData());
            std::fflush(stdout);
        });
        std::fprintf(stdout, "qv27: simulated controller (station 1, also answers station 0) on %s\n",
                     qPrintable(simulator->slavePath()));
        std::fflush(stdout);
        form.setPortText(simulator->slavePath());
    }

    if (parser.isSet(tabOption)) {
        if (auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("SSTab1")))
            tabs->setCurrentIndex(parser.value(tabOption).toInt());
    }

    form.show();
    if (parser.isSet(quitAfterShowOption)) {
        // Posted after show(): the first paint of an exposed window comes
        // before this zero timer's turn.
        QTimer::singleShot(0, &app, [&form] {
            form.repaint();
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
