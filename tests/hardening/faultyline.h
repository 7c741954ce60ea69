#pragma once

#include "catalogue.h"
#include "crc.h"
#include "frames.h"
#include "fieldstore.h"
#include "portconnection.h"
#include "pseudoterminal.h"
#include "requestframer.h"
#include "serialport.h"
#include "transaction.h"

#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// The shortest well-formed answer to a request, from any station: zeros for
// every register read, the echo of a single write, the head of a block write.
inline QByteArray plainReply(const QByteArray &request)
{
    QByteArray reply = request.left(6);
    if (quint8(request[1]) == 3) {
        const int count = quint8(request[5]);
        reply = request.left(2) + char(2 * count) + QByteArray(2 * count, '\0');
    }
    reply += QByteArray(2, '\0');
    sealFrame(reply);
    return reply;
}

// The catalogue and the port connection on a pseudo-terminal whose far end
// misbehaves on request. The far end frames the tool's requests by their
// length, as the controller does, and hands each one to `answer`, which by
// default writes plainReply() at once.
class FaultyLine
{
public:
    struct Piece
    {
        int afterMs; // after the request; 0 writes at once
        QByteArray bytes;
    };

    FaultyLine()
    {
        QObject::connect(&connection, &PortConnection::message, [this](const QString &text) { messages << text; });
        QObject::connect(&connection, &PortConnection::controlsChanged,
                         [this](const PortControls &c) { controls = c; });
        answer = [this](const QByteArray &request) { send({{0, plainReply(request)}}); };
        replug();
    }

    // A fresh line, as when the cable is plugged in again; the old one is gone.
    void replug()
    {
        peer = std::make_unique<PseudoTerminal>();
        m_framer = RequestFramer();
        QObject::connect(peer.get(), &PseudoTerminal::received, [this] {
            const QByteArray bytes = peer->readAll();
            requests += bytes;
            for (const RequestFramer::Chunk &chunk : m_framer.append(bytes)) {
                if (!chunk.isFrame)
                    continue;
                frames << chunk.bytes;
                answer(chunk.bytes);
            }
        });
    }

    bool open() { return connection.open(peer->slavePath(), QStringLiteral("9600")); }

    // Writes the pieces towards the tool, each at its own time.
    void send(const QList<Piece> &pieces)
    {
        for (const Piece &piece : pieces) {
            if (piece.afterMs == 0)
                peer->write(piece.bytes);
            else
                QTimer::singleShot(piece.afterMs, Qt::PreciseTimer, peer.get(),
                                   [this, bytes = piece.bytes] { peer->write(bytes); });
        }
    }

    std::unique_ptr<PseudoTerminal> peer;
    SerialPort port;
    Transaction tx{port};
    PortConnection connection{port, tx};
    FieldStore fields = FieldStore::window();
    Catalogue catalogue{tx, fields};
    std::function<void(const QByteArray &request)> answer;
    QByteArray requests;      // every byte the tool has sent
    QList<QByteArray> frames; // the same, as whole requests
    QStringList messages;
    PortControls controls;

private:
    RequestFramer m_framer;
};
