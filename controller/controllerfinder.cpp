/*
 * Searches a line for controllers by trying baud rates one at a time. start resets every piece of
 * state and queues nextRate, which reopens the port at the rate and asks station 0. probed then
 * branches three ways: a clean answer starts a register read for the channel count, garbled bytes
 * start a station-by-station scan, and silence keeps the rate for one more pass. Every child is
 * connected queued and every branch returns to nextRate. nextRate calls finish once a controller
 * is in m_found, the rates run out or cancel has been seen; a lost port or a lost or cancelled
 * child also calls finish.
 */
#include "controllerfinder.h"

#include "linesession.h"
#include "registerreader.h"
#include "registers.h"
#include "requestframes.h"
#include "requesttable.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ControllerFinder)
};

} // namespace

QList<qint32> ControllerFinder::defaultBauds()
{
    QList<qint32> rates;
    for (const QString &rate : deviceBaudRates())
        if (rate != QLatin1String("43000"))
            rates.append(rate.toInt());
    // The order starts at 9600 and alternates one index above, then one below: rates [2400, 4800,
    // 9600, 19200, 38400] give 9600, 19200, 4800, 38400, 2400. Once one side runs out, the other
    // side fills the rest.
    const qsizetype usual = rates.indexOf(9600);
    QList<qint32> order{9600};
    for (qsizetype step = 1; order.size() < rates.size(); ++step)
        for (const qsizetype i : {usual + step, usual - step})
            if (i >= 0 && i < rates.size())
                order.append(rates[i]);
    return order;
}

QList<int> ControllerFinder::defaultStations()
{
    QList<int> stations;
    for (int station = 1; station <= 247; ++station)
        stations.append(station);
    return stations;
}

ControllerFinder::ControllerFinder(Transaction &transaction, bool network, std::function<bool(qint32)> reopenAt,
                                   QObject *parent)
    : QObject(parent), m_transaction(transaction), m_network(network), m_reopenAt(std::move(reopenAt))
{
}

ControllerFinder::ControllerFinder(LineSession &session, QObject *parent)
    : ControllerFinder(session.transaction(), session.isNetwork(), [&session](qint32 baud) { return session.reopen(baud); },
                       parent)
{
}

ControllerFinder::~ControllerFinder() = default;

// Calling start again resets every result of the previous search, so found(), cause() and the
// counters describe only this run.
void ControllerFinder::start(const QList<qint32> &bauds, const QList<int> &stations)
{
    // Over a network the gateway sets the rate: one round at it.
    m_bauds = m_network ? QList<qint32>{0} : bauds;
    m_stations = stations;
    m_round = m_bauds;
    m_rate = -1;
    m_step = 0;
    m_silentRates.clear();
    m_askedAgain = false;
    m_found.clear();
    m_garbledAt = 0;
    m_scannedRates = 0;
    m_unscanned.clear();
    m_lostRequests = 0;
    m_mayBeIncomplete = false;
    m_garbledStations.clear();
    m_cancelled = false;
    m_stop = LineStop::None;
    m_running = true;
    // The first step is queued, so start returns before any progress, controllerFound or finished
    // signal is emitted.
    QTimer::singleShot(0, this, &ControllerFinder::nextRate);
}

// A probe in flight is not interrupted. The flag is seen at the next nextRate, after the probe, or
// a reader it started, has ended.
void ControllerFinder::cancel()
{
    m_cancelled = true;
    if (m_scan && m_scan->running())
        m_scan->cancel();
    else if (m_reader && m_reader->running())
        m_reader->cancel();
}

void ControllerFinder::nextRate()
{
    if (!m_running)
        return;
    if (m_cancelled) {
        finish(LineStop::Cancelled);
        return;
    }
    if (!m_found.isEmpty()) {
        finish(LineStop::None);
        return;
    }
    // A rate is retried only once: the second round is built from the silent rates, and
    // m_askedAgain stops a third round.
    if (++m_rate >= m_round.size()) {
        // The rates where nothing came, asked once more: one probe lost on
        // the line must not cost the right rate. A controller at the last
        // rate is still found after one probe at each.
        if (m_silentRates.isEmpty() || m_askedAgain) {
            finish(LineStop::None);
            return;
        }
        m_askedAgain = true;
        m_round = std::exchange(m_silentRates, {});
        m_rate = 0;
    }
    m_baud = m_round[m_rate];
    // A baud of 0 stands for the gateway and never reopens the port. The port is not reopened when
    // it is already at the rate.
    if (m_baud != 0 && m_baud != m_transaction.baudRate() && !m_reopenAt(m_baud)) {
        finish(LineStop::Lost);
        return;
    }
    ++m_step;
    // The total grows when the second round begins: with 8 rates and 3 of them silent, the retries
    // show as steps 9 to 11 of 11.
    const int steps = int(m_bauds.size() + (m_askedAgain ? m_round.size() : 0));
    emit progress(m_askedAgain ? Text::tr("%1 波特：再问一次站 0").arg(m_baud) : Text::tr("%1 波特：站 0").arg(m_baud),
                  m_step, steps);
    probeStationZero();
}

