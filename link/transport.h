#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QIODevice;

// What carries the frames to the controller and back: a serial port, or a
// TCP connection to a serial device server that passes RTU frames through
// unchanged. The request transaction and the port connection see only this.
//
// Every failure is translated by the transport, once, into a description in
// the operator's language; callers only show it.
class Transport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the port the port box's text names, at the baud box's rate where
    // the line has one.
    virtual bool open(const QString &portText, const QString &baudText) = 0;
    virtual bool setPortOpen(bool open) = 0;
    virtual bool portOpen() const = 0;

    // Sends every byte, in order. False when the port is not open or the
    // write failed; a write to a vanished port also closes it (see lost()).
    virtual bool output(const QByteArray &bytes) = 0;
    // Every byte received and not yet read, in arrival order; removes them.
    virtual QByteArray input() = 0;

    // The line's speed in bits per second, which sets how long frames take
    // on the wire; 0 where the transport has none (a network connection).
    virtual qint32 baudRate() const = 0;

    // Description of the last failed operation.
    virtual QString errorDescription() const = 0;

signals:
    // Bytes are waiting to be read.
    void received();
    // The open port failed for good (device unplugged, gateway gone): it has
    // been closed. Emitted once per loss.
    void lost(const QString &description);

protected:
    // The two halves every transport shares over its device: all bytes out
    // at once, everything waiting in.
    static bool writeAll(QIODevice &device, const QByteArray &bytes);
    static QByteArray readAll(QIODevice &device);
};
