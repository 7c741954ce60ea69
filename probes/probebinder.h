#pragma once

#include "linestop.h"
#include "linetiming.h"
#include "probeid.h"
#include "registerreader.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class RegisterWriter;
class Transaction;

// Binding probes to channels, one channel at a time: the technician
// connects the channel's probe alone, the binder watches the probe ID the
// controller reads from its sensor bus (registers 30 to 37), and once it has
// read one good ID three times in a row it writes it into the channel's slot
// of the ID table (slot n for channel n) and reads the slot back.
//
// An ID is taken only when it is a new probe: not the one bound last (the
// technician has not unplugged it yet), not one another slot already holds,
// and of a temperature sensor's family. A failed CRC is a misread; the
// watch goes on. Reads go one after the other with a pause between them, so
// the line stays free for the rest of the time.
class ProbeBinder : public QObject
{
    Q_OBJECT

public:
    // What to do with a channel whose slot already holds a probe.
    enum class Occupied : quint8 {
        Refuse,  // bind nothing at all: the list names a bound channel
        Ask,     // stop at that channel until replace() or skip()
        Replace, // bind the new probe over the old one
    };

    // What one read of the bus brought.
    enum class Heard : quint8 {
        Nothing,      // no probe on the bus
        Misread,      // the CRC fails
        Candidate,    // a new probe, read `streak` times in a row so far
        StillLast,    // the probe bound last, or the channel's old probe
        BoundElsewhere, // a probe another slot holds (`otherSlot`)
        NotTemperature, // a good ID of another family
    };

    struct Reading
    {
        int channel = 0;
        ProbeId id;
        Heard heard = Heard::Nothing;
        int streak = 0;
        int otherSlot = -1;
    };

    struct Binding
    {
        int channel = 0;
        ProbeId id;
        std::optional<ProbeId> old; // the probe the slot held before, when replaced
    };

    enum class End : quint8 {
        Done,      // every channel was bound or skipped
        Cancelled, // cancel() between two steps
        Occupied,  // Refuse, and channels of the list are bound already (occupiedChannels())
        Failed,    // the line: stop(), stoppedAt(); or a slot that did not read back (unverifiedChannel())
    };

    // Three good reads in a row of one ID before it is bound.
    static constexpr int readsToBind = 3;
    static constexpr int pollMs = 300;

    ProbeBinder(Transaction &transaction, const LineTiming &timing, QObject *parent = nullptr);
    ~ProbeBinder() override;

    // Reads the ID table, then binds the channels (1 to 50) in order.
    void start(quint8 station, const QList<int> &channels, Occupied occupied);
    // The channel waiting now is left as it is.
    void skip();
    // Ask: the channel waiting now gets a new probe in place of its old one.
    void replace();
    // Stops between two steps: a slot being written is written and read
    // back first.
    void cancel();

    bool running() const { return m_running; }
    // The channel being bound; 0 before the table is read and after the end.
    int channel() const { return m_index >= 0 && m_index < m_channels.size() ? m_channels[m_index] : 0; }
    // The ID table as read at the start and bound since, by slot.
    const QMap<int, ProbeId> &table() const { return m_table; }
    const QList<Binding> &bindings() const { return m_bindings; }
    const QList<int> &skipped() const { return m_skipped; }
    const QList<int> &channels() const { return m_channels; }
    QList<int> occupiedChannels() const { return m_occupied; }
    End end() const { return m_end; }
    // Failed on a read: the read as it stopped (its stop, or a register
    // the controller refused).
    const std::optional<RegisterRead> &failedRead() const { return m_failedRead; }
    // Failed on a write: how the line stopped (None when the slot was
    // written but read back otherwise, or refused), and the channel.
    LineStop writeStop() const { return m_writeStop; }
    quint16 stoppedAt() const { return m_stoppedAt; }
    int stoppedTries() const { return m_stoppedTries; }
    int unverifiedChannel() const { return m_unverified; }

signals:
    void tableRead();
    // Waiting for the channel's probe, connected alone. `old`: the probe its
    // slot holds, which is to be replaced.
    void waiting(int channel, const std::optional<ProbeId> &old);
    // Ask: the channel's slot holds a probe already; nothing is read until
    // replace() or skip().
    void occupied(int channel, const ProbeId &old);
    void heard(const Reading &reading);
    void bound(const Binding &binding);
    void finished();

private:
    void tableFinished();
    void nextChannel();
    void watch();
    void poll();
    void polled();
    void write(const ProbeId &id);
    void written();
    void finish(End end);
    // False, and the binder ended, when the read that has just finished
    // stopped short.
    bool readSucceeded();
    std::optional<int> slotHolding(const ProbeId &id) const;

    Transaction &m_transaction;
    LineTiming m_timing;
    std::unique_ptr<RegisterReader> m_reader; // the ID table
    std::unique_ptr<RegisterReader> m_poller; // the bus
    std::unique_ptr<RegisterWriter> m_writer;
    QTimer m_pause;
    quint8 m_station = 0;
    Occupied m_policy = Occupied::Refuse;
    QList<int> m_channels;
    qsizetype m_index = -1;
    QMap<int, ProbeId> m_table;
    QList<Binding> m_bindings;
    QList<int> m_skipped;
    QList<int> m_occupied;
    // The probe bound last, still on the bus until the technician takes it off.
    std::optional<ProbeId> m_last;
    // The probe the waiting channel's slot held, when it is replaced.
    std::optional<ProbeId> m_old;
    std::optional<ProbeId> m_candidate;
    int m_streak = 0;
    bool m_asking = false;
    bool m_skipWanted = false;
    bool m_running = false;
    bool m_cancelled = false;
    End m_end = End::Done;
    std::optional<RegisterRead> m_failedRead;
    LineStop m_writeStop = LineStop::None;
    quint16 m_stoppedAt = 0;
    int m_stoppedTries = 0;
    int m_unverified = 0;
};
