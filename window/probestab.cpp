#include "probestab.h"

#include "bindingwords.h"
#include "formlayout.h"
#include "idtablecheck.h"
#include "numberreading.h"
#include "registerreader.h"
#include "runstation.h"
#include "settingtable.h"
#include "stationlist.h"
#include "transport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

enum Column { SlotColumn, IdColumn, FamilyColumn, ProblemColumn };

// A slot's row by what is wrong with it: a slip to mend in red, a probe
// that measures no temperature in amber, one bound just now in green.
const QColor slipColour(255, 205, 205);
const QColor familyColour(255, 232, 190);
const QColor boundColour(205, 240, 205);

QColor colourOf(ProbeProblem problem)
{
    switch (problem) {
    case ProbeProblem::None: return {};
    case ProbeProblem::Family: return familyColour;
    case ProbeProblem::Crc:
    case ProbeProblem::Reversed:
    case ProbeProblem::Duplicate: return slipColour;
    }
    return {};
}

} // namespace

ProbesTab::ProbesTab(QWidget &form, Transaction &transaction, Transport &port, QObject *parent)
    : QObject(parent), m_transaction(transaction), m_port(port)
{
    m_tabs = controlOf<QTabWidget>(form, "SSTab1");
    m_page = controlOf<QWidget>(form, "SSTab1Tab5");
    m_table = controlOf<QTableWidget>(form, "probeTable");
    m_onBus = controlOf<QLabel>(form, "onBusId");
    m_prompt = controlOf<QLabel>(form, "bindPrompt");
    m_heard = controlOf<QLabel>(form, "bindHeard");
    m_status = controlOf<QLabel>(form, "bindStatus");
    m_channels = controlOf<QLineEdit>(form, "bindChannels");
    m_station = controlOf<QLineEdit>(form, "localAddr");
    m_readButton = controlOf<QPushButton>(form, "readProbesButton");
    m_bindButton = controlOf<QPushButton>(form, "bindButton");
    m_skipButton = controlOf<QPushButton>(form, "skipButton");
    m_replaceButton = controlOf<QPushButton>(form, "replaceButton");
    m_stopButton = controlOf<QPushButton>(form, "stopBindButton");

    m_table->setColumnCount(4);
    m_table->setRowCount(lastIdSlot - firstIdSlot + 1);
    m_table->setHorizontalHeaderLabels({tr("槽位"), tr("ID"), tr("系列"), tr("问题")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    for (int slot = firstIdSlot; slot <= lastIdSlot; ++slot)
        for (int column = SlotColumn; column <= ProblemColumn; ++column)
            m_table->setItem(slot, column, new QTableWidgetItem(column == SlotColumn ? QString::number(slot) : QString()));
    m_table->setToolTip(tr("ID 按总线顺序；红色：CRC 不符、字节顺序颠倒或与另一槽位重复；"
                           "黄色：不是温度探头；绿色：本次绑定"));

    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = m_prompt->font();
    bold.setBold(true);
    m_prompt->setFont(bold);
    m_heard->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_onBus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_onBus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_channels->setToolTip(tr("要依次绑定的通道，如 1-8 或 3,5,7（1-50）"));

    m_watch.setSingleShot(true);
    m_watch.setInterval(watchMs);
    connect(&m_watch, &QTimer::timeout, this, &ProbesTab::watchBus);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { watchBus(); });
    connect(m_readButton, &QPushButton::clicked, this, &ProbesTab::readTable);
    connect(m_bindButton, &QPushButton::clicked, this, &ProbesTab::bind);
    connect(m_skipButton, &QPushButton::clicked, this, [this] { m_binder->skip(); });
    connect(m_replaceButton, &QPushButton::clicked, this, [this] {
        m_replaceButton->setEnabled(false);
        m_binder->replace();
    });
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        m_stopButton->setEnabled(false);
        m_binder->cancel();
    });
    enableButtons();
}

ProbesTab::~ProbesTab() = default;

bool ProbesTab::running() const
{
    return (m_binder && m_binder->running()) || (m_reader && m_reader->running());
}

void ProbesTab::setLineTaken(bool taken)
{
    m_lineTaken = taken;
    enableButtons();
    watchBus();
}

void ProbesTab::abandon()
{
    m_quiet = true;
    m_watch.stop();
    if (m_binder)
        m_binder->cancel();
    if (m_reader)
        m_reader->cancel();
    if (m_watcher)
        m_watcher->cancel();
}

void ProbesTab::enableButtons()
{
    const bool binding = m_binder && m_binder->running();
    const bool idle = !running() && !m_lineTaken;
    m_readButton->setEnabled(idle);
    m_bindButton->setEnabled(idle);
    m_channels->setEnabled(idle);
    m_skipButton->setEnabled(binding && m_binder->channel() > 0);
    m_stopButton->setEnabled(binding);
    if (!binding)
        m_replaceButton->setEnabled(false);
}

bool ProbesTab::lineReady()
{
    QString refusal;
    const std::optional<quint8> station = stationForRun(m_port, m_station->text(), &refusal);
    if (!station) {
        emit message(refusal);
        return false;
    }
    m_runStation = *station;
    m_timing = LineTiming::forPort(m_port.baudRate() == 0);
    return true;
}

