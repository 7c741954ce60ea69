#pragma once

#include "catalogue.h"
#include "crc.h"
#include "frames.h"
#include "fieldstore.h"
#include "pseudoterminal.h"
#include "serialport.h"
#include "transaction.h"

#include <QList>

// The catalogue on a real serial line: the tool's port is the slave side of
// a pseudo-terminal, and the master side plays the controller, answering
// each complete request with the next of `answers` (or not at all).
class CatalogueLine
{
public:
    CatalogueLine()
    {
        QObject::connect(&peer, &PseudoTerminal::received, [this] {
            const QByteArray bytes = peer.readAll();
            requests += bytes;
            m_partial += bytes;
            if (CheckCRC(m_partial, qint16(m_partial.size()))) {
                m_partial.clear();
                if (!answers.isEmpty())
                    peer.write(answers.takeFirst());
            }
        });
        port.setPortName(peer.slavePath());
        port.setSettings(QStringLiteral("9600,n,8,1"));
        tx.setLogEnabled(true);
    }

    bool open() { return port.setPortOpen(true); }

    PseudoTerminal peer;
    SerialPort port;
    Transaction tx{port};
    FieldStore fields = FieldStore::window();
    Catalogue catalogue{tx, fields};
    QList<QByteArray> answers;
    QByteArray requests;

private:
    QByteArray m_partial;
};
