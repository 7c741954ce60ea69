#include "exchangelog.h"
#include "exchangemeaning.h"
#include "language.h"
#include "mainwindow.h"
#include "simulator.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(qv27)
};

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
    // Before any text is built: the parser's help and the window.
    const LanguageChoice language = chooseLanguage(QCoreApplication::arguments());
    useLanguage(language.language);
    if (language.badValue) {
        std::fprintf(stderr, "qv27: %s\n", qPrintable(badLanguageMessage(*language.badValue)));
        return 1;
    }
    // --version names the command; the window's title is the application's
    // name once the command line is read.
    QApplication::setApplicationName(QStringLiteral("qv27"));
    QApplication::setApplicationVersion(QStringLiteral(QV27_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulatorOption(
        QStringLiteral("simulator"),
        Text::tr("在伪终端上运行一个模拟控制器，并在串口列表中预先填入它。"));
    QCommandLineOption tabOption(QStringLiteral("tab"), Text::tr("先显示此标签页。"),
                                 QStringLiteral("index"));
    tabOption.setFlags(QCommandLineOption::HiddenFromHelp);
    // For the start-up benchmark: end once the window has been painted.
    QCommandLineOption quitAfterShowOption(QStringLiteral("quit-after-show"));
    quitAfterShowOption.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption noLogOption(
        QStringLiteral("no-log"), Text::tr("不记下通信记录（记录保存在哪里见 README）。"));
    parser.addOption(languageOption());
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
    // The technician's port, rate, station, sizes and folders from last time.
    QSettings memory(QStringLiteral("qv27"), QStringLiteral("window"));
    form.remember(&memory);
    if (!parser.isSet(noLogOption)) {
        log = std::make_unique<ExchangeLog>(QStringLiteral("qv27"));
        log->removeOldFiles();
        log->setDescribe(describeExchange);
        form.setExchangeLog(log.get());
    }
    if (parser.isSet(simulatorOption)) {
        simulator = std::make_unique<Simulator>();
        if (!simulator->isValid()) {
            std::fprintf(stderr, "qv27: %s\n",
                         qPrintable(Text::tr("无法启动模拟控制器：%1").arg(simulator->errorString())));
            return 1;
        }
        QObject::connect(simulator.get(), &Simulator::logLine, [](const QString &line) {
            std::fprintf(stdout, "%s\n", line.toUtf8().constData());
            std::fflush(stdout);
        });
        std::fprintf(stdout, "qv27: %s\n",
                     qPrintable(Text::tr("模拟控制器（站 1，也应答站 0）在 %1").arg(simulator->slavePath())));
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