void ProbesTab::setRunning(bool running)
{
    enableButtons();
    emit runningChanged(running);
    watchBus();
}

// The probe on the bus, read while the tab is shown and the line is free,
// one read at a time with a pause between.
void ProbesTab::watchBus()
{
    const QWidget *current = m_tabs->currentWidget();
    const bool shown = current && (current == m_page || current->isAncestorOf(m_page));
    if (!shown || running() || m_lineTaken || !m_port.portOpen() || m_quiet) {
        m_watch.stop();
        if (m_watcher && m_watcher->running())
            m_watcher->cancel();
        return;
    }
    if ((m_watcher && m_watcher->running()) || m_watch.isActive())
        return;
    const std::optional<qint64> station = readRounded(m_station->text());
    if (!station || *station < 0 || *station > 255) {
        m_onBus->setText(tr("（站地址不对）"));
        m_watch.start();
        return;
    }
    m_watcher = std::make_unique<RegisterReader>(m_transaction, LineTiming::forPort(m_port.baudRate() == 0, 0));
    connect(m_watcher.get(), &RegisterReader::finished, this, &ProbesTab::busRead);
    m_watcher->start(quint8(*station), busRegisters());
}

void ProbesTab::busRead()
{
    const RegisterRead &read = m_watcher->result();
    if (read.stop == LineStop::None && read.refused.isEmpty())
        showBusProbe(busProbe(read.values));
    else if (read.stop == LineStop::Silent)
        m_onBus->setText(tr("（无应答）"));
    if (read.stop != LineStop::Cancelled && !m_quiet)
        m_watch.start();
}

void ProbesTab::showBusProbe(const ProbeId &id)
{
    switch (probeIdState(id)) {
    case ProbeIdState::NoProbe:
        m_onBus->setText(tr("无"));
        break;
    case ProbeIdState::Good:
        m_onBus->setText(QStringLiteral("%1\n%2").arg(probeIdText(id), probeFamilyText(id.family())));
        break;
    case ProbeIdState::BadCrc:
    case ProbeIdState::Reversed:
        m_onBus->setText(tr("%1\nCRC 不符：误读").arg(probeIdText(id)));
        break;
    }
}

void ProbesTab::readTable()
{
    if (running() || !lineReady())
        return;
    m_watch.stop();
    if (m_watcher && m_watcher->running())
        m_watcher->cancel();
    m_reader = std::make_unique<RegisterReader>(m_transaction, m_timing);
    connect(m_reader.get(), &RegisterReader::finished, this, &ProbesTab::tableRead);
    m_status->setText(tr("正在读取 ID 表…"));
    m_reader->start(m_runStation, busRegisters() + idTableRegisters());
    setRunning(true);
}

void ProbesTab::tableRead()
{
    const RegisterRead &read = m_reader->result();
    if (m_quiet)
        return;
    if (read.stop != LineStop::None || !read.refused.isEmpty()) {
        m_status->setText(read.stop == LineStop::Cancelled ? tr("已停止") : tr("站 %1 没有应答：ID 表未读取").arg(m_runStation));
    } else {
        m_values = read.values;
        m_boundNow.clear();
        showBusProbe(busProbe(read.values));
        showTable();
        const QList<SlotCheck> checks = checkIdTable(m_values);
        const qsizetype problems
            = std::count_if(checks.begin(), checks.end(), [](const SlotCheck &c) { return c.problem != ProbeProblem::None; });
        m_status->setText(problems ? tr("%1 个已用槽位中有 %2 个有问题（红色、黄色）").arg(checks.size()).arg(problems)
                                   : tr("%1 个已用槽位，没有问题").arg(checks.size()));
    }
    // Ended from the event loop: the reader is still in its own signal.
    QTimer::singleShot(0, this, [this] {
        m_reader.reset();
        setRunning(false);
    });
}

void ProbesTab::showTable()
{
    QMap<int, SlotCheck> checked;
    for (const SlotCheck &check : checkIdTable(m_values))
        checked.insert(check.slot, check);
    const QMap<int, ProbeId> slotIds = idTableSlots(m_values);
    for (int slot = firstIdSlot; slot <= lastIdSlot; ++slot) {
        QString id, family, problem, tip;
        QColor colour;
        if (checked.contains(slot)) {
            const SlotCheck &check = checked[slot];
            id = probeIdText(check.id);
            family = check.family();
            problem = probeProblemShortText(check);
            tip = probeProblemText(check);
            colour = colourOf(check.problem);
        } else if (slotIds.contains(slot)) {
            id = QStringLiteral("—");
        }
        if (m_boundNow.contains(slot) && !colour.isValid()) {
            colour = boundColour;
            problem = tr("本次绑定");
        }
        const QStringList texts{QString::number(slot), id, family, problem};
        for (int column = SlotColumn; column <= ProblemColumn; ++column) {
            QTableWidgetItem *item = m_table->item(slot, column);
            item->setText(texts[column]);
            item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
            item->setToolTip(column == ProblemColumn ? tip : QString());
        }
    }
}

