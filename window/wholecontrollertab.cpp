/*
 * Runs the whole-controller tab: a settings sheet shown in a device grid and a channel grid,
 * filled by reading a controller, loading a backup, or editing. Each run (read all, compare,
 * write) checks the line with lineReady(), brackets itself with begin() and end(), and drives a
 * RegisterReader or a RestoreJob. That worker's finished signal is deferred to readFinished() or
 * jobFinished(), which build the status and problem text. m_tableSource records where the table
 * came from. When no run is active, noteExchange() folds other tabs' exchanges with that
 * controller into the sheet. Save, load and compare-with-file go through backup JSON, CSV sheets
 * and PDF reports.
 */
#include "wholecontrollertab.h"

#include "backupfile.h"
#include "backupsheet.h"
#include "formlayout.h"
#include "heldregisters.h"
#include "numberreading.h"
#include "registerreader.h"
#include "registers.h"
#include "reportpdf.h"
#include "runstation.h"
#include "settinggridmodel.h"
#include "settingtext.h"
#include "settingview.h"
#include "transaction.h"
#include "transport.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int rowHeight = 20;
// Refusals named one by one in a message; the rest are counted.
constexpr int namedRefusals = 3;

// A list for a message box or a tooltip that fits on the screen: its first
// lines, and how many more.
QStringList firstLines(const QStringList &lines)
{
    // Example: 15 lines give the first 11 plus "and 4 more", so the result never exceeds 12 lines.
    constexpr qsizetype shown = 12;
    if (lines.size() <= shown)
        return lines;
    return lines.first(shown - 1) << WholeControllerTab::tr("……另有 %1 项").arg(lines.size() - shown + 1);
}

// What a file that is no backup is, by its first bytes: a report or a
// capture chosen by mistake is named, not parsed as JSON.
QString foreignFileKind(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gets no kind, so the caller shows the loader's own problem
    // instead.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = file.read(4);
    if (head.isEmpty())
        return WholeControllerTab::tr("一个空文件");
    if (head.startsWith("%PDF"))
        return WholeControllerTab::tr("一份 PDF 报告");
    // Either of these two four-byte heads is taken for a capture file.
    if (head == QByteArray::fromHex("d4c3b2a1") || head == QByteArray::fromHex("a1b2c3d4"))
        return WholeControllerTab::tr("监听保存的 pcap 文件");
    return QString();
}

QString placeOf(quint16 reg)
{
    // A register that belongs to no setting is named by its number.
    const SettingAt at = settingAt(reg);
    return at.isValid() ? settingPlace(at) : WholeControllerTab::tr("寄存器 %1").arg(reg);
}

QString exceptionCode(quint8 code)
{
    // The code is padded to two digits: 2 becomes "02", while 123 stays "123".
    return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

QList<quint16> registersOf(const QList<SettingAt> &settings)
{
    QList<quint16> regs;
    for (const SettingAt &at : settings)
        regs += settingRegisters(*at.setting, at.index);
    // The registers of all settings are gathered and handed to the reader in ascending order.
    std::sort(regs.begin(), regs.end());
    return regs;
}

} // namespace

