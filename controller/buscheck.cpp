/*
 * Drives a RegisterReader over the list of stations and compares each read with the design.
 * start() resets the state and defers next() to the event loop. next() asks one station for the
 * target's registers, and readerFinished() classifies the read into a StationCheck, appends it and
 * calls next() again. The run ends when every station has a result, or when cancel() or a Lost or
 * Cancelled read sets m_stop.
 */
#include "buscheck.h"

#include <QTimer>

BusCheck::BusCheck(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_reader(transaction, timing)
{
    connect(&m_reader, &RegisterReader::finished, this, &BusCheck::readerFinished);
    connect(&m_reader, &RegisterReader::progress, this, &BusCheck::stationRead);
}

void BusCheck::start(const QList<int> &stations, const QMap<quint16, quint16> &target)
{
    m_stations = stations;
    m_target = target;
    m_results.clear();
    m_stop = LineStop::None;
    m_cancelled = false;
    m_running = true;
    QTimer::singleShot(0, this, &BusCheck::next);
}

void BusCheck::cancel()
{
    m_cancelled = true;
    if (m_reader.running())
        m_reader.cancel();
}

void BusCheck::next()
{
    // Cancelled is set even when a read already set Lost.
    if (m_cancelled)
        m_stop = LineStop::Cancelled;
    if (m_stop != LineStop::None || m_results.size() == m_stations.size()) {
        m_running = false;
        emit finished();
        return;
    }
    const int index = int(m_results.size());
    emit stationStarted(m_stations[index], index, int(m_stations.size()));
    // Only the design's register addresses are read, so values outside the design are never
    // compared.
    m_reader.start(quint8(m_stations[index]), m_target.keys());
}

void BusCheck::readerFinished()
{
    StationCheck check;
    check.station = m_reader.station();
    check.read = m_reader.result();
    // Silent, Doubtful and refused registers mark only this station and the run goes on. With
    // refused registers, no differences are computed. Only Lost and Cancelled set m_stop, which
    // ends the run in next().
    switch (check.read.stop) {
    case LineStop::None:
        if (!check.read.refused.isEmpty()) {
            check.state = StationCheck::Failed;
            break;
        }
        check.differences = settingDifferences(check.read.values, m_target);
        check.state = check.differences.isEmpty() ? StationCheck::Same : StationCheck::Differs;
        break;
    case LineStop::Silent:
        check.state = StationCheck::Silent;
        break;
    case LineStop::Lost:
    case LineStop::Cancelled:
        m_stop = check.read.stop;
        check.state = StationCheck::Failed;
        break;
    case LineStop::Doubtful:
        check.state = StationCheck::Failed;
        break;
    }
    m_results.append(check);
    emit stationChecked(check);
    next();
}
