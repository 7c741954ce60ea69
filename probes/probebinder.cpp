/*
 * Drives probe binding as a chain of asynchronous steps on a Transaction. start() reads the whole
 * ID table, tableFinished() creates the bus poller and the slot writer, and nextChannel() walks
 * the list. Each channel polls the bus on a single-shot timer until one new ID is read readsToBind
 * times in a row, and write() puts that ID into the slot. written() records the binding and moves
 * on. Every failure, a cancel and the list's end run finish(), which emits finished(). m_table
 * grows as slots are bound, so later channels turn down probes bound earlier in the run.
 */
#include "probebinder.h"

#include "idtablecheck.h"
#include "registerreader.h"
#include "registers.h"
#include "registerwriter.h"

namespace {

// Slot n of the ID table: 8 registers from 1000 + 8n.
QList<quint16> slotRegisters(int slot)
{
    QList<quint16> registers;
    for (int k = 0; k < Register::idSlotRegisters; ++k)
        registers.append(quint16(Register::idTable + Register::idSlotRegisters * slot + k));
    return registers;
}

} // namespace

ProbeBinder::ProbeBinder(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_timing(timing)
{
    // Single-shot, so the next poll is scheduled only after the previous read has finished and
    // been judged.
    m_pause.setSingleShot(true);
    m_pause.setInterval(pollMs);
    connect(&m_pause, &QTimer::timeout, this, &ProbeBinder::poll);
}

ProbeBinder::~ProbeBinder() = default;

void ProbeBinder::start(quint8 station, const QList<int> &channels, Occupied occupied)
{
    m_station = station;
    m_channels = channels;
    m_policy = occupied;
    // -1 makes channel() give 0 until tableFinished() first calls nextChannel().
    m_index = -1;
    m_table.clear();
    m_bindings.clear();
    m_skipped.clear();
    m_occupied.clear();
    m_last.reset();
    m_failedRead.reset();
    m_writeStop = LineStop::None;
    m_stoppedAt = 0;
    m_stoppedTries = 0;
    m_asking = m_skipWanted = m_cancelled = false;
    m_end = End::Done;
    m_unverified = 0;
    m_running = true;

    // A fresh reader for each run; the poller and the writer are made only once the table has been
    // read.
    m_reader = std::make_unique<RegisterReader>(m_transaction, m_timing);
    connect(m_reader.get(), &RegisterReader::finished, this, &ProbeBinder::tableFinished);
    m_reader->start(station, idTableRegisters());
}

void ProbeBinder::tableFinished()
{
    // readSucceeded() has already called finish() whenever it returns false.
    if (!readSucceeded())
        return;
    m_table = idTableSlots(m_reader->result().values);
    for (const int channel : std::as_const(m_channels))
        if (isProbe(m_table.value(channel)))
            m_occupied.append(channel);
    // Refuse checks every listed channel before any is bound, so nothing is written when one is
    // occupied.
    if (m_policy == Occupied::Refuse && !m_occupied.isEmpty()) {
        finish(End::Occupied);
        return;
    }
    m_poller = std::make_unique<RegisterReader>(m_transaction, m_timing);
    connect(m_poller.get(), &RegisterReader::finished, this, &ProbeBinder::polled);
    m_writer = std::make_unique<RegisterWriter>(m_transaction, m_timing);
    connect(m_writer.get(), &RegisterWriter::finished, this, &ProbeBinder::written);
    emit tableRead();
    nextChannel();
}

bool ProbeBinder::readSucceeded()
{
    // Both readers' finished signals lead here, and sender() tells which result to judge.
    const RegisterReader *reader = sender() == m_poller.get() ? m_poller.get() : m_reader.get();
    const RegisterRead &read = reader->result();
    if (read.stop == LineStop::Cancelled) {
        finish(End::Cancelled);
        return false;
    }
    // A refused register ends the run as Failed even when the line itself completed.
    if (read.stop != LineStop::None || !read.refused.isEmpty()) {
        m_failedRead = read;
        finish(End::Failed);
        return false;
    }
    return true;
}

void ProbeBinder::nextChannel()
{
    // Per-channel state is cleared before the cancel and end checks, so a later channel never
    // inherits a streak or an old probe.
    ++m_index;
    m_asking = m_skipWanted = false;
    m_old.reset();
    m_candidate.reset();
    m_streak = 0;
    if (m_cancelled) {
        finish(End::Cancelled);
        return;
    }
    if (m_index >= m_channels.size()) {
        finish(End::Done);
        return;
    }
    const int slot = channel();
    if (isProbe(m_table.value(slot))) {
        // Ask stops here with nothing read until replace() or skip(); Replace carries the old
        // probe into m_old.
        if (m_policy == Occupied::Ask) {
            m_asking = true;
            emit occupied(slot, m_table.value(slot));
            return;
        }
        m_old = m_table.value(slot);
    }
    watch();
}

void ProbeBinder::watch()
{
    emit waiting(channel(), m_old);
    poll();
}

void ProbeBinder::poll()
{
    // Reached from polled() when cancel() or skip() came while a read was in flight; they take
    // effect here instead of another read.
    if (m_cancelled) {
        finish(End::Cancelled);
        return;
    }
    if (m_skipWanted) {
        m_skipped.append(channel());
        nextChannel();
        return;
    }
    m_poller->start(m_station, busRegisters());
}

void ProbeBinder::polled()
{
    if (!readSucceeded())
        return;
    // A reading that finishes after a cancel or skip is dropped and never emitted.
    if (m_cancelled || m_skipWanted) {
        poll();
        return;
    }
    Reading reading;
    reading.channel = channel();
    reading.id = busProbe(m_poller->result().values);
    switch (probeIdState(reading.id)) {
    case ProbeIdState::NoProbe:
        reading.heard = Heard::Nothing;
        break;
    case ProbeIdState::BadCrc:
    case ProbeIdState::Reversed: // the bus gives bus order: reversed is a misread too
        reading.heard = Heard::Misread;
        break;
    case ProbeIdState::Good:
        // Checking m_old means that under Replace the old probe, still plugged in, is never bound
        // back into its own slot.
        if (reading.id == m_last || reading.id == m_old) {
            reading.heard = Heard::StillLast;
        } else if (const std::optional<int> other = slotHolding(reading.id)) {
            reading.heard = Heard::BoundElsewhere;
            reading.otherSlot = *other;
        } else if (!isTemperatureFamily(reading.id.family())) {
            reading.heard = Heard::NotTemperature;
        } else {
            reading.heard = Heard::Candidate;
            // e.g. reads A, A, B, B, B give streaks 1, 2, 1, 2, 3, and the fifth read binds B.
            m_streak = m_candidate == reading.id ? m_streak + 1 : 1;
            m_candidate = reading.id;
            reading.streak = m_streak;
        }
        break;
    }
    // Any other reading breaks the run, so the readsToBind reads must come one straight after
    // another.
    if (reading.heard != Heard::Candidate) {
        m_candidate.reset();
        m_streak = 0;
    }
    emit heard(reading);
    if (reading.heard == Heard::Candidate && m_streak >= readsToBind)
        write(reading.id);
    else
        m_pause.start();
}

std::optional<int> ProbeBinder::slotHolding(const ProbeId &id) const
{
    // Skips the channel's own slot, so the entry being replaced does not block; comparing meant
    // probes lets a byte-reversed entry block too.
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it)
        if (it.key() != channel() && isProbe(it.value()) && meantProbe(it.value()) == id)
            return it.key();
    return std::nullopt;
}