// Each dialog callback captures the form by reference, so the form must outlive this object.
WholeControllerTab::WholeControllerTab(QWidget &form, Transaction &transaction, Transport &port, QObject *parent)
    : QObject(parent),
      m_transaction(transaction),
      m_port(port),
      m_ask([&form](const QString &text) { return askQuestion(&form, text); }),
      m_chooseFile([&form](FileChoice choice, const QString &suggested) {
          // The tests can swap these callbacks for answers of their own, since every question and
          // file choice goes through them.
          return chooseBackupFile(&form, choice, suggested);
      }),
      m_askHeading([&form](const ReportHeading &offered) { return askReportHeading(&form, offered); }),
      m_folder(QDir::homePath())
{
    auto *deviceView = controlOf<SettingView>(form, "deviceView");
    auto *channelView = controlOf<SettingView>(form, "channelView");
    m_deviceModel = SettingGridModel::device(m_sheet, this);
    m_channelModel = SettingGridModel::channels(m_sheet, this);
    deviceView->setModel(m_deviceModel);
    channelView->setModel(m_channelModel);
    for (SettingView *view : {deviceView, channelView}) {
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab goes on to the next control, as everywhere else in the window;
        // the arrow keys move between cells.
        view->setTabKeyNavigation(false);
    }
    // The device grid shows no column header and no vertical scroll bar. The channel grid always
    // has a vertical bar, so its stretched columns keep their width as rows are added.
    deviceView->horizontalHeader()->hide();
    deviceView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    channelView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *readAllButton = controlOf<QPushButton>(form, "readAllButton");
    auto *writeButton = controlOf<QPushButton>(form, "writeChangesButton");
    auto *saveButton = controlOf<QPushButton>(form, "saveButton");
    auto *loadButton = controlOf<QPushButton>(form, "loadButton");
    auto *compareButton = controlOf<QPushButton>(form, "compareButton");
    // begin() disables every run button together and end() enables them again, so only one run can
    // be started at a time.
    m_runButtons = {readAllButton, writeButton, saveButton, loadButton, compareButton};
    m_cancelButton = controlOf<QPushButton>(form, "cancelRunButton");
    m_progress = controlOf<QProgressBar>(form, "runProgress");
    m_status = controlOf<QLabel>(form, "runStatus");
    m_source = controlOf<QLabel>(form, "tableSource");
    m_station = controlOf<QLineEdit>(form, "localAddr");

    // A push button with a menu opens the menu when clicked, so comparing always offers the
    // controller or a file.
    auto *compareMenu = new QMenu(compareButton);
    QAction *withController = compareMenu->addAction(tr("与控制器比较"));
    withController->setObjectName(QStringLiteral("compareControllerAction"));
    QAction *withFile = compareMenu->addAction(tr("与文件比较…"));
    withFile->setObjectName(QStringLiteral("compareFileAction"));
    compareButton->setMenu(compareMenu);

    connect(readAllButton, &QPushButton::clicked, this, &WholeControllerTab::readAll);
    connect(writeButton, &QPushButton::clicked, this, &WholeControllerTab::writeChanges);
    connect(saveButton, &QPushButton::clicked, this, &WholeControllerTab::save);
    connect(loadButton, &QPushButton::clicked, this, &WholeControllerTab::load);
    connect(withController, &QAction::triggered, this, &WholeControllerTab::compareWithController);
    connect(withFile, &QAction::triggered, this, &WholeControllerTab::compareWithFile);
    connect(m_cancelButton, &QPushButton::clicked, this, &WholeControllerTab::cancel);
    // The source label notes when the typed station differs from the table's, so it is refreshed
    // on every edit of the box.
    connect(m_station, &QLineEdit::textChanged, this, &WholeControllerTab::showSource);
    // Other tabs' exchanges, including replies that come late, reach noteExchange(). This lets the
    // table follow writes and reads made outside this tab.
    connect(&m_transaction, &Transaction::finished, this, &WholeControllerTab::noteExchange);
    connect(&m_transaction, &Transaction::lateReply, this, &WholeControllerTab::noteExchange);
    // Told once the editor has closed, not from inside its commit.
    for (SettingGridModel *model : {m_deviceModel, m_channelModel})
        connect(model, &SettingGridModel::refused, this, &WholeControllerTab::message, Qt::QueuedConnection);

    for (QLabel *label : {m_status, m_source}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_cancelButton->setEnabled(false);
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
}

WholeControllerTab::~WholeControllerTab() = default;

void WholeControllerTab::holdPortMessage(const QString &text)
{
    // Port messages collect during a run, separated by a blank line. end() then adds them to that
    // run's problems.
    m_portMessage = m_portMessage.isEmpty() ? text : m_portMessage + QStringLiteral("\r\n\r\n") + text;
}

void WholeControllerTab::abandon()
{
    // The run still ends through its finished signal, but m_quiet keeps end() from showing its
    // problems.
    m_quiet = true;
    cancel();
}

bool WholeControllerTab::finishWriteForClose()
{
    // Returns false when no write is running, so the caller can close at once.
    if (!writing())
        return false;
    // m_closing makes jobFinished() tell the full account itself, and keeps end() from sending a
    // second message.
    m_closing = true;
    cancel();
    return true;
}

bool WholeControllerTab::writeForClose()
{
    writeChanges();
    // writeChanges() may return without starting, for example when there is nothing to write or a
    // question is declined. m_closing is then false and the caller is told no write is pending.
    m_closing = writing();
    return m_closing;
}

QList<SettingAt> WholeControllerTab::tableSettings() const
{
    return m_deviceModel->settings() + m_channelModel->settings();
}

int WholeControllerTab::editedCount() const
{
    const QList<SettingAt> settings = tableSettings();
    return int(std::count_if(settings.begin(), settings.end(), [this](const SettingAt &at) { return m_sheet.isEdited(at); }));
}

bool WholeControllerTab::lineReady()
{
    QString refusal;
    // stationForRun() checks the port and the typed station. On failure it fills the refusal text,
    // which the user sees.
    const std::optional<quint8> station = stationForRun(m_port, m_station->text(), &refusal);
    if (!station) {
        emit message(refusal);
        return false;
    }
    // The station, baud rate and timing are fixed for the whole run, so later edits of the box do
    // not affect it.
    m_runStation = *station;
    m_runBaud = m_port.baudRate();
    // The timing depends on whether the port reports a baud rate of zero.
    m_timing = LineTiming::forPort(m_runBaud == 0);
    return true;
}

void WholeControllerTab::begin(Run run, const QString &progressFormat)
{
    m_run = run;
    m_cancelled = false;
    m_portMessage.clear();
    for (QPushButton *button : std::as_const(m_runButtons))
        button->setEnabled(false);
    m_cancelButton->setEnabled(true);
    m_deviceModel->setReadOnly(true);
    m_channelModel->setReadOnly(true);
    showStatus(QString());
    // Starting at 0 of 1 shows an empty bar until the worker's first progress signal.
    showProgress(progressFormat, 0, 1);
    emit runningChanged(true);
}

void WholeControllerTab::showProgress(const QString &format, int done, int total)
{
    m_progress->setTextVisible(true);
    m_progress->setFormat(format);
    // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 is raised to 1.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(done);
}

void WholeControllerTab::end(const QString &status, QStringList problems)
{
    m_run = Run::None;
    for (QPushButton *button : std::as_const(m_runButtons))
        button->setEnabled(true);
    m_cancelButton->setEnabled(false);
    m_deviceModel->setReadOnly(false);
    m_channelModel->setReadOnly(false);
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    showStatus(status);
    emit runningChanged(false);

    if (!m_portMessage.isEmpty())
        problems.append(QStringLiteral("\r\n") + m_portMessage);
    m_portMessage.clear();
    // Problems are not shown when the run was abandoned, or during a close, where jobFinished()
    // has already sent its account.
    if (!problems.isEmpty() && !m_quiet && !m_closing)
        emit message(problems.join(QStringLiteral("\r\n")));
    // m_closing is cleared only after the message decision above, so one close affects exactly one
    // run.
    m_closing = false;
    // ended comes last, after the buttons, the grids and the status are back to normal.
    emit ended();
}

void WholeControllerTab::showStatus(const QString &text)
{
    m_status->setText(text);
    // The empty text that begin() sets clears the label without sending an outcome.
    if (!text.isEmpty())
        emit outcome(text);
    // A long outcome may wrap past the label's lines.
    m_status->setToolTip(text);
}

void WholeControllerTab::cancel()
{
    // Cancel only flags the run and asks the active worker to stop. The run still ends through the
    // worker's finished signal, so end() runs once.
    if (!running())
        return;
    m_cancelled = true;
    if (m_reader && m_reader->running())
        m_reader->cancel();
    if (m_job && m_job->running())
        m_job->cancel();
}

QString WholeControllerTab::stopSentence(LineStop stop, quint16 reg, const QString &doing, int tries) const
{
    switch (stop) {
    case LineStop::Silent:
        return tr("站 %1 没有应答（%2 %3 时，已试 %4 次）")
            .arg(m_runStation)
            .arg(doing, placeOf(reg))
            .arg(tries > 0 ? tries : m_timing.retries + 1);
    case LineStop::Lost:
        return tr("%1 %2 时串口连接中断").arg(doing, placeOf(reg));
    case LineStop::Doubtful:
        return tr("站 %1 的应答不可信：线路出错，%2 %3 时重读的结果每次都不同")
            .arg(m_runStation)
            .arg(doing, placeOf(reg));
    case LineStop::None:
    case LineStop::Cancelled:
        break;
    }
    // None and Cancelled give no sentence, so callers add no problem for them.
    return QString();
}

bool WholeControllerTab::reachesTable(quint8 station, bool write) const
{
    if (m_tableSource.kind == TableSource::Nothing)
        return false;
    // A read table answers for the station it was asked through, and a loaded file for its own
    // station.
    const int via = m_tableSource.kind == TableSource::Read ? m_tableSource.via : m_tableSource.station;
    // A write to station 0 reaches every controller on the line; a read
    // there answers for the table's only when the table was read there too.
    return station == m_tableSource.station || station == via || (write && station == 0);
}

void WholeControllerTab::noteExchange(const ExchangeResult &result)
{
    if (running())
        return; // the run's own requests: it takes their values itself
    // Exchanges whose registers cannot be extracted, or that went to another controller, leave the
    // table as it is.
    const std::optional<HeldRegisters> held = heldRegisters(result);
    if (!held || !reachesTable(held->station, held->write))
        return;
    // A read table takes the controller's values as its own. A loaded file only learns them, so
    // its values stay as edits against the controller.
    if (m_tableSource.kind == TableSource::Read)
        m_sheet.followController(held->known);
    else
        m_sheet.learnController(held->known); // a file's values stay what the file says
    // Registers sent without an answer are marked stale: the controller may or may not hold them
    // now.
    if (!held->unknown.isEmpty())
        m_sheet.markStale(held->unknown);
    showSource();
}

void WholeControllerTab::readAll()
{
    if (running() || !lineReady())
        return;
    // The user is asked before unwritten edits are overwritten; declining leaves the table
    // untouched.
    if (const int edited = editedCount();
        edited > 0
        && !m_ask(tr("表中有 %1 项更改尚未写入控制器（粗体）。全部读取会以控制器的值替换它们。\r\n\r\n是否读取？")
                      .arg(edited)))
        return;
    // A fresh table: what the read does not reach stays empty, and never
    // passes for this controller's.
    m_sheet.clear();
    // The source starts as incomplete, with station and via both set to the run station.
    // readFinished() corrects both fields once the read is done.
    m_tableSource = {TableSource::Read, m_runStation, m_runStation, QDateTime::currentDateTime(), {}, false};
    // confirmWriteStation() later compares the write's station against this one.
    m_controllerVia = m_runStation;
    showSource();
    begin(Run::ReadAll, tr("读取 %v/%m"));
    m_reader = std::make_unique<RegisterReader>(m_transaction, m_timing);
    // Each block goes into the table as it comes.
    connect(m_reader.get(), &RegisterReader::progress, this, [this](int done, int total) {
        m_sheet.takeFromController(m_reader->result().values);
        showProgress(tr("读取 %v/%m"), done, total);
    });
    // Ended from the event loop: a port that vanishes ends the run before
    // the port connection reports the loss, which belongs to the run's message.
    connect(m_reader.get(), &RegisterReader::finished, this,
            [this] { QTimer::singleShot(0, this, &WholeControllerTab::readFinished); });
    // Read all asks for every register a backup holds, not just the ones the grids show.
    m_reader->start(m_runStation, backupRegisters());
}

void WholeControllerTab::compareWithController()
{
    if (running() || !lineReady())
        return;
    begin(Run::Compare, tr("读取 %v/%m"));
    m_reader = std::make_unique<RegisterReader>(m_transaction, m_timing);
    connect(m_reader.get(), &RegisterReader::progress, this,
            [this](int done, int total) { showProgress(tr("读取 %v/%m"), done, total); });
    connect(m_reader.get(), &RegisterReader::finished, this,
            [this] { QTimer::singleShot(0, this, &WholeControllerTab::readFinished); });
    // Comparing reads only the registers behind the grids' settings, and the sheet is not changed
    // until readFinished().
    m_reader->start(m_runStation, registersOf(tableSettings()));
}

QStringList WholeControllerTab::readProblems() const
{
    const RegisterRead &read = m_reader->result();
    QStringList problems;
    const QString sentence = stopSentence(read.stop, read.stoppedAt, tr("读取"), read.stoppedTries);
    if (!sentence.isEmpty())
        problems << (m_run == Run::ReadAll ? sentence + tr("；表中只有已读到的值，其余单元格空着")
                                           : sentence);
    int named = 0;
    // At most three refusals are named. Example: with five refused registers, three are named and
    // one more line gives the total of five.
    for (auto it = read.refused.begin(); it != read.refused.end() && named < namedRefusals; ++it, ++named)
        problems << tr("站 %1 拒绝读取 %2（异常码 %3）")
                        .arg(m_runStation)
                        .arg(placeOf(it.key()), exceptionCode(it.value()));
    if (read.refused.size() > namedRefusals)
        problems << tr("共有 %1 个寄存器被拒绝读取").arg(read.refused.size());
    return problems;
}

void WholeControllerTab::readFinished()
{
    const RegisterRead &read = m_reader->result();
    // The total is worked out the same way as when the read started, so got equals total only when
    // every requested register was read.
    const int total = int(m_run == Run::ReadAll ? backupRegisters().size() : registersOf(tableSettings()).size());
    const int got = int(read.values.size());
    QString status;
    if (m_run == Run::ReadAll) {
        m_sheet.takeFromController(read.values);
        // A partial read still fills the table, but the source stays marked incomplete. save()
        // then refuses to save it because the backup is incomplete.
        m_tableSource.complete = got == total;
        // Station 0 reaches whichever controller is there: it is known by
        // its own address.
        if (m_runStation == 0 && read.values.contains(Register::address))
            m_tableSource.station = read.values.value(Register::address);
        showSource();
        if (got == total)
            status = m_runStation == 0 ? tr("已经由站 0 读取站 %1 的全部参数").arg(m_tableSource.station)
                                       : tr("已读取站 %1 的全部参数").arg(m_runStation);
        else
            status = tr("%1：读取了 %2/%3 个寄存器，未读到的单元格空着")
                         .arg(m_cancelled ? tr("已取消") : tr("读取未完成"))
                         .arg(got)
                         .arg(total);
    } else {
        // Differing cells are marked against the label "controller". Unread registers take no
        // part, which is why the status then says only part was compared.
        const QList<SettingAt> differing = m_sheet.compareWith(read.values, tr("控制器"));
        status = differing.isEmpty() ? tr("表中的值与站 %1 相同").arg(m_runStation)
                                     : tr("与站 %1 比较：%2 项不同（红字，按 F3 逐一查看）")
                                           .arg(m_runStation)
                                           .arg(differing.size());
        if (got != total)
            status = tr("%1，只比较了读到的 %2/%3 个寄存器：")
                         .arg(m_cancelled ? tr("已取消") : tr("读取未完成"))
                         .arg(got)
                         .arg(total)
                     + status;
    }
    end(status, readProblems());
}

void WholeControllerTab::writeChanges()
{
    if (running() || !lineReady())
        return;
    // Only the registers of edited settings in the grids are written, as a map from register to
    // wanted value.
    const QMap<quint16, quint16> target = m_sheet.edits(tableSettings());
    if (target.isEmpty()) {
        showStatus(tr("没有需要写入的更改"));
        return;
    }
    if (!confirmWriteStation()) {
        showStatus(tr("未写入任何值"));
        return;
    }
    QStringList wayIn;
    // Changes to the station address or the baud rate are listed as "held → new", using the
    // controller's current values.
    for (const quint16 reg : {Register::address, Register::baud}) {
        if (!target.contains(reg))
            continue;
        const SettingAt at = settingAt(reg);
        const QString held = settingText(at, m_sheet.controller(), ValueNotation::Operator);
        wayIn << tr("%1：%2 → %3")
                     .arg(settingPlace(at), held,
                          settingText(at, m_sheet.shown(), ValueNotation::Operator));
    }
    if (!wayIn.isEmpty()
        && !m_ask(tr("以下更改会改变与控制器通信的方式。控制器写入后立即改用新值，"
                     "所以它们在其他更改之后最后写入，再按新值读回校验：\r\n%1\r\n\r\n是否写入？")
                      .arg(wayIn.join(QStringLiteral("\r\n"))))) {
        showStatus(tr("未写入任何值"));
        return;
    }

    // The job reads before it writes, so the bar starts with the read format.
    begin(Run::Write, tr("读取 %v/%m"));
    RestoreOptions options;
    // The address register is allowed in the write, and the baud rate switches only if
    // m_switchBaud says so.
    options.includeAddress = true;
    options.switchBaud = m_switchBaud;
    m_job = std::make_unique<RestoreJob>(m_transaction, m_timing);
    connect(m_job.get(), &RestoreJob::progress, this, [this](RestoreResult::Stage stage, int done, int total) {
        // The label follows the stage the job reports: reading, then writing, then reading back.
        showProgress(stage == RestoreResult::Reading   ? tr("读取 %v/%m")
                     : stage == RestoreResult::Writing ? tr("写入 %v/%m")
                                                       : tr("读回 %v/%m"),
                     done, total);
    });
    connect(m_job.get(), &RestoreJob::finished, this,
            [this] { QTimer::singleShot(0, this, &WholeControllerTab::jobFinished); });
    m_job->start(m_runStation, target, options);
}

QStringList WholeControllerTab::writeProblems() const
{
    const RestoreResult &result = m_job->result();
    const RegisterWrite &write = result.write;
    QStringList problems;
    // A job that stopped while reading wrote nothing. Each refused read is listed with no cap,
    // because none of them was written.
    if (result.stage == RestoreResult::Reading) {
        const QString sentence = stopSentence(result.stop, result.stoppedAt, tr("读取"), result.stoppedTries);
        if (!sentence.isEmpty())
            problems << sentence + tr("；未写入任何值");
        for (auto it = result.before.refused.begin(); it != result.before.refused.end(); ++it)
            problems << tr("站 %1 拒绝读取 %2（异常码 %3）；未写入任何值")
                            .arg(m_runStation)
                            .arg(placeOf(it.key()), exceptionCode(it.value()));
        return problems;
    }
    const QMap<quint16, quint16> seen = result.controllerValues();
    for (const SettingDifference &difference : result.differences) {
        const QList<quint16> &regs = difference.registers;
        const QString place = settingPlace(difference.at);
        const QString wanted = settingText(difference.at, result.target, ValueNotation::Operator);
        // If a setting has any refused register, the whole setting is reported as refused with
        // that register's exception code.
        const auto refused = std::find_if(regs.begin(), regs.end(), [&](quint16 reg) { return write.refused.contains(reg); });
        if (refused != regs.end()) {
            problems << tr("站 %1 拒绝写入 %2 = %3（异常码 %4）")
                            .arg(result.station)
                            .arg(place, wanted, exceptionCode(write.refused.value(*refused)));
            continue;
        }
        // A mismatch is reported only when every register of the setting was read back, and the
        // line shows what was actually read.
        const bool readBack = std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.readBack.contains(reg); });
        if (readBack && !write.verified(regs))
            problems << tr("%1 写入 %2 后读回 %3").arg(place, wanted, settingText(difference.at, seen, ValueNotation::Operator));
    }
    // A silent controller after a baud change gets its own sentence naming both rates, instead of
    // the usual stop sentence.
    if (result.stop == LineStop::Silent && result.baud != 0)
        problems << tr("控制器改用 %1 波特后，站 %2 没有应答：它可能要断电重启后才用新的波特率，"
                       "也可能仍以 %3 波特通信")
                        .arg(result.baud)
                        .arg(result.station)
                        .arg(m_runBaud);
    else if (const QString sentence = stopSentence(
                 result.stop, result.stoppedAt,
                 result.stage == RestoreResult::Verifying ? tr("读回") : tr("写入"), result.stoppedTries);
             !sentence.isEmpty())
        problems << sentence;
    if (!result.baudError.isEmpty())
        problems << tr("控制器已改用 %1 波特，但串口无法以此速率打开：%2")
                        .arg(settingText(settingAt(Register::baud), result.target, ValueNotation::Operator), result.baudError);
    return problems;
}

