#include "busdesignpanel.h"

#include "busdesigndialog.h"
#include "formlayout.h"
#include "settingtext.h"
#include "transport.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

// The station table's second column: what the check found.
QString stateText(const StationCheck &check)
{
    switch (check.state) {
    case StationCheck::Same:
        return BusDesignPanel::tr("一致");
    case StationCheck::Differs:
        return BusDesignPanel::tr("%1 项不同").arg(check.differences.size());
    case StationCheck::Silent:
        return BusDesignPanel::tr("无应答");
    case StationCheck::Failed:
        return BusDesignPanel::tr("未能读出");
    }
    return {};
}

} // namespace

BusDesignPanel::BusDesignPanel(QWidget &form, Transaction &transaction, Transport &port,
                               std::function<QList<FoundController>()> found, QObject *parent)
    : QObject(parent), m_form(form), m_transaction(transaction), m_port(port), m_found(std::move(found)),
      m_choose([&form](FileChoice choice, const QString &suggested) { return chooseBackupFile(&form, choice, suggested); }),
      m_ask([&form](const QString &text) { return askQuestion(&form, text); })
{
    m_checkButton = controlOf<QPushButton>(form, "checkDesignButton");
    m_applyButton = controlOf<QPushButton>(form, "applyDesignButton");
    m_checkButton->setToolTip(tr("把“查找控制器”找到的每个控制器与一个设计（参数备份或表格，可只含部分参数）比较"));
    m_applyButton->setToolTip(tr("把一个设计写入“查找控制器”找到的每个控制器，并逐项读回；每站保留自己的通信地址、波特率和 ID 表"));
    connect(m_checkButton, &QPushButton::clicked, this, &BusDesignPanel::check);
    connect(m_applyButton, &QPushButton::clicked, this, &BusDesignPanel::apply);
    enableButtons();
}

BusDesignPanel::~BusDesignPanel() = default;

void BusDesignPanel::setLineTaken(bool taken)
{
    m_lineTaken = taken;
    enableButtons();
}

void BusDesignPanel::abandon()
{
    if (m_check)
        m_check->cancel();
    if (m_apply)
        m_apply->cancel();
}

void BusDesignPanel::enableButtons()
{
    const bool free = !running() && !m_lineTaken;
    m_checkButton->setEnabled(free);
    m_applyButton->setEnabled(free);
    if (m_dialog)
        m_dialog->cancelButton()->setEnabled(running() && !m_cancelled);
}

void BusDesignPanel::check()
{
    begin(Step::Check);
}

void BusDesignPanel::apply()
{
    begin(Step::CheckBeforeApply);
}

bool BusDesignPanel::begin(Step step)
{
    if (running() || m_lineTaken)
        return false;
    const QList<FoundController> found = m_found();
    if (found.isEmpty()) {
        emit message(tr("请先按“查找控制器”找出线路上的控制器"));
        return false;
    }
    const QString path = m_choose(FileChoice::Design, QString());
    if (path.isEmpty())
        return false;
    const DesignRead read = loadDesign(path);
    if (!read.ok()) {
        emit message(tr("%1：%2；未发送任何请求").arg(QFileInfo(path).fileName(), read.problem));
        return false;
    }
    const QMap<quint16, quint16> target = designTarget(read.design);
    if (target.isEmpty()) {
        emit message(tr("%1 只有每站各自的参数（%2）：没有可比较或写入的")
                         .arg(QFileInfo(path).fileName(), setAsideSettings(read.design).join(QStringLiteral(", "))));
        return false;
    }

    // The controllers of one line share its rate: those found at the first
    // rate are the bus.
    const qint32 baud = found.first().baud;
    QList<int> stations;
    for (const FoundController &controller : found)
        if (controller.baud == baud && !stations.contains(controller.station))
            stations.append(controller.station);
    std::sort(stations.begin(), stations.end());
    QString error;
    if (baud != 0 && (!m_port.portOpen() || m_port.baudRate() != baud) && !m_switchBaud(baud, &error)) {
        emit message(tr("无法以 %1 波特打开串口：%2").arg(baud).arg(error));
        return false;
    }
    if (!m_port.portOpen()) {
        emit message(tr("串口没有打开"));
        return false;
    }

    m_design = read.design;
    m_design.name = QFileInfo(path).fileName();
    m_target = target;
    m_stations = stations;
    m_checked.clear();
    m_cancelled = false;
    if (!m_dialog) {
        m_dialog = new BusDesignDialog(&m_form);
        connect(m_dialog->cancelButton(), &QPushButton::clicked, this, &BusDesignPanel::cancel);
        connect(m_dialog->stations(), &QTableWidget::itemSelectionChanged, this, &BusDesignPanel::showDifferences);
    }
    const QStringList columns = step == Step::Check ? QStringList{tr("站"), tr("与设计比较")}
                                                    : QStringList{tr("站"), tr("与设计比较"), tr("已写入"), tr("已校验")};
    m_dialog->reset(tr("设计 %1").arg(m_design.name), columns);
    m_dialog->progress()->setRange(0, int(stations.size()));
    m_dialog->status()->setText(tr("正在读取 %1 个控制器……").arg(stations.size()));
    m_dialog->show();
    m_dialog->raise();

    m_step = step;
    m_check = std::make_unique<BusCheck>(m_transaction, LineTiming::forPort(m_port.baudRate() == 0));
    connect(m_check.get(), &BusCheck::stationChecked, this, &BusDesignPanel::stationChecked);
    connect(m_check.get(), &BusCheck::finished, this, &BusDesignPanel::checkFinished);
    enableButtons();
    emit runningChanged(true);
    m_check->start(stations, m_target);
    return true;
}