void ProbeBinder::write(const ProbeId &id)
{
    QMap<quint16, quint16> values;
    const QList<quint16> registers = slotRegisters(channel());
    const QList<quint16> bytes = probeIdRegisters(id);
    for (int k = 0; k < idByteCount; ++k)
        values.insert(registers[k], bytes[k]);
    // Set again so that written() binds exactly the ID that was sent.
    m_candidate = id;
    m_writer->start(m_station, values, true);
}

void ProbeBinder::written()
{
    const RegisterWrite &result = m_writer->result();
    // A slot that does not verify ends the whole run, noting how the line stopped and which
    // channel it was.
    if (!result.verified(slotRegisters(channel()))) {
        m_writeStop = result.stop;
        m_stoppedAt = result.stoppedAt;
        m_stoppedTries = result.stoppedTries;
        m_unverified = channel();
        finish(End::Failed);
        return;
    }
    const Binding binding{channel(), *m_candidate, m_old};
    // The table entry makes later channels hear this probe as BoundElsewhere; m_last makes it
    // StillLast for the next channel until it is unplugged.
    m_table.insert(channel(), binding.id);
    m_last = binding.id;
    m_bindings.append(binding);
    emit bound(binding);
    nextChannel();
}

void ProbeBinder::skip()
{
    // Ignored while a write is in flight. channel() is tested first, and it is 0 until the table
    // is read, so m_writer is touched only after tableFinished() has made it.
    if (!m_running || channel() == 0 || m_writer->running())
        return;
    // Nothing is in flight between reads or at the Ask prompt, so the channel is skipped at once.
    if (m_pause.isActive() || m_asking) {
        m_pause.stop();
        m_skipped.append(channel());
        nextChannel();
        return;
    }
    m_skipWanted = true; // when the read in flight is done
}

void ProbeBinder::replace()
{
    if (!m_running || !m_asking)
        return;
    m_asking = false;
    m_old = m_table.value(channel());
    watch();
}

void ProbeBinder::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    // With nothing in flight the run ends now; otherwise it ends when the running read or write
    // finishes and sees m_cancelled.
    if (m_pause.isActive() || m_asking) {
        finish(End::Cancelled);
        return;
    }
    // A read of the bus stops after its request in flight; the table read
    // likewise. A slot being written is written and read back first.
    if (m_poller && m_poller->running())
        m_poller->cancel();
    else if (m_reader && m_reader->running())
        m_reader->cancel();
}

void ProbeBinder::finish(End end)
{
    m_pause.stop();
    m_running = false;
    m_asking = false;
    m_end = end;
    // Moving the index past the list makes channel() return 0 after the end.
    m_index = m_channels.size();
    emit finished();
}
