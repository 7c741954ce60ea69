#include "findcommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

int wholeMs(double ms)
{
    return ms < 0 ? -1 : int(std::lround(ms));
}

} // namespace

void FindCommand::start()
{
    // Opened at the first rate to try; the finder reopens it at each other.
    if (!openLine(m_options.findBauds.value(0, 9600))) {
        done(ExitFailed);
        return;
    }
    m_finder = std::make_unique<ControllerFinder>(m_session);
    connect(m_finder.get(), &ControllerFinder::progress, this, [this](const QString &what, int rate, int) {
        // Each rate said once off a terminal; each station only on one.
        if (rate != m_lastRate) {
            m_lastRate = rate;
            m_console.milestone(tr("查找中：%1").arg(what));
            return;
        }
        m_console.progress(tr("查找中：%1").arg(what));
    });
    connect(m_finder.get(), &ControllerFinder::controllerFound, this, &FindCommand::found);
    connect(m_finder.get(), &ControllerFinder::finished, this, &FindCommand::finished);
    m_finder->start(m_options.findBauds, m_options.scanStations);
}

void FindCommand::cancel()
{
    if (m_finder)
        m_finder->cancel();
}

void FindCommand::found(const FoundController &controller)
{
    if (m_options.json)
        return;
    m_console.endProgress();
    const QString rate = controller.baud == 0 ? tr("网关的波特率") : tr("%1 波特").arg(controller.baud);
    const QString channels = controller.channels >= 0 ? tr("%1 个通道").arg(controller.channels) : tr("通道数未读到");
    m_console.print(tr("%1，站 %2：%3，%4 ms 应答").arg(rate).arg(controller.station).arg(channels).arg(wholeMs(controller.responseMs)));
}

void FindCommand::finished()
{
    m_console.endProgress();
    const QList<FoundController> &found = m_finder->found();
    if (m_options.json) {
        QJsonArray array;
        for (const FoundController &controller : found)
            // Over a gateway the rate is the gateway's own, which find does
            // not know: the gateway is named instead.
            array.append(QJsonObject{{QStringLiteral("baud"), controller.baud == 0 ? QJsonValue() : QJsonValue(controller.baud)},
                                     {QStringLiteral("gateway"),
                                      controller.baud == 0 ? QJsonValue(m_session.portText()) : QJsonValue()},
                                     {QStringLiteral("station"), controller.station},
                                     {QStringLiteral("channels"),
                                      controller.channels >= 0 ? QJsonValue(controller.channels) : QJsonValue()},
                                     {QStringLiteral("response_ms"), wholeMs(controller.responseMs)}});
        QJsonArray garbled;
        for (const int station : m_finder->garbledStations())
            garbled.append(station);
        QJsonArray unscanned;
        for (const qint32 rate : m_finder->unscannedRates())
            unscanned.append(rate);
        m_console.write(jsonText(QJsonDocument(QJsonObject{{QStringLiteral("controllers"), array},
                                                  {QStringLiteral("lost_requests"), m_finder->lostRequests()},
                                                  {QStringLiteral("may_be_incomplete"), m_finder->mayBeIncomplete()},
                                                  {QStringLiteral("garbled"), garbled},
                                                  {QStringLiteral("unscanned_bauds"), unscanned}})));
    }
    reportScanDoubts(m_finder->garbledStations(), m_finder->mayBeIncomplete(), m_finder->lostRequests());
    switch (m_finder->stop()) {
    case LineStop::Lost:
        m_console.error(tr("查找时串口 %1 连接中断：%2").arg(m_session.portText(), m_session.error()));
        done(ExitFailed);
        return;
    case LineStop::Cancelled:
        m_console.error(tr("%1 上的查找已取消").arg(m_session.portText()));
        done(ExitFailed);
        return;
    case LineStop::None:
    case LineStop::Silent:
    case LineStop::Doubtful:
        break;
    }
    if (found.isEmpty()) {
        m_console.error(tr("%1 上没有找到控制器：%2").arg(m_session.portText(), m_finder->cause()));
        done(ExitFailed);
        return;
    }
    done(ExitOk);
}
