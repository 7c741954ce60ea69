/*
 * Runs the apply command, which writes a bus design's settings to the named stations and reports
 * on each one. start loads the design, opens the line and drives a BusApply. stationStarted
 * records the current station for the progress lines, progress shows each stage, and
 * stationApplied prints a station's table as soon as it is done. finished leads to applied, which
 * prints the summary or the JSON and sets the exit code. A dry run only shows the differences, and
 * JSON output replaces every table.
 */
#include "applycommand.h"

#include "designoutput.h"
#include "restorerow.h"
#include "settingtext.h"
#include "texttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void ApplyCommand::start()
{
    // The design is read whole before the port is opened.
    const std::optional<BusDesign> bus =
        loadBusDesign(m_options.design, DesignScope{m_options.includeProbes}, m_console,
                      tr("%1 只有每站各自的参数（%2），没有可写入的；未发送任何请求"));
    // When the design cannot be loaded, the command ends before any port is opened.
    if (!bus) {
        done(ExitFailed);
        return;
    }
    m_design = bus->design;
    m_target = bus->target;
    if (!openLine()) {
        done(ExitFailed);
        return;
    }
    m_askStationZero = m_options.stations.size() == 1;
    // The signals are connected before start(), so that a signal emitted inside start() still
    // reaches its handler.
    m_apply = std::make_unique<BusApply>(m_session.transaction(), timing());
    connect(m_apply.get(), &BusApply::stationStarted, this, [this](int station) { m_station = station; });
    connect(m_apply.get(), &BusApply::progress, this, &ApplyCommand::showProgress);
    connect(m_apply.get(), &BusApply::stationApplied, this, &ApplyCommand::stationApplied);
    connect(m_apply.get(), &BusApply::finished, this, &ApplyCommand::applied);
    m_apply->start(m_options.stations, m_target, m_options.dryRun);
}

void ApplyCommand::cancel()
{
    // Before start() has created the BusApply, cancel does nothing.
    if (m_apply)
        m_apply->cancel();
}

void ApplyCommand::showProgress(RestoreResult::Stage stage, int done, int total)
{
    switch (stage) {
    case RestoreResult::Reading:
        // m_station is the one stationStarted last reported.
        m_console.progress(tr("站 %1：正在读取寄存器 %2/%3").arg(m_station).arg(done).arg(total));
        break;
    case RestoreResult::Writing:
        m_console.progress(tr("站 %1：正在写入并读回 %2/%3").arg(m_station).arg(done).arg(total));
        break;
    case RestoreResult::Verifying:
    case RestoreResult::Done:
        m_console.progress(tr("站 %1：正在读回 %2/%3").arg(m_station).arg(done).arg(total));
        break;
    }
}

QString ApplyCommand::stationProblem(const StationApply &applied)
{
    const RestoreResult &result = applied.result;
    // A stop on the line takes precedence. If it came while reading, the station had nothing
    // written, and the sentence says so.
    if (result.stop != LineStop::None) {
        const QString sentence = stopSentence(applied.station, result.stop, result.stoppedAt, result.stoppedTries);
        return result.stage == RestoreResult::Reading ? tr("%1；未写入任何值").arg(sentence) : sentence;
    }
    // A refused register read before writing also means nothing was written; only the first
    // refusal by register is named. An empty string means the station had no problem.
    if (!result.before.refused.isEmpty())
        return tr("%1；未写入任何值")
            .arg(refusalSentence(applied.station, result.before.refused.firstKey(), result.before.refused.first()));
    return {};
}