void ProbesTab::bind()
{
    if (running())
        return;
    const std::optional<QList<int>> channels = parseStationList(m_channels->text(), firstChannel, lastChannel);
    if (!channels) {
        emit message(tr("通道：请输入 %1 到 %2 的通道列表，如 1-8 或 3,5,7").arg(firstChannel).arg(lastChannel));
        return;
    }
    if (!lineReady())
        return;
    m_watch.stop();
    if (m_watcher && m_watcher->running())
        m_watcher->cancel();
    m_boundNow.clear();
    m_binder = std::make_unique<ProbeBinder>(m_transaction, m_timing);
    connect(m_binder.get(), &ProbeBinder::tableRead, this, [this] {
        // Every slot, as the binder read it.
        for (auto it = m_binder->table().cbegin(); it != m_binder->table().cend(); ++it) {
            const QList<quint16> bytes = probeIdRegisters(it.value());
            for (int k = 0; k < idByteCount; ++k)
                m_values.insert(quint16(Register::idTable + Register::idSlotRegisters * it.key() + k), bytes[k]);
        }
        showTable();
    });
    connect(m_binder.get(), &ProbeBinder::waiting, this, &ProbesTab::waiting);
    connect(m_binder.get(), &ProbeBinder::occupied, this, &ProbesTab::occupied);
    connect(m_binder.get(), &ProbeBinder::heard, this, &ProbesTab::heard);
    connect(m_binder.get(), &ProbeBinder::bound, this, &ProbesTab::bound);
    connect(m_binder.get(), &ProbeBinder::finished, this, &ProbesTab::bindingFinished);
    m_prompt->clear();
    m_heard->clear();
    m_status->setText(tr("正在读取 ID 表…"));
    m_binder->start(m_runStation, *channels, ProbeBinder::Occupied::Ask);
    setRunning(true);
}

void ProbesTab::waiting(int channel, const std::optional<ProbeId> &old)
{
    m_prompt->setText(connectAloneSentence(channel));
    m_heard->clear();
    m_status->setText(old ? tr("换下 %1").arg(probeIdText(*old)) : QString());
    m_replaceButton->setEnabled(false);
    m_table->scrollToItem(m_table->item(channel, SlotColumn));
    enableButtons();
}

void ProbesTab::occupied(int channel, const ProbeId &old)
{
    m_prompt->setText(tr("通道 %1 已绑定 %2").arg(channel).arg(probeIdText(old)));
    m_heard->clear();
    m_status->setText(tr("按“替换”为它换上新探头，或按“跳过”"));
    m_replaceButton->setEnabled(true);
    m_table->scrollToItem(m_table->item(channel, SlotColumn));
    enableButtons();
}

void ProbesTab::heard(const ProbeBinder::Reading &reading)
{
    showBusProbe(reading.id);
    if (reading.heard == ProbeBinder::Heard::Nothing) {
        m_heard->setText(tr("总线上没有探头"));
        return;
    }
    const QString id = probeIdText(reading.id);
    m_heard->setText(reading.heard == ProbeBinder::Heard::Candidate
                         ? QStringLiteral("%1  %2/%3").arg(id).arg(reading.streak).arg(ProbeBinder::readsToBind)
                         : id);
    QPalette palette = m_heard->palette();
    palette.setColor(QPalette::WindowText, reading.heard == ProbeBinder::Heard::Candidate ? QColor(0, 110, 0) : QColor(180, 0, 0));
    m_heard->setPalette(palette);
    m_status->setText(readingSentence(reading));
}

void ProbesTab::bound(const ProbeBinder::Binding &binding)
{
    const QList<quint16> bytes = probeIdRegisters(binding.id);
    for (int k = 0; k < idByteCount; ++k)
        m_values.insert(quint16(Register::idTable + Register::idSlotRegisters * binding.channel + k), bytes[k]);
    m_boundNow.append(binding.channel);
    showTable();
    m_status->setText(bindingSentence(binding));
}

void ProbesTab::bindingFinished()
{
    if (m_quiet)
        return;
    m_prompt->clear();
    const ProbeBinder &binder = *m_binder;
    QString status;
    switch (binder.end()) {
    case ProbeBinder::End::Done:
        status = tr("完成；%1").arg(bindingSummary(binder));
        break;
    case ProbeBinder::End::Cancelled:
        status = tr("已停止；%1").arg(bindingSummary(binder));
        break;
    case ProbeBinder::End::Occupied: // the window asks instead
        break;
    case ProbeBinder::End::Failed:
        status = binder.failedRead() ? tr("站 %1 没有应答或拒绝读取；%2").arg(m_runStation).arg(bindingSummary(binder))
                                     : tr("通道 %1 的槽位未能写入并读回；%2")
                                           .arg(binder.unverifiedChannel())
                                           .arg(bindingSummary(binder));
        break;
    }
    m_status->setText(status);
    // Ended from the event loop: the binder is still in its own signal.
    QTimer::singleShot(0, this, [this] { setRunning(false); });
}
