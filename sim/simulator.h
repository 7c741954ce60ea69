#pragma once

#include "controllermodel.h"
#include "faults.h"
#include "requestframer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class PseudoTerminal;
class QSerialPort;

struct SimulatorOptions
{
    quint8 station = 1;
    Faults faults;
    // Serve on this serial device instead of a fresh pseudo-terminal.
    QString device;
    // The device's line speed; on a pseudo-terminal it only sets the pause
    // that ends a frame.
    qint32 baudRate = 9600;
};

// A QV-27 controller on the far end of a serial line, served on the event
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
    // The port the tool opens: the pseudo-terminal's slave side, or the device.
    QString slavePath() const;

    ControllerModel &model() { return m_model; }
    const Faults &faults() const { return m_faults; }
    void setFaults(const Faults &faults) { m_faults = faults; }

signals:
    // One line per request, reply or dropped noise, with a timestamp.
    void logLine(const QString &line);
    // A request has been dealt with: `sent` is every byte put on the line for
    // it, faults included, once the last of them is out (empty for none).
    void exchanged(const QByteArray &request, const QByteArray &sent);

private:
    void readLine();
    void lineQuiet();
    void take(const QList<RequestFramer::Chunk> &chunks);
    void answer(const QByteArray &request);
    void sendPiece(const QByteArray &request, const QByteArray &sent, qsizetype from, qsizetype to, int piece,
                   int pieces, const QString &note);
    void writeLine(const QByteArray &bytes);
    void log(const QString &what, const QByteArray &bytes = {}, const QString &note = {});

    ControllerModel m_model;
    Faults m_faults;
    RequestFramer m_framer;
    PseudoTerminal *m_pty = nullptr;
    QSerialPort *m_serial = nullptr;
    QTimer m_quiet;
    QString m_error;
};
