#include "mainwindow.h"
#include "simulator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationTitle());

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption simulatorOption(
        QStringLiteral("simulator"),
        QStringLiteral("Serve a simulated controller on a pseudo-terminal and preset the port list to it."));
    QCommandLineOption tabOption(QStringLiteral("tab"), QStringLiteral("Show this tab first."),
                                 QStringLiteral("index"));
    tabOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(simulatorOption);
    parser.addOption(tabOption);
    parser.process(app);

    // The simulated controller answers on a pseudo-terminal, on this same
    // event loop; it outlives the window, which may hold the line open.
    std::unique_ptr<Simulator> simulator;
    Form1 form;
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
    return app.exec();
}