void BusDesignPanel::cancel()
{
    if (!running() || m_cancelled)
        return;
    m_cancelled = true;
    if (m_step == Step::Apply) {
        // A station half written is worse than one not begun: the one at
        // work is finished first.
        m_apply->cancelBetweenStations();
        m_dialog->status()->setText(tr("本站写完后停止……"));
    } else {
        m_check->cancel();
    }
    enableButtons();
}

void BusDesignPanel::stationChecked(const StationCheck &result)
{
    const int row = int(m_checked.size());
    m_checked.append(result);
    QStringList cells{QString::number(result.station), stateText(result)};
    if (m_step != Step::Check)
        cells << QString() << QString();
    m_dialog->showStation(row, cells, result.state != StationCheck::Same);
    m_dialog->progress()->setValue(row + 1);
    if (row == 0)
        m_dialog->stations()->selectRow(0);
}

void BusDesignPanel::checkFinished()
{
    const qsizetype same = std::count_if(m_checked.begin(), m_checked.end(),
                                         [](const StationCheck &c) { return c.state == StationCheck::Same; });
    if (m_check->stop() == LineStop::Lost) {
        end(tr("读取时串口连接中断"));
        return;
    }
    if (m_cancelled) {
        end(tr("已取消"));
        return;
    }
    const QString found = tr("%1 个控制器中 %2 个与设计一致").arg(m_checked.size()).arg(same);
    if (m_step == Step::Check) {
        end(found);
        return;
    }
    m_dialog->status()->setText(found);
    m_dialog->cancelButton()->setEnabled(false);
    askAndApply();
}

void BusDesignPanel::askAndApply()
{
    QStringList lines;
    QList<int> toWrite;
    for (const StationCheck &check : std::as_const(m_checked)) {
        switch (check.state) {
        case StationCheck::Differs:
            toWrite.append(check.station);
            lines << tr("站 %1：写入 %2 项参数").arg(check.station).arg(check.differences.size());
            break;
        case StationCheck::Same:
            lines << tr("站 %1：与设计一致，不写入").arg(check.station);
            break;
        case StationCheck::Silent:
        case StationCheck::Failed:
            lines << tr("站 %1：未能读出，不写入").arg(check.station);
            break;
        }
    }
    if (toWrite.isEmpty()) {
        end(tr("没有要写入的控制器"));
        return;
    }
    const QString question = tr("把设计 %1 写入这些控制器？\r\n\r\n%2\r\n\r\n每个控制器保留自己的通信地址、波特率和 ID 表；"
                                "写入的参数逐项读回校验。")
                                 .arg(m_design.name, lines.join(QStringLiteral("\r\n")));
    if (!m_ask(question)) {
        end(tr("未写入"));
        return;
    }
    m_step = Step::Apply;
    m_dialog->progress()->setRange(0, int(toWrite.size()));
    m_dialog->progress()->setValue(0);
    m_dialog->status()->setText(tr("正在写入 %1 个控制器……").arg(toWrite.size()));
    m_apply = std::make_unique<BusApply>(m_transaction, LineTiming::forPort(m_port.baudRate() == 0));
    connect(m_apply.get(), &BusApply::stationApplied, this, &BusDesignPanel::stationApplied);
    connect(m_apply.get(), &BusApply::finished, this, &BusDesignPanel::applyFinished);
    enableButtons();
    m_apply->start(toWrite, m_target, false);
}

void BusDesignPanel::stationApplied(const StationApply &applied)
{
    const qsizetype row = m_stations.indexOf(applied.station);
    QString state;
    if (applied.inStep())
        state = tr("已写入，一致");
    else if (applied.result.stop == LineStop::Silent)
        state = tr("写入时无应答");
    else
        state = tr("%1 项未写好").arg(applied.failed());
    m_dialog->showStation(int(row),
                          {QString::number(applied.station), state,
                           QStringLiteral("%1/%2").arg(applied.written()).arg(applied.writes()),
                           QStringLiteral("%1/%2").arg(applied.verified()).arg(applied.writes())},
                          !applied.inStep());
    m_dialog->progress()->setValue(int(m_apply->results().size()));
}

void BusDesignPanel::applyFinished()
{
    const QList<StationApply> &results = m_apply->results();
    const qsizetype good = std::count_if(results.begin(), results.end(), [](const StationApply &a) { return a.inStep(); });
    QString status = tr("已写入 %1 个控制器，%2 个写好并校验").arg(results.size()).arg(good);
    if (m_apply->stop() == LineStop::Lost)
        status = tr("写入时串口连接中断：%1").arg(status);
    else if (m_cancelled)
        status = tr("已取消：%1").arg(status);
    end(status);
}

void BusDesignPanel::showDifferences()
{
    QTableWidget *view = m_dialog->differences();
    view->setRowCount(0);
    const QList<QTableWidgetItem *> selected = m_dialog->stations()->selectedItems();
    if (selected.isEmpty() || selected.first()->row() >= m_checked.size())
        return;
    const StationCheck &check = m_checked.at(selected.first()->row());
    for (const SettingDifference &difference : check.differences) {
        const int row = view->rowCount();
        view->insertRow(row);
        const QStringList cells{settingPlace(difference.at),
                                settingText(difference.at, m_target, ValueNotation::Operator),
                                settingText(difference.at, check.read.values, ValueNotation::Operator)};
        for (int column = 0; column < cells.size(); ++column)
            view->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void BusDesignPanel::end(const QString &status)
{
    m_dialog->status()->setText(status);
    m_step = Step::Idle;
    enableButtons();
    emit runningChanged(false);
}
