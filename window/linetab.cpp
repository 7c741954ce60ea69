/*
 * LineTab runs the line tab's search for controllers and keeps its running line statistics. find
 * opens the port if needed and builds a ControllerFinder. The finder's progress, controllerFound
 * and finished signals drive the progress bar, the found table and the status text. findFinished
 * counts the search's requests as probes and puts the transaction's statistics back to the
 * snapshot taken before the search. use switches the port to the chosen row's baud, unless the row
 * is a gateway (baud 0), and fills the station box. Outside a search, every finished or late
 * exchange adds a chart point and refreshes the statistics text.
 */
#include "linetab.h"

#include "exchange.h"
#include "formlayout.h"
#include "linestatistics.h"
#include "replyfit.h"
#include "responsechart.h"
#include "transaction.h"
#include "transport.h"

#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

} // namespace

// The widgets are looked up by object name, so the form must already hold all of them.
// m_switchBaud is not set here: setBaudSwitch must be called before find or use run, since calling
// an empty std::function throws std::bad_function_call.
LineTab::LineTab(QWidget &form, Transaction &transaction, Transport &port, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_port(port)
{
    m_findButton = controlOf<QPushButton>(form, "findButton");
    m_useButton = controlOf<QPushButton>(form, "useButton");
    m_cancelButton = controlOf<QPushButton>(form, "findCancelButton");
    m_resetButton = controlOf<QPushButton>(form, "resetStatsButton");
    m_progress = controlOf<QProgressBar>(form, "findProgress");
    m_list = controlOf<QTableWidget>(form, "foundList");
    m_statistics = controlOf<QLabel>(form, "lineStatistics");
    m_status = controlOf<QLabel>(form, "findStatus");
    m_chart = controlOf<ResponseChart>(form, "responseChart");
    m_portList = controlOf<QComboBox>(form, "ComboPort");
    m_station = controlOf<QLineEdit>(form, "localAddr");

    m_list->setColumnCount(4);
    m_list->setHorizontalHeaderLabels({tr("波特率"), tr("站"), tr("通道数"), tr("应答 (ms)")});
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    // Rows as the listener's: more controllers in view on a bus.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(18);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statistics->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_statistics->setWordWrap(true);
    m_status->setWordWrap(true);
    m_progress->setTextVisible(false);
    m_progress->setValue(0);

    connect(m_findButton, &QPushButton::clicked, this, &LineTab::find);
    connect(m_useButton, &QPushButton::clicked, this, &LineTab::use);
    connect(m_cancelButton, &QPushButton::clicked, this, &LineTab::cancel);
    connect(m_resetButton, &QPushButton::clicked, this, &LineTab::resetStatistics);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &LineTab::enableButtons);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &LineTab::use);
    // Both finished and lateReply go to exchanged, so a reply that arrives after its exchange was
    // given up still reaches the chart and the counts.
    connect(&m_transaction, &Transaction::finished, this, &LineTab::exchanged);
    connect(&m_transaction, &Transaction::lateReply, this, &LineTab::exchanged);
    // At first nothing is selected, no search runs and the line is not taken, so only find and
    // reset start enabled.
    enableButtons();
    showStatistics();
}

LineTab::~LineTab() = default;

void LineTab::setLineTaken(bool taken)
{
    // Another panel's run holds the line: the buttons are recomputed at once so none can start a
    // search or switch the baud meanwhile.
    m_lineTaken = taken;
    enableButtons();
}

void LineTab::abandon()
{
    // Only asks a finder that exists to cancel; before the first search there is nothing to stop.
    if (m_finder)
        m_finder->cancel();
}

void LineTab::enableButtons()
{
    // busy covers both this tab's own search and another run's hold on the line, while cancel
    // depends only on this tab's own search.
    const bool busy = running() || m_lineTaken;
    m_findButton->setEnabled(!busy);
    m_useButton->setEnabled(!busy && !m_list->selectedItems().isEmpty());
    m_resetButton->setEnabled(!busy);
    m_cancelButton->setEnabled(running());
}

void LineTab::find()
{
    // The same test as the button states, so a click or double-click delivered while disabled
    // still starts nothing.
    if (running() || m_lineTaken)
        return;
    // The search starts at the first default baud: a closed port is opened at that rate first, and
    // if that fails the error is shown and no finder is made.
    const QList<qint32> bauds = ControllerFinder::defaultBauds();
    QString error;
    if (!m_port.portOpen() && !m_switchBaud(bauds.first(), &error)) {
        emit message(tr("无法打开串口：%1").arg(error));
        return;
    }
    // The boolean is true when the open port reports baud 0, which this tab treats as a gateway.
    // The callback reopens the port at each rate the finder tries, passing on only success or
    // failure. Replacing m_finder destroys the previous finder and its connections.
    m_finder = std::make_unique<ControllerFinder>(m_transaction, m_port.baudRate() == 0, [this](qint32 baud) {
        QString ignored;
        return m_switchBaud(baud, &ignored);
    });
    connect(m_finder.get(), &ControllerFinder::progress, this, [this](const QString &what, int done, int total) {
        m_progress->setTextVisible(true);
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        m_progress->setFormat(what);
    });
    connect(m_finder.get(), &ControllerFinder::controllerFound, this, &LineTab::found);
    connect(m_finder.get(), &ControllerFinder::finished, this, &LineTab::findFinished);
    // The list and the table are emptied together: row i of the table is m_found[i], and use
    // relies on that.
    m_found.clear();
    m_list->setRowCount(0);
    // Snapshot taken before start, so every request the search sends falls after it.
    m_beforeFind = m_transaction.statistics();
    m_status->setText(tr("查找中……"));
    // Started only after every signal is connected, so no early progress or found controller is
    // lost.
    m_finder->start(bauds, ControllerFinder::defaultStations());
    enableButtons();
    emit runningChanged(true);
}