void WholeControllerTab::jobFinished()
{
    const RestoreResult &result = m_job->result();
    // The sheet learns what the controller now holds, both before the write and what was read
    // back.
    m_sheet.learnController(result.controllerValues());

    // One account of the write, told alike in the status, its tooltip and
    // the cells: verified, acknowledged but not read back, sent without an
    // answer (unknown), not written.
    const RegisterWrite &write = result.write;
    int verified = 0;
    int acknowledged = 0;
    int unknown = 0;
    // Each difference falls into the first class it fits: verified, then all registers
    // acknowledged, then any register unanswered. A setting fitting none of these counts in none
    // of them.
    for (const SettingDifference &difference : result.differences) {
        const QList<quint16> &regs = difference.registers;
        if (write.verified(regs)) {
            ++verified;
        } else if (std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.written.contains(reg); })) {
            ++acknowledged;
            m_sheet.markUnverified(regs);
        } else if (std::any_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.unanswered.contains(reg); })) {
            ++unknown;
            m_sheet.markStale(regs);
        }
    }
    QStringList status;
    if (m_cancelled)
        status << tr("已取消");
    if (result.stage == RestoreResult::Reading)
        status << tr("未写入任何值");
    else if (result.differences.isEmpty())
        status << tr("控制器已是表中的值");
    else
        status << tr("已写入并校验 %1 项").arg(verified);
    if (acknowledged > 0)
        status << tr("%1 项已写入但未校验").arg(acknowledged);
    if (unknown > 0)
        status << tr("%1 项发出后无应答，不知是否写入（蓝色斜体）").arg(unknown);
    // Acknowledged and unanswered settings are subtracted here, so only settings never sent count
    // as still unwritten.
    if (const int left = editedCount() - acknowledged - unknown; left > 0)
        status << tr("仍有 %1 项未写入（粗体）").arg(left);
    // The next write's confirmation compares its station against the one written now.
    m_controllerVia = result.station;
    if (result.station != m_runStation) {
        // The controller answers at its new address from now on.
        m_tableSource.station = result.station;
        m_tableSource.via = result.station;
        // Changing the box's text refreshes the source label through its textChanged connection.
        m_station->setText(QString::number(result.station));
        status << tr("站地址已改为 %1").arg(result.station);
    }
    showSource();
    if (result.baud != 0 && result.baudError.isEmpty())
        status << tr("串口已改用 %1 波特").arg(result.baud);
    const QStringList written = writtenLines();
    // On close, the full account goes out at once: the status, what was written, what was not, and
    // the problems.
    if (m_closing) {
        // Told before the window goes: what the controller now holds, and
        // what it never got.
        QStringList account{status.join(tr("，"))};
        if (!written.isEmpty())
            account << tr("已写入：") << firstLines(written);
        if (const QStringList unwritten = unwrittenLines(); !unwritten.isEmpty())
            account << tr("未写入：") << firstLines(unwritten);
        const QStringList problems = writeProblems();
        if (!problems.isEmpty())
            account << QString() << problems;
        emit message(account.join(QStringLiteral("\r\n")));
    }
    // end() receives the status followed by the written list, and the problems are worked out
    // again for it.
    end(status.join(tr("，")) + (written.isEmpty() ? QString() : tr("：") + written.join(tr("；"))), writeProblems());
    // The list, one setting a line, where the label is too short; a tooltip
    // that fits on the screen.
    if (!written.isEmpty())
        m_status->setToolTip(status.join(tr("，")) + QLatin1Char('\n') + firstLines(written).join(QLatin1Char('\n')));
}

