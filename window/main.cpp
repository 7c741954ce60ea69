#include "mainwindow.h"
#include "pseudoterminal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>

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

    // The simulated controller answers on the master side of this line; it
    // outlives the window, which may hold the other side open.
    std::unique_ptr<PseudoTerminal> simulatorLine;
    Form1 form;
    if (parser.isSet(simulatorOption)) {
        simulatorLine = std::make_unique<PseudoTerminal>();
        form.setPortText(simulatorLine->slavePath());
    }

    if (parser.isSet(tabOption)) {
        if (auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("SSTab1")))
            tabs->setCurrentIndex(parser.value(tabOption).toInt());
    }

    form.show();
    return app.exec();
}
