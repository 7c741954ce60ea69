#pragma once

#include "buslistener.h"
#include "ctlcommand.h"
#include "pcapwriter.h"

#include <QMap>
#include <QTimer>

// qv27ctl monitor: listens on a tap of the bus, prints one line per exchange
// another master has with the controllers, and never sends a byte. Ctrl-C or
// --duration ends it with a summary; so does a port that fails or a pcap file
// that cannot be written, with exit code 1.
class MonitorCommand : public CtlCommand
{
    Q_OBJECT

public:
    using CtlCommand::CtlCommand;

    void start() override;
    void cancel() override;

private:
    struct Counts
    {
        int exchanges = 0;
        int noReply = 0;
        int spoilt = 0;
        int inDoubt = 0;
    };

    void heard(const HeardExchange &exchange);
    void frame(const HeardFrame &frame);
    void flushLines();
    void finish(int exitCode);

    BusListener m_listener;
    PcapWriter m_pcap;
    bool m_writingPcap = false;
    bool m_pcapFailed = false;
    QTimer m_duration;
    Counts m_total;
    QMap<int, Counts> m_stations;
    QByteArray m_lines; // printed, not yet written
    bool m_finished = false;
};