QStringList WholeControllerTab::writtenLines() const
{
    // What was written, as qv27ctl restore lists it: the setting, what the
    // controller held, what it was given, and whether it reads back so.
    const RestoreResult &result = m_job->result();
    const RegisterWrite &write = result.write;
    QStringList lines;
    for (const SettingDifference &difference : result.differences) {
        const QList<quint16> &regs = difference.registers;
        // A setting is listed once all its registers were acknowledged or any of them went
        // unanswered. The label prefers verified, then acknowledged, then unanswered.
        const bool acknowledged = std::all_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.written.contains(reg); });
        const bool unanswered = std::any_of(regs.begin(), regs.end(), [&](quint16 reg) { return write.unanswered.contains(reg); });
        if (!acknowledged && !unanswered)
            continue;
        const QString old = settingText(difference.at, result.before.values, ValueNotation::Operator);
        lines << tr("%1 %2 → %3（%4）")
                     .arg(settingPlace(difference.at), old,
                          settingText(difference.at, result.target, ValueNotation::Operator),
                          write.verified(regs) ? tr("已校验")
                          : acknowledged       ? tr("已写入，未校验")
                                               : tr("无应答，不知是否写入"));
    }
    return lines;
}

QStringList WholeControllerTab::unwrittenLines() const
{
    QStringList lines;
    for (const SettingAt &at : tableSettings())
        if (m_sheet.isEdited(at) && !m_sheet.isUnverified(at) && !m_sheet.isStale(at))
            lines << tr("%1 %2").arg(settingPlace(at), settingText(at, m_sheet.shown(), ValueNotation::Operator));
    return lines;
}

