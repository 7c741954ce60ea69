#include "stationzeroprobe.h"

#include "registers.h"
#include "replyfit.h"
#include "requestframes.h"
#include "transaction.h"

#include <algorithm>
#include <cmath>

namespace {

// A read of one register and its reply: 8 + 7 bytes.
const QByteArray oneRegister = readRequest(0, Register::address, 1);

} // namespace

LineTiming scanProbeTiming(const ZeroProbe &probe, const LineTiming &usual)
{
    if (probe.turnaroundMs < 0)
        return usual;
    LineTiming timing = usual;
    timing.waitMs = std::max(10, int(std::ceil(2 * probe.turnaroundMs)));
    return timing;
}

StationZeroProbe::StationZeroProbe(Transaction &transaction, const LineTiming &timing, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_request(transaction, {timing.waitMs, timing.addWireTime, 0})
{
    m_request.setAwaitLateReply(false);
    connect(&m_request, &RetryingRequest::done, this, &StationZeroProbe::handleDone);
}

void StationZeroProbe::start()
{
    m_result = {};
    m_request.send(oneRegister);
}

void StationZeroProbe::handleDone(const ExchangeResult &result)
{
    m_result = {};
    const qint32 baud = m_transaction.baudRate();
    if (result.heardMs >= 0) {
        m_result.responseMs = responseAfterRequestMs(result.heardMs, result.request.size(), baud);
        const qsizetype replyBytes = result.replied() ? result.reply.size() : expectedReplyLength(result.request);
        m_result.turnaroundMs = std::max(0.0, m_result.responseMs - wireTimeMs(replyBytes, baud));
    }
    switch (result.status) {
    case ExchangeResult::Answered:
        m_result.kind = ZeroProbe::Answered;
        m_result.address = readReplyValues(result.reply).value(0, -1);
        break;
    case ExchangeResult::Exception:
        m_result.kind = ZeroProbe::Garbled;
        break;
    case ExchangeResult::NoReply:
        m_result.kind = result.heardOthers() ? ZeroProbe::Garbled : ZeroProbe::Silent;
        break;
    case ExchangeResult::Dropped:
        m_result.kind = ZeroProbe::Lost;
        break;
    }
    emit finished();
}