void LineTab::cancel()
{
    if (running())
        m_finder->cancel();
}

void LineTab::found(const FoundController &controller)
{
    m_found.append(controller);
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    // Cells, for example: baud 9600, station 3, channels -1 gives "9600", "3", "?". A baud of 0
    // shows the gateway label instead of a number, and a negative response time shows "?".
    const QStringList cells{controller.baud == 0 ? tr("网关") : QString::number(controller.baud),
                            QString::number(controller.station),
                            controller.channels >= 0 ? QString::number(controller.channels) : QStringLiteral("?"),
                            controller.responseMs >= 0 ? milliseconds(controller.responseMs) : QStringLiteral("?")};
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(row, column, item);
    }
    // Selecting the first row fires itemSelectionChanged, so use becomes available as soon as one
    // controller is found.
    if (row == 0)
        m_list->selectRow(0);
}

void LineTab::findFinished()
{
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    // Every request sent during the search counts as a probe. For example, sent at 120 before and
    // 480 after adds 360 to m_probes. Restoring the snapshot then removes those probes, and their
    // many no-replies, from the line's counts.
    m_probes += m_transaction.statistics().sent - m_beforeFind.sent;
    m_transaction.setStatistics(m_beforeFind);
    showStatistics();
    // A lost port or a cancel says only that. Every other stop reports either how many controllers
    // were found or the finder's cause for finding none.
    switch (m_finder->stop()) {
    case LineStop::Lost:
        m_status->setText(tr("查找时串口连接中断"));
        break;
    case LineStop::Cancelled:
        m_status->setText(tr("已取消"));
        break;
    case LineStop::None:
    case LineStop::Silent:
    case LineStop::Doubtful:
        m_status->setText(m_found.isEmpty() ? tr("没有找到控制器：%1").arg(m_finder->cause())
                                            : tr("找到 %1 个控制器：选中一个，按“使用”").arg(m_found.size()));
        break;
    }
    enableButtons();
    emit runningChanged(false);
}

void LineTab::use()
{
    const QList<QTableWidgetItem *> selected = m_list->selectedItems();
    if (running() || m_lineTaken || selected.isEmpty())
        return;
    // The selected row number indexes m_found directly, which holds because found appends to both
    // in the same order.
    const FoundController controller = m_found.value(selected.first()->row());
    QString error;
    // A gateway row keeps the connection as it is; a serial row reopens the port at the row's
    // baud, and on failure nothing else changes.
    if (controller.baud != 0 && !m_switchBaud(controller.baud, &error)) {
        emit message(tr("无法以 %1 波特打开串口：%2").arg(controller.baud).arg(error));
        return;
    }
    // Filling the station box makes the request buttons address the chosen controller.
    m_station->setText(QString::number(controller.station));
    m_status->setText(controller.baud == 0
                          ? tr("经网关 %1，站地址为 %2").arg(m_portList->currentText().trimmed()).arg(controller.station)
                          : tr("串口已以 %1 波特打开，站地址为 %2").arg(controller.baud).arg(controller.station));
}

void LineTab::exchanged(const ExchangeResult &result)
{
    // During a search every exchange is a probe: it stays off the chart, and findFinished takes it
    // out of the counts.
    if (running())
        return; // a probe: see m_beforeFind
    switch (result.status) {
    case ExchangeResult::Answered:
    case ExchangeResult::Exception:
        // The reply point is responseAfterRequestMs of the heard time, the request's length and
        // the port's baud, clamped at 0 so a negative result plots as zero.
        m_chart->add({ResponseChart::Point::Reply,
                      std::max(0.0, responseAfterRequestMs(result.heardMs, result.request.size(), m_port.baudRate()))});
        break;
    case ExchangeResult::NoReply:
        // No reply while other traffic was heard is charted as Spoilt rather than NoReply.
        m_chart->add({result.heardOthers() ? ResponseChart::Point::Spoilt : ResponseChart::Point::NoReply, 0});
        break;
    case ExchangeResult::Dropped:
        // A dropped request never reached the line, so neither the chart nor the statistics text
        // changes.
        return;
    }
    showStatistics();
}

void LineTab::showStatistics()
{
    const LineStatistics &s = m_transaction.statistics();
    // The last count shown adds extra and doubtful replies together.
    QString text = tr("请求 %1，有应答 %2，无应答 %3，坏帧 %4\n异常应答 %5，迟到 %6，不符 %7，多余 %8")
                       .arg(s.sent)
                       .arg(s.answered)
                       .arg(s.noReply)
                       .arg(s.spoilt)
                       .arg(s.exceptions)
                       .arg(s.late)
                       .arg(s.misfit)
                       .arg(s.extra + s.doubtful);
    // summary() is empty until a response time has been recorded; the times line is then left out.
    if (const std::optional<ResponseTimes::Summary> t = s.responses.summary())
        text += tr("\n应答时间（ms）：最近 %1，最小 %2，中位 %3，95% %4，最大 %5")
                    .arg(milliseconds(t->last), milliseconds(t->min), milliseconds(t->median), milliseconds(t->p95),
                         milliseconds(t->max));
    // The probe line appears only after a search has sent something, and stays until reset.
    if (m_probes > 0)
        text += tr("\n查找：%1 次探询，另计").arg(m_probes);
    m_statistics->setText(text);
}

void LineTab::resetStatistics()
{
    // A reset during a search would be undone when findFinished restores m_beforeFind, so it is
    // refused, as it is while another run has the line.
    if (running() || m_lineTaken)
        return;
    // Counts, probes and chart are cleared together, so all three start again from the same
    // moment.
    m_transaction.resetStatistics();
    m_probes = 0;
    m_chart->clear();
    showStatistics();
}