QString WholeControllerTab::backupProblem(const Backup &backup) const
{
    // Every setting is checked, not only those in the grids. The first value the backup cannot
    // hold stops the save and names its allowed range.
    for (const SettingAt &at : allSettings())
        if (!backup.valueOf(at))
            return tr("无法保存：%1 为 %2，不在 %3 之内")
                .arg(settingPlace(at), settingText(at, m_sheet.shown(), ValueNotation::Operator), settingRangeText(*at.setting, ValueNotation::Operator));
    return QString();
}

QString WholeControllerTab::suggestedPath() const
{
    // Several controllers saved on one visit keep apart, and so do visits.
    const QDate day = (m_tableSource.at.isValid() ? m_tableSource.at : QDateTime::currentDateTime()).date();
    return QDir(m_folder).filePath(
        QStringLiteral("station-%1-%2.json").arg(m_tableSource.station).arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
}

void WholeControllerTab::showSource()
{
    const TableSource &source = m_tableSource;
    QString text;
    switch (source.kind) {
    case TableSource::Nothing:
        break;
    case TableSource::Read:
        text = source.complete ? tr("站 %1 的参数，读取于 %2").arg(source.station).arg(source.at.toString(QStringLiteral("HH:mm:ss")))
                               : tr("站 %1 的参数，读取于 %2，未读完：空白单元格未读到")
                                     .arg(source.station)
                                     .arg(source.at.toString(QStringLiteral("HH:mm:ss")));
        break;
    case TableSource::File:
        text = tr("载入自 %1（站 %2）").arg(source.file).arg(source.station);
        break;
    }
    // The box names another station than the one the table came from.
    const std::optional<qint64> typed = readRounded(m_station->text());
    const int from = source.kind == TableSource::Read ? source.via : source.station;
    if (source.kind != TableSource::Nothing && (!typed || *typed != from))
        text += tr("；站地址现为 %1").arg(m_station->text());
    if (const int stale = m_sheet.staleCount(tableSettings()); stale > 0)
        text += tr("；%1 项写入后没有应答，须重新读取（蓝色斜体）").arg(stale);
    m_source->setText(text);
    m_source->setToolTip(text);
}

bool WholeControllerTab::confirmWriteStation()
{
    // The first question is asked only when the last read or write went through another station
    // than this run's.
    if (m_controllerVia && *m_controllerVia != m_runStation
        && !m_ask(tr("表中的参数读自站 %1，而站地址现为 %2。\r\n\r\n是否把更改写入站 %2？")
                      .arg(*m_controllerVia)
                      .arg(m_runStation)))
        return false;
    // Station 0 always asks again, because every controller on the line takes the write.
    return m_runStation != 0
           || m_ask(tr("站地址为 0：线路上的每个控制器都会执行这些写入。\r\n\r\n是否写入？"));
}

void WholeControllerTab::save()
{
    if (running())
        return;
    Backup backup{m_tableSource.station, {}, m_sheet.shown()};
    // A backup must hold every setting of one controller, so a table with blank cells cannot be
    // saved.
    if (!backup.isComplete()) {
        emit message(tr("无法保存：表中有未读到的参数（空白单元格）。备份须是一个控制器的全部参数："
                        "请先“全部读取”或“载入…”，再保存"));
        return;
    }
    if (const QString problem = backupProblem(backup); !problem.isEmpty()) {
        emit message(problem);
        return;
    }
    // The stale question comes before the file choice, so declining it opens no dialog.
    if (const int stale = m_sheet.staleCount(tableSettings());
        stale > 0
        && !m_ask(tr("表中有 %1 项在其他标签页写入后没有应答（蓝色斜体）：控制器可能已不是表中的值。"
                     "请先“全部读取”。\r\n\r\n是否仍保存？")
                      .arg(stale)))
        return;
    const QString path = m_chooseFile(FileChoice::SaveBackup, suggestedPath());
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const int edited = editedCount();
    // A report is what the customer signs as the controller's settings.
    if (suffix == QLatin1String("pdf") && edited > 0
        && !m_ask(tr("表中有 %1 项更改尚未写入控制器（粗体）。报告会把它们当作控制器的值写出。\r\n\r\n是否仍写出报告？")
                      .arg(edited)))
        return;
    // The time the values were read, not the time they were saved: a report
    // is signed as the controller's state at that moment.
    backup.saved = (m_tableSource.at.isValid() ? m_tableSource.at : QDateTime::currentDateTime()).toUTC();
    QString error;
    bool saved = false;
    if (suffix == QLatin1String("pdf")) {
        // Cancelling the heading dialog saves nothing. The entered heading is kept and offered
        // next time.
        const std::optional<ReportHeading> heading = m_askHeading(m_heading);
        if (!heading)
            return;
        m_heading = *heading;
        Report report{heading->title, heading->site, heading->by, QDateTime::currentDateTime(),
                      {{backup, m_source->text(), std::nullopt, {}}}};
        report.customer = heading->customer;
        report.project = heading->project;
        report.number = heading->number;
        saved = writeReportPdf(report, path, &error);
    } else {
        const QByteArray bytes = suffix == QLatin1String("csv") ? backupCsv(backup, &error) : backupJson(backup, &error);
        // An empty byte array counts as a failure, with the error filled in by the encoder.
        saved = !bytes.isEmpty() && saveBackupFile(path, bytes, &error);
    }
    if (!saved) {
        emit message(tr("保存失败：%1").arg(error));
        return;
    }
    // The folder is remembered only after a successful save.
    m_folder = QFileInfo(path).absolutePath();
    showStatus(edited == 0 ? tr("已保存 %1").arg(QFileInfo(path).fileName())
                                  : tr("已保存 %1（含 %2 项未写入控制器的更改）")
                                        .arg(QFileInfo(path).fileName())
                                        .arg(edited));
}

std::optional<Backup> WholeControllerTab::readChosenBackup(FileChoice choice, QString &path)
{
    // path is set even when the choice is cancelled, and the caller uses it only when a backup
    // comes back.
    path = m_chooseFile(choice, m_folder);
    if (path.isEmpty())
        return std::nullopt;
    // The suffix decides the format, in any letter case. Everything that is not CSV goes to the
    // backup loader.
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        const std::optional<Backup> sheet = readChosenSheet(path);
        if (sheet)
            m_folder = QFileInfo(path).absolutePath();
        return sheet;
    }
    const BackupFileRead file = loadBackupFile(path);
    if (!file.ok()) {
        // When loading fails, a file recognised by its first bytes is named instead of the
        // parser's message.
        const QString kind = foreignFileKind(path);
        emit message(kind.isEmpty() ? tr("无法载入 %1：%2").arg(path, file.problem.message)
                                    : tr("无法载入 %1：这是%2，不是参数备份（.json）或参数表格（.csv）").arg(path, kind));
        return std::nullopt;
    }
    m_folder = QFileInfo(path).absolutePath();
    return file.backup;
}

