/*
 * Turns a section's backup, and its design when there is one, into the header facts and table
 * texts that reportpdf.cpp lays out and paints. differingSettings compares backup and design once
 * per section, and the resulting positions mark cells in each table. Without a design nothing is
 * marked and the difference table is left out. The summary functions build a first page over all
 * sections from the same comparison, and the small text functions keep every label under one
 * translation context.
 */
#include "reporttables.h"

#include "settingdifference.h"
#include "settingtext.h"
#include "version.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Same translation context as reportpdf.cpp.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Report)
};

// Dates as the report writes them, the same in every language.
QString dateTimeText(const QDateTime &when)
{
    // Converted to the machine's local time before formatting.
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString toolText()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    // Falls back to the built-in name and version when the application has not set them.
    return QStringLiteral("%1 %2").arg(name.isEmpty() ? QStringLiteral("qv27ctl") : name,
                                       version.isEmpty() ? QStringLiteral(QV27_VERSION) : version);
}

QString withUnit(const QString &caption, const Setting &setting)
{
    const QString unit = settingUnit(setting);
    // The unit is added in full-width parentheses only when the setting has one.
    return unit.isEmpty() ? caption : Text::tr("%1（%2）").arg(caption, unit);
}

// The settings found different from the design; none without a design.
QList<SettingAt> differingSettings(const ReportSection &section)
{
    QList<SettingAt> found;
    // Only a present design is compared, and each difference contributes its setting and index.
    if (section.design)
        for (const SettingDifference &difference : settingDifferences(section.backup.values, section.design->values))
            found.append(difference.at);
    return found;
}

// Called only when the section has a design, since it reads section.design directly. No cell is
// marked, because every row is itself a difference, with the design value before the controller's.
ReportTable differenceTable(const ReportSection &section, const QList<SettingAt> &differing)
{
    ReportTable table;
    table.heading = Text::tr("与设计不同的参数：%1 项（设计 %2）").arg(differing.size()).arg(section.designName);
    table.head = {Text::tr("参数"), Text::tr("设计值"), Text::tr("控制器的值"), Text::tr("单位")};
    table.weights = {34, 24, 24, 18};
    table.empty = Text::tr("无：控制器的参数与设计一致");
    for (const SettingAt &at : differing)
        table.rows.append({{settingPlace(at), settingText(at, section.design->values, ValueNotation::Operator),
                            settingText(at, section.backup.values, ValueNotation::Operator), settingUnit(*at.setting)},
                           {false, false, false, false}});
    return table;
}

ReportTable deviceTable(const ReportSection &section, const QList<SettingAt> &differing)
{
    ReportTable table;
    table.heading = Text::tr("控制器参数");
    table.head = {Text::tr("参数"), Text::tr("值"), Text::tr("单位")};
    table.weights = {40, 35, 25};
    for (const Setting *setting : settingsOf(SettingScope::Device)) {
        const SettingAt at{setting, 0};
        // Only the value cell, the second, can be marked.
        table.rows.append({{settingName(*setting), settingText(at, section.backup.values, ValueNotation::Operator),
                            settingUnit(*setting)},
                           {false, differing.contains(at), false}});
    }
    return table;
}

ReportTable channelTable(const ReportSection &section, const QList<SettingAt> &differing)
{
    const QList<const Setting *> settings = settingsOf(SettingScope::Channel);
    // When the channel count cannot be read from the values, every channel up to lastChannel
    // counts as in use and none is greyed.
    const int inUse = channelsInUse(section.backup.values).value_or(lastChannel);
    ReportTable table;
    table.heading = Text::tr("通道参数（控制器用 %1 个通道，其余以灰色显示）").arg(inUse);
    table.head = {Text::tr("通道")};
    table.weights = {10};
    table.centred = true;
    for (const Setting *setting : settings) {
        table.head.append(withUnit(settingCaption(*setting), *setting));
        table.weights.append(18);
    }
    // Every channel is listed and those beyond inUse are greyed; the channel number cell is never
    // marked.
    for (int channel = firstChannel; channel <= lastChannel; ++channel) {
        ReportRow row{{QString::number(channel)}, {false}, channel > inUse};
        for (const Setting *setting : settings) {
            const SettingAt at{setting, channel};
            row.cells.append(settingText(at, section.backup.values, ValueNotation::Operator));
            row.marked.append(differing.contains(at));
        }
        table.rows.append(row);
    }
    return table;
}

ReportTable idTable(const ReportSection &section, const QList<SettingAt> &differing)
{
    const Setting *setting = findSetting(QStringLiteral("id_table"));
    ReportTable table;
    table.heading = Text::tr("%1（只列出使用中的槽位）").arg(settingName(*setting));
    table.head = {Text::tr("槽位"), Text::tr("ID 号（十六进制）")};
    table.weights = {20, 80};
    table.centred = true;
    table.empty = Text::tr("没有使用中的槽位");
    // Slots not in use are left out altogether, so a table with no rows shows its `empty` line.
    for (int slot = firstIdSlot; slot <= lastIdSlot; ++slot) {
        if (!idSlotInUse(section.backup, slot))
            continue;
        const SettingAt at{setting, slot};
        table.rows.append({{QString::number(slot), settingText(at, section.backup.values, ValueNotation::Operator)},
                           {false, differing.contains(at)}});
    }
    return table;
}

} // namespace

