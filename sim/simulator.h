#pragma once

#include "controllermodel.h"
#include "faults.h"
#include "requestframer.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class LinePacer;
class PseudoTerminal;
class QSerialPort;
class TcpGateway;

struct SimulatorOptions
{
    // One controller per station address, each with registers of its own.
    // A request to station 0 is answered by the first controller only: on a
    // real bus every controller would answer it and the replies would collide.
    QList<quint8> stations{1};
    Faults faults;
    // Serve on this serial device instead of a fresh pseudo-terminal.
    QString device;
    // The line's speed. It sets the pause that ends a frame, the silence a
    // strict controller needs before a request, and when paced the pace of
    // replies.
    qint32 baudRate = 9600;
    // On a pseudo-terminal or TCP, which keep no time, let replies out as a
    // line at baudRate would: starting once the request would have arrived
    // whole, one byte every 10 bits. A serial device keeps its own pace.
    bool paced = false;
    // On a paced pseudo-terminal, a request sent at another speed than
    // baudRate is garbage to the controller, as on a real line: no reply.
    // (Only the standard rates can be told; another counts as a mismatch.)
    // Every controller answers station 0 at once, and the replies collide
    // into bytes that make no frame.
    bool collide = false;
    // A second pseudo-terminal that hears every byte crossing the line, both
    // ways, in order and as they cross, as a third adapter on the bus would
    // (see tapPath()).
    bool tap = false;
    // Serve over TCP on this address instead of a pseudo-terminal, RTU frames
    // unchanged in the stream. Port 0 picks a free port (see tcpPort()).
    bool tcp = false;
    // Every controller's sensor bus: the probes that come and go, counted in
    // reads of registers 30 to 37 (empty: the factory probe stays), and one
    // read in n misread (0: none).
    QList<SensorBus::Step> probes;
    int misreadEvery = 0;
    QHostAddress tcpAddress{QHostAddress::LocalHost};
    quint16 tcpPort = 0;
};

// QV-27 controllers on the far end of a serial line, served on the event
// loop of the thread that creates it. The tool opens slavePath():
//
//     Simulator sim;
//     portText = sim.slavePath();
class Simulator : public QObject
{
    Q_OBJECT

public:
    explicit Simulator(const SimulatorOptions &options = {}, QObject *parent = nullptr);
    ~Simulator() override;

    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // The port the tool opens: the pseudo-terminal's slave side, the device,
    // or for TCP tcp://ADDRESS:PORT.
    QString slavePath() const;
    // The TCP port served; 0 when not serving TCP.
    quint16 tcpPort() const;
    // The tap's device, to listen on; empty without SimulatorOptions::tap.
    QString tapPath() const;
    // Bytes a listener on the tap has written into it: a listener must write none.
    qsizetype bytesFromTap() const { return m_bytesFromTap; }

    // The controllers in the order of SimulatorOptions::stations.
    ControllerModel &model(qsizetype index = 0) { return m_controllers.at(size_t(index)).model; }
    qsizetype controllerCount() const { return qsizetype(m_controllers.size()); }

    const Faults &faults() const { return m_faults; }
    // Also starts the count of Faults::silentAfter afresh.
    void setFaults(const Faults &faults);

    // The silence a controller needs before a request (Faults::strict):
    // 3.5 characters at the line's rate, 1.75 ms above 19200 baud.
    qint64 requiredSilenceNs() const { return m_requiredSilenceNs; }
    // The shortest silence seen so far between the last byte the simulator
    // put on the line and the first byte of a request after it (a request
    // that came while a reply was going out comes less than a byte's time
    // after its last byte out), whatever the faults; -1 while no request has
    // followed a byte of ours. A master that keeps
    // the frame gap never brings it below requiredSilenceNs(). On a paced
    // line a byte is out once its stop bit has ended; unpaced, once written;
    // on a serial device, once its time on the wire after what went before.
    qint64 shortestSilenceNs() const { return m_shortestSilenceNs; }

signals:
    // One line per request, reply, dropped noise or TCP client, with a
    // timestamp. The same in every language: scripts and tests read it.
    void logLine(const QString &line);
    // A request has been dealt with: `sent` is every byte put on the line for
    // it, faults included, once the last of them is out (empty for none).
    void exchanged(const QByteArray &request, const QByteArray &sent);

private:
    struct Controller
    {
        ControllerModel model;
        int replies = 0;
    };

    Controller *addressed(quint8 station);
    void openPseudoTerminal();
    void openDevice(const QString &device, qint32 baudRate);
    void openTcp(const QHostAddress &address, quint16 port);
    void restartLine();
    void readLine();
    void lineQuiet();
    void take(const QList<RequestFramer::Chunk> &chunks);
    void startHearing();
    void answer(const QByteArray &request, QDeadlineTimer heard, std::optional<qint64> silenceNs);
    void collide(const QByteArray &request, QDeadlineTimer heard);
    void writeLine(const QByteArray &bytes);
    void log(const QString &what, const QByteArray &bytes = {}, const QString &note = {});

    std::vector<Controller> m_controllers;
    Faults m_faults;
    // Requests heard since the faults were set, for Faults::only.
    int m_heardCount = 0;
    QRandomGenerator m_drops;
    qint32 m_baudRate = 0;
    bool m_collide = false;
    RequestFramer m_framer;
    // When the first byte the framer holds was read: where a real line would
    // have started carrying the request.
    QDeadlineTimer m_heard;
    // The silence before that byte since the last byte we put on the line
    // (0 if we were sending); none before our first byte.
    std::optional<qint64> m_silenceNs;
    // When the last byte we put on the line has left it.
    std::optional<qint64> m_lastOutNs;
    // A byte's time on a serial device's wire, 10 bits; 0 elsewhere.
    qint64 m_deviceByteNSecs = 0;
    qint64 m_shortestSilenceNs = -1;
    qint64 m_requiredSilenceNs = 0;
    LinePacer *m_pacer = nullptr;
    PseudoTerminal *m_pty = nullptr;
    PseudoTerminal *m_tap = nullptr;
    qsizetype m_bytesFromTap = 0;
    QSerialPort *m_serial = nullptr;
    TcpGateway *m_tcp = nullptr;
    QTimer m_quiet;
    QString m_error;
};