// Each station's own table as it is done: the run may be long, and a
// station's result should not wait for the last one.
void ApplyCommand::stationApplied(const StationApply &applied)
{
    // The progress line is closed first, so the problem and the table do not run into it.
    m_console.endProgress();
    const RestoreResult &result = applied.result;
    if (const QString problem = stationProblem(applied); !problem.isEmpty())
        m_console.error(problem);
    // A station stopped while reading has no differences to show, and JSON output is printed only
    // once every station is done.
    if (m_options.json || result.stage == RestoreResult::Reading)
        return;
    if (result.differences.isEmpty()) {
        m_console.print(tr("站 %1：与设计一致，无需写入").arg(applied.station));
        return;
    }
    QList<QStringList> rows;
    // A dry run compares the controller with the design. A real run adds the verification column
    // that restoreRow gives.
    if (m_options.dryRun)
        rows << QStringList{tr("参数"), tr("控制器"), tr("设计")};
    else
        rows << QStringList{tr("参数"), tr("原值"), tr("新值"), tr("已校验")};
    for (const SettingDifference &difference : result.differences) {
        // Values are in file notation, as qv27ctl's get and set take them.
        QStringList row{settingLabel(difference.at), settingText(difference.at, result.before.values, ValueNotation::File),
                        settingText(difference.at, result.target, ValueNotation::File)};
        if (!m_options.dryRun)
            row << restoreRow(result, difference).text;
        rows << row;
    }
    m_console.print(tr("站 %1：").arg(applied.station));
    m_console.write(textTable(rows).toUtf8());
}

void ApplyCommand::applied()
{
    m_console.endProgress();
    // The run must not have stopped, and it must have a result for every station named.
    bool ok = m_apply->stop() == LineStop::None && m_apply->results().size() == m_options.stations.size();
    for (const StationApply &applied : m_apply->results()) {
        const RestoreResult &result = applied.result;
        const bool read = result.stage != RestoreResult::Reading;
        // In a dry run a station counts only when it was read without a stop. In a real run it
        // counts when inStep() holds.
        ok = ok && (m_options.dryRun ? read && result.stop == LineStop::None : applied.inStep());
    }
    if (m_options.json)
        printJson();
    else if (!m_options.dryRun)
        printSummary();
    done(ok ? ExitOk : ExitFailed);
}

void ApplyCommand::printSummary()
{
    QList<QStringList> rows{{tr("站"), tr("已写入"), tr("已校验"), tr("失败")}};
    for (const StationApply &applied : m_apply->results()) {
        const QString station = QString::number(applied.station);
        // A station stopped while reading shows 0 written and 0 verified, together with why it
        // could not be read.
        if (applied.result.stage == RestoreResult::Reading) {
            rows << QStringList{station, QStringLiteral("0"), QStringLiteral("0"),
                                applied.result.stop == LineStop::Silent ? tr("无应答") : tr("未能读出")};
            continue;
        }
        rows << QStringList{station, QString::number(applied.written()), QString::number(applied.verified()),
                            QString::number(applied.failed())};
    }
    // Stations after the last result were never asked. With stations {1, 2, 3} and one result, 2
    // and 3 show "未询问".
    for (int station : m_options.stations.mid(m_apply->results().size()))
        rows << QStringList{QString::number(station), QStringLiteral("0"), QStringLiteral("0"), tr("未询问")};
    m_console.print(QString());
    m_console.write(textTable(rows).toUtf8());
}

void ApplyCommand::printJson()
{
    QJsonArray stations;
    for (const StationApply &applied : m_apply->results()) {
        const RestoreResult &result = applied.result;
        QString state;
        // The order matters: a stop while reading comes first, then "same" for a station read with
        // no differences and no stop, then dry-run or applied states.
        if (result.stage == RestoreResult::Reading)
            state = result.stop == LineStop::Silent ? QStringLiteral("silent") : QStringLiteral("failed");
        else if (result.differences.isEmpty() && result.stop == LineStop::None)
            state = QStringLiteral("same");
        else if (m_options.dryRun)
            state = result.stop == LineStop::None ? QStringLiteral("differs") : QStringLiteral("failed");
        else
            state = applied.inStep() ? QStringLiteral("applied") : QStringLiteral("failed");
        QJsonArray differences;
        for (const SettingDifference &difference : result.differences) {
            QJsonObject entry = differenceJson(difference, result.target, result.before.values);
            if (!m_options.dryRun)
                entry.insert(QStringLiteral("verified"), result.write.verified(difference.registers));
            differences.append(entry);
        }
        QJsonObject station{{QStringLiteral("station"), applied.station},
                            {QStringLiteral("state"), state},
                            {QStringLiteral("differences"), differences}};
        if (!m_options.dryRun) {
            station.insert(QStringLiteral("written"), applied.written());
            station.insert(QStringLiteral("verified"), applied.verified());
            station.insert(QStringLiteral("failed"), applied.failed());
        }
        stations.append(station);
    }
    m_console.write(QJsonDocument(stations).toJson());
}