ReportHeader reportHeader(const Report &report, const ReportSection &section)
{
    ReportHeader header;
    // Facts appear in this order, two to a row in the PDF header; the site and design lines appear
    // only when given.
    header.title = report.title.isEmpty() ? defaultReportTitle() : report.title;
    if (!report.site.isEmpty())
        header.lines.append(Text::tr("现场：%1").arg(report.site));
    header.lines.append(Text::tr("报告日期：%1").arg(dateTimeText(report.made)));
    header.lines.append(Text::tr("来源：%1").arg(section.source));
    header.lines.append(Text::tr("站地址：%1").arg(section.backup.station));
    header.lines.append(Text::tr("读取时间：%1").arg(dateTimeText(section.backup.saved)));
    header.lines.append(Text::tr("工具：%1").arg(toolText()));
    if (section.design)
        header.lines.append(Text::tr("设计：%1").arg(section.designName));
    // The legend appears exactly when cells can be marked.
    header.legend = section.design.has_value();
    return header;
}

QList<ReportTable> reportTables(const ReportSection &section)
{
    // Computed once and shared by every table of the section.
    const QList<SettingAt> differing = differingSettings(section);
    QList<ReportTable> tables;
    if (section.design)
        tables.append(differenceTable(section, differing));
    tables << deviceTable(section, differing) << channelTable(section, differing) << idTable(section, differing);
    return tables;
}

int differenceCount(const ReportSection &section)
{
    // Runs the full comparison on each call, and the summary calls it once per section in its
    // header and again in its table.
    return int(differingSettings(section).size());
}

ReportHeader summaryHeader(const Report &report)
{
    ReportHeader header;
    header.title = report.title.isEmpty() ? defaultReportTitle() : report.title;
    if (!report.site.isEmpty())
        header.lines.append(Text::tr("现场：%1").arg(report.site));
    header.lines.append(Text::tr("报告日期：%1").arg(dateTimeText(report.made)));
    // Only the first section's design is named.
    if (!report.sections.isEmpty() && report.sections.first().design)
        header.lines.append(Text::tr("设计：%1").arg(report.sections.first().designName));
    // A section without a design has no differences and so counts as in step.
    const qsizetype inStep = std::count_if(report.sections.begin(), report.sections.end(),
                                           [](const ReportSection &section) { return differenceCount(section) == 0; });
    header.lines.append(Text::tr("控制器：%1 台，与设计一致 %2 台").arg(report.sections.size()).arg(inStep));
    header.lines.append(Text::tr("工具：%1").arg(toolText()));
    return header;
}

ReportTable summaryTable(const Report &report)
{
    ReportTable table;
    table.heading = Text::tr("总览：各控制器与设计比较（通信地址、波特率和 ID 表为各站自己的，不比较）");
    table.head = {Text::tr("站地址"), Text::tr("来源"), Text::tr("与设计比较")};
    table.weights = {14, 56, 30};
    for (const ReportSection &section : report.sections) {
        const int differing = differenceCount(section);
        // Only the comparison cell is marked, and only when something differs.
        table.rows.append({{QString::number(section.backup.station), section.source,
                            differing == 0 ? Text::tr("一致") : Text::tr("%1 项不同").arg(differing)},
                           {false, false, differing != 0}});
    }
    return table;
}

QString summaryFooterText()
{
    return Text::tr("总览");
}

QString defaultReportTitle()
{
    return Text::tr("QV-27 温度报警控制器调试报告");
}

bool idSlotInUse(const Backup &backup, int slot)
{
    // Only the low 8 bits of each value are compared. {0x28, 0x00, …} is in use, all 0x00 or all
    // 0xFF is not, and an empty list means the slot is not in use.
    const QList<quint16> bytes = backup.registersOf({findSetting(QStringLiteral("id_table")), slot});
    if (bytes.isEmpty())
        return false;
    const auto all = [&bytes](quint16 value) {
        return std::all_of(bytes.begin(), bytes.end(), [value](quint16 b) { return (b & 0xFF) == value; });
    };
    return !all(0x00) && !all(0xFF);
}

QString legendText()
{
    return Text::tr("底色加粗的值与设计不同");
}

QString technicianLabel()
{
    return Text::tr("调试人：");
}

QString dateLabel()
{
    return Text::tr("日期：");
}

QString customerLabel()
{
    return Text::tr("客户签字：");
}

QString pageNumberText(int page, int pages)
{
    return Text::tr("第 %1 页，共 %2 页").arg(page).arg(pages);
}