std::optional<Backup> WholeControllerTab::readChosenSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit message(tr("无法载入 %1：%2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // A designer's sheet may hold only some settings (the channel table, say):
    // the rest are the table's, when it holds a whole controller.
    const Backup table{m_tableSource.station, {}, m_sheet.shown()};
    // The table serves as the base for settings the sheet leaves out, but only when it is
    // complete. Otherwise no base is passed.
    const BackupSheetRead sheet = readBackupCsv(file.readAll(), table.isComplete() ? &table : nullptr);
    if (!sheet.ok()) {
        emit message(tr("无法载入 %1：%2").arg(path, sheet.problem));
        return std::nullopt;
    }
    return sheet.backup;
}

void WholeControllerTab::load()
{
    if (running())
        return;
    if (const int edited = editedCount();
        edited > 0
        && !m_ask(tr("表中有 %1 项更改尚未写入控制器（粗体）。载入文件会以文件的值替换它们。\r\n\r\n是否载入？")
                      .arg(edited)))
        return;
    QString path;
    const std::optional<Backup> backup = readChosenBackup(FileChoice::LoadBackup, path);
    if (!backup)
        return;
    // Marks from an earlier comparison are cleared first, so they do not linger over the loaded
    // values.
    m_sheet.clearComparison();
    m_sheet.load(backup->values);
    // A file source has via 0 and is always complete. reachesTable() and showSource() use its
    // station instead.
    m_tableSource = {TableSource::File, backup->station, 0, backup->saved.toLocalTime(), QFileInfo(path).fileName(), true};
    showSource();
    // After loading, the edited count is how many settings differ from what the controller is
    // known to hold.
    const int edited = editedCount();
    showStatus(edited == 0 ? tr("已载入 %1：与控制器的值相同").arg(QFileInfo(path).fileName())
                                  : tr("已载入 %1：%2 项待写入（粗体，按 F3 逐一查看），按“写入更改”写入控制器")
                                        .arg(QFileInfo(path).fileName())
                                        .arg(edited));
}

void WholeControllerTab::compareWithFile()
{
    if (running())
        return;
    QString path;
    const std::optional<Backup> backup = readChosenBackup(FileChoice::CompareBackup, path);
    if (!backup)
        return;
    // The comparison covers the whole backup. Differences in settings the grids do not show are
    // counted apart from those in the table.
    const QList<SettingAt> differing = m_sheet.compareWith(backup->values, tr("文件"));
    const QList<SettingAt> shown = tableSettings();
    const qsizetype inTable =
        std::count_if(differing.begin(), differing.end(), [&](const SettingAt &at) { return shown.contains(at); });
    QString status = inTable == 0 ? tr("表中的值与 %1 相同").arg(QFileInfo(path).fileName())
                                   : tr("与 %1 比较：%2 项不同（红字，按 F3 逐一查看）")
                                         .arg(QFileInfo(path).fileName())
                                         .arg(inTable);
    if (differing.size() > inTable)
        status += tr("；另有 %1 个表内ID号槽位不同（本页不显示）").arg(differing.size() - inTable);
    showStatus(status);
}
