// bench_tapreader: the least a Qt program does to hear a tapped line, the
// yardstick for the monitor's CPU: the port opened read-only, every byte
// read as it comes and thrown away, until --duration ends.
//
//   bench_tapreader --baud B --duration S --port P

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("port"), QStringLiteral("The port."), QStringLiteral("path")},
                       {QStringLiteral("baud"), QStringLiteral("Its rate."), QStringLiteral("rate")},
                       {QStringLiteral("duration"), QStringLiteral("Seconds to listen."), QStringLiteral("s")}});
    parser.process(app);

    QSerialPort port(parser.value(QStringLiteral("port")));
    port.setBaudRate(parser.value(QStringLiteral("baud")).toInt());
    if (!port.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_tapreader: %s\n", qPrintable(port.errorString()));
        return 1;
    }
    qint64 bytes = 0;
    QObject::connect(&port, &QSerialPort::readyRead, &port, [&] { bytes += port.readAll().size(); });
    QTimer::singleShot(parser.value(QStringLiteral("duration")).toInt() * 1000, &app, &QCoreApplication::quit);
    app.exec();
    std::fprintf(stderr, "bench_tapreader: %lld bytes\n", bytes);
    return 0;
}