void ControllerFinder::probeStationZero()
{
    m_probe = std::make_unique<StationZeroProbe>(m_transaction, LineTiming::forPort(m_network));
    // Each step ends from the event loop, not inside the finished signal of
    // the probe, reader or scan before it: the next step replaces them.
    connect(m_probe.get(), &StationZeroProbe::finished, this, &ControllerFinder::probed, Qt::QueuedConnection);
    m_probe->start();
}

void ControllerFinder::probed()
{
    const ZeroProbe probe = m_probe->result();
    switch (probe.kind) {
    case ZeroProbe::Lost:
        finish(LineStop::Lost);
        return;
    case ZeroProbe::Silent:
        // A rate that stays silent on its retry is not kept again, so the second round cannot feed
        // a third.
        if (!m_askedAgain)
            m_silentRates.append(m_baud);
        nextRate();
        return;
    case ZeroProbe::Answered: {
        // A lone controller: its address, then its channel count there.
        FoundController found{m_baud, probe.address, -1, probe.responseMs};
        m_found.append(found);
        m_reader = std::make_unique<RegisterReader>(m_transaction, LineTiming::forPort(m_network));
        connect(m_reader.get(), &RegisterReader::finished, this, &ControllerFinder::channelsRead, Qt::QueuedConnection);
        m_reader->start(quint8(probe.address), followRegisters(), maxReadRegisters, 1);
        return;
    }
    case ZeroProbe::Garbled: {
        // Only the first garbled rate is kept, for cause().
        if (m_garbledAt == 0)
            m_garbledAt = m_baud;
        // After maxScannedRates scans (3), later garbled rates are only listed for
        // unscannedRates() and cause().
        if (m_scannedRates >= maxScannedRates) {
            m_unscanned.append(m_baud);
            nextRate();
            return;
        }
        ++m_scannedRates;
        const LineTiming usual = LineTiming::forPort(m_network, 0, LineTiming::probeMarginMs);
        m_scan = std::make_unique<StationScan>(m_transaction, scanProbeTiming(probe, usual),
                                               LineTiming::forPort(m_network));
        connect(m_scan.get(), &StationScan::progress, this, [this](int done, int total) {
            // The total counts only the first round's rates, not the retries.
            emit progress(Text::tr("%1 波特：站 %2/%3").arg(m_baud).arg(done).arg(total), m_step,
                          int(m_bauds.size()));
        });
        connect(m_scan.get(), &StationScan::finished, this, &ControllerFinder::scanned, Qt::QueuedConnection);
        m_scan->start(m_stations);
        return;
    }
    }
}

void ControllerFinder::channelsRead()
{
    const RegisterRead &read = m_reader->result();
    FoundController &found = m_found.last();
    // When the read did not return the channel register, channels stay -1, and the controller is
    // still reported.
    if (read.values.contains(Register::channels))
        found.channels = read.values.value(Register::channels);
    emit controllerFound(found);
    // Other stops still go to nextRate, which ends the search because m_found is no longer empty.
    if (read.stop == LineStop::Lost || read.stop == LineStop::Cancelled) {
        finish(read.stop);
        return;
    }
    nextRate();
}

void ControllerFinder::scanned()
{
    // The scan's statistics are kept only from a scan that found stations. Otherwise they keep the
    // zero values set by start.
    if (!m_scan->found().isEmpty()) {
        m_lostRequests = m_scan->lostRequests();
        m_mayBeIncomplete = m_scan->mayBeIncomplete();
        m_garbledStations = m_scan->garbledStations();
    }
    for (const StationFound &station : m_scan->found()) {
        const FoundController found{m_baud, station.station, station.channels, station.responseMs};
        m_found.append(found);
        emit controllerFound(found);
    }
    if (m_scan->stop() == LineStop::Lost || m_scan->stop() == LineStop::Cancelled) {
        finish(m_scan->stop());
        return;
    }
    // nextRate ends the search when this scan found anything; otherwise it goes on to the next
    // rate.
    nextRate();
}

void ControllerFinder::finish(LineStop stop)
{
    m_running = false;
    m_stop = stop;
    emit finished();
}

QString ControllerFinder::cause() const
{
    // The checks run in order: unscanned noisy rates first, then the first garbled rate, and then
    // plain silence.
    if (!m_found.isEmpty())
        return {};
    if (!m_unscanned.isEmpty()) {
        QStringList rates;
        for (const qint32 rate : m_unscanned)
            rates << QString::number(rate);
        return Text::tr("线路上有干扰：每个波特率都收到了无法读出的字节；只在前 %1 个这样的波特率下逐站询问过，"
                        "%2 波特未逐站询问（可用 --bauds 指定）")
            .arg(maxScannedRates)
            .arg(rates.join(QStringLiteral(", ")));
    }
    if (m_garbledAt != 0)
        return Text::tr("%1 波特时有设备应答，但它的帧无法读出：波特率不对、有干扰，或 A、B 线接反").arg(m_garbledAt);
    return Text::tr("在任何波特率下都没有收到一个字节：请检查控制器的电源和接线、A 和 B 线是否接反，以及转换器");
}
