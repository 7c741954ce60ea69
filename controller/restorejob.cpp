#include "restorejob.h"

#include "registers.h"
#include "requesttable.h"

namespace {

bool changesTheWayIn(quint16 reg)
{
    return reg == Register::address || reg == Register::baud;
}

} // namespace

bool RestoreResult::succeeded() const
{
    if (stage != Done || stop != LineStop::None || !baudError.isEmpty() || !before.refused.isEmpty())
        return false;
    for (auto it = write.wanted.begin(); it != write.wanted.end(); ++it)
        if (!write.verified(it.key()))
            return false;
    return true;
}

QMap<quint16, quint16> RestoreResult::controllerValues() const
{
    QMap<quint16, quint16> values = before.values;
    for (auto it = write.readBack.begin(); it != write.readBack.end(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

RestoreJob::RestoreJob(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_reader(transaction, timing), m_writer(transaction, timing)
{
    connect(&m_reader, &RegisterReader::finished, this, &RestoreJob::readerFinished);
    connect(&m_writer, &RegisterWriter::finished, this, &RestoreJob::writerFinished);
    connect(&m_reader, &RegisterReader::progress, this, [this](int done, int total) {
        emit progress(m_step == Step::Read ? RestoreResult::Reading : RestoreResult::Verifying, done, total);
    });
    connect(&m_writer, &RegisterWriter::progress, this, [this](int done, int total) {
        emit progress(m_step == Step::Write ? RestoreResult::Writing : RestoreResult::Verifying, done, total);
    });
}

void RestoreJob::start(quint8 station, const QMap<quint16, quint16> &target, const RestoreOptions &options)
{
    m_options = options;
    m_station = station;
    m_running = true;
    m_cancelled = false;
    m_last.clear();
    m_lastWritten.clear();
    m_result = {};
    m_result.target = target;
    m_result.station = station;
    m_step = Step::Read;
    m_reader.start(station, target.keys());
}

void RestoreJob::cancel()
{
    m_cancelled = true;
    m_reader.cancel();
    m_writer.cancel();
}

void RestoreJob::readerFinished()
{
    const RegisterRead &read = m_reader.result();
    if (m_step == Step::Read) {
        m_result.before = read;
        if (read.stop != LineStop::None) {
            finish(RestoreResult::Reading, read.stop, read.stoppedAt, read.stoppedTries);
            return;
        }
        // Registers it would not read cannot be compared: nothing is written.
        if (!read.refused.isEmpty()) {
            finish(RestoreResult::Reading);
            return;
        }
        compare();
        return;
    }
    // The address and baud rate, read back where the controller now answers.
    for (auto it = read.values.begin(); it != read.values.end(); ++it)
        m_result.write.readBack.insert(it.key(), it.value());
    m_result.write.readRequests += read.requests;
    finish(read.stop == LineStop::None ? RestoreResult::Done : RestoreResult::Verifying, read.stop, read.stoppedAt,
           read.stoppedTries);
}

void RestoreJob::compare()
{
    m_result.differences = settingDifferences(m_result.before.values, m_result.target);
    QMap<quint16, quint16> writes;
    for (const SettingDifference &difference : std::as_const(m_result.differences)) {
        const QList<quint16> regs = difference.registers;
        if (!changesTheWayIn(regs.first())) {
            for (quint16 reg : regs)
                writes.insert(reg, m_result.target.value(reg));
            continue;
        }
        const bool baudWithoutPort = regs.first() == Register::baud && !m_options.switchBaud;
        if (m_options.includeAddress && !baudWithoutPort)
            m_last.append(regs.first());
        else
            m_result.heldBack.append(difference);
    }
    if (m_options.dryRun) {
        finish(RestoreResult::Done);
        return;
    }
    if (m_cancelled) {
        finish(RestoreResult::Writing, LineStop::Cancelled);
        return;
    }
    if (writes.isEmpty()) {
        writeNextOfLast();
        return;
    }
    m_step = Step::Write;
    m_writer.start(m_station, writes);
}

void RestoreJob::writerFinished()
{
    const RegisterWrite &write = m_writer.result();
    merge(write);
    if (m_step == Step::Write) {
        if (write.stop != LineStop::None) {
            const bool verifying = write.readRequests > 0;
            finish(verifying ? RestoreResult::Verifying : RestoreResult::Writing, write.stop, write.stoppedAt,
                   write.stoppedTries);
            return;
        }
        writeNextOfLast();
        return;
    }
    if (write.stop != LineStop::None) {
        finish(RestoreResult::Writing, write.stop, write.stoppedAt, write.stoppedTries);
        return;
    }
    lastWritten();
}

void RestoreJob::writeNextOfLast()
{
    if (m_cancelled) {
        finish(RestoreResult::Writing, LineStop::Cancelled);
        return;
    }
    if (m_last.isEmpty()) {
        if (m_lastWritten.isEmpty()) {
            finish(RestoreResult::Done);
            return;
        }
        m_step = Step::VerifyLast;
        m_reader.start(m_station, m_lastWritten);
        return;
    }
    m_step = Step::WriteLast;
    m_lastReg = m_last.takeFirst();
    m_writer.start(m_station, {{m_lastReg, m_result.target.value(m_lastReg)}}, false);
}

void RestoreJob::lastWritten()
{
    if (!m_writer.result().written.contains(m_lastReg)) {
        writeNextOfLast(); // refused: the controller keeps its old value
        return;
    }
    m_lastWritten.append(m_lastReg);
    const quint16 value = m_result.target.value(m_lastReg);
    if (m_lastReg == Register::address) {
        if (m_station != 0)
            m_station = quint8(value);
        m_result.station = m_station;
    } else {
        const qint32 baud = deviceBaudRates().value(value).toInt();
        QString error;
        if (!m_options.switchBaud(baud, &error)) {
            m_result.baudError = error;
            finish(RestoreResult::Verifying);
            return;
        }
        m_result.baud = baud;
    }
    writeNextOfLast();
}

void RestoreJob::merge(const RegisterWrite &write)
{
    RegisterWrite &all = m_result.write;
    for (auto it = write.wanted.begin(); it != write.wanted.end(); ++it)
        all.wanted.insert(it.key(), it.value());
    all.written.unite(write.written);
    all.unanswered.unite(write.unanswered);
    for (auto it = write.refused.begin(); it != write.refused.end(); ++it)
        all.refused.insert(it.key(), it.value());
    for (auto it = write.readBack.begin(); it != write.readBack.end(); ++it)
        all.readBack.insert(it.key(), it.value());
    all.writeRequests += write.writeRequests;
    all.readRequests += write.readRequests;
}

void RestoreJob::finish(RestoreResult::Stage stage, LineStop stop, quint16 at, int tries)
{
    m_running = false;
    m_result.stage = stage;
    m_result.stop = stop;
    m_result.stoppedAt = at;
    m_result.stoppedTries = tries;
    emit finished();
}
