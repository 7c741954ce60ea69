#include "settingsheet.h"

#include "settingdifference.h"
#include "settingtext.h"

#include <algorithm>

bool SettingSheet::isEdited(const SettingAt &at) const
{
    for (quint16 reg : settingRegisters(*at.setting, at.index))
        if (m_shown.contains(reg) && (!m_controller.contains(reg) || m_controller.value(reg) != m_shown.value(reg)))
            return true;
    return false;
}

QMap<quint16, quint16> SettingSheet::edits(const QList<SettingAt> &among) const
{
    QMap<quint16, quint16> values;
    for (const SettingAt &at : among) {
        if (!isEdited(at))
            continue;
        for (quint16 reg : settingRegisters(*at.setting, at.index))
            if (m_shown.contains(reg))
                values.insert(reg, m_shown.value(reg));
    }
    return values;
}

void SettingSheet::clear()
{
    m_controller.clear();
    m_shown.clear();
    m_compared.clear();
    m_differing.clear();
    m_stale.clear();
    m_unverified.clear();
    m_undo.clear();
    emit changed();
}

void SettingSheet::takeFromController(const QMap<quint16, quint16> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        m_controller.insert(it.key(), it.value());
        m_shown.insert(it.key(), it.value());
        m_stale.remove(it.key());
        m_unverified.remove(it.key());
    }
    emit changed();
}

void SettingSheet::learnController(const QMap<quint16, quint16> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        m_controller.insert(it.key(), it.value());
        m_stale.remove(it.key());
        m_unverified.remove(it.key());
    }
    emit changed();
}

void SettingSheet::followController(const QMap<quint16, quint16> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const quint16 reg = it.key();
        const bool unedited = m_shown.contains(reg) && m_controller.value(reg) == m_shown.value(reg)
                              && m_controller.contains(reg);
        if (unedited || m_stale.contains(reg))
            m_shown.insert(reg, it.value());
        m_controller.insert(reg, it.value());
        m_stale.remove(reg);
        m_unverified.remove(reg);
    }
    emit changed();
}

void SettingSheet::markStale(const QList<quint16> &regs)
{
    for (quint16 reg : regs)
        if (m_shown.contains(reg))
            m_stale.insert(reg);
    emit changed();
}

bool SettingSheet::isStale(const SettingAt &at) const
{
    const QList<quint16> regs = settingRegisters(*at.setting, at.index);
    return std::any_of(regs.begin(), regs.end(), [this](quint16 reg) { return m_stale.contains(reg); });
}

void SettingSheet::markUnverified(const QList<quint16> &regs)
{
    for (quint16 reg : regs)
        m_unverified.insert(reg);
    emit changed();
}

bool SettingSheet::isUnverified(const SettingAt &at) const
{
    const QList<quint16> regs = settingRegisters(*at.setting, at.index);
    return std::any_of(regs.begin(), regs.end(), [this](quint16 reg) { return m_unverified.contains(reg); });
}

int SettingSheet::staleCount(const QList<SettingAt> &among) const
{
    return int(std::count_if(among.begin(), among.end(), [this](const SettingAt &at) { return isStale(at); }));
}

// One step of the operator's: the registers it changed, before and after.
class SheetStep : public QUndoCommand
{
public:
    SheetStep(SettingSheet &sheet, const QString &text, SettingSheet::Shown before, SettingSheet::Shown after)
        : QUndoCommand(text), m_sheet(sheet), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_sheet.show(m_before); }
    void redo() override { m_sheet.show(m_after); }

private:
    SettingSheet &m_sheet;
    SettingSheet::Shown m_before;
    SettingSheet::Shown m_after;
};

void SettingSheet::show(const Shown &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value())
            m_shown.insert(it.key(), *it.value());
        else
            m_shown.remove(it.key());
        m_unverified.remove(it.key());
        m_stale.remove(it.key());
        m_differing.remove(it.key());
    }
    emit changed();
}

void SettingSheet::push(const QString &text, const Shown &after)
{
    Shown before;
    for (auto it = after.begin(); it != after.end(); ++it)
        before.insert(it.key(), m_shown.contains(it.key()) ? std::optional(m_shown.value(it.key())) : std::nullopt);
    m_undo.push(new SheetStep(*this, text, before, after));
}

void SettingSheet::edit(const QList<QPair<SettingAt, QList<quint16>>> &changes)
{
    Shown after;
    for (const auto &[at, values] : changes) {
        const QList<quint16> regs = settingRegisters(*at.setting, at.index);
        for (qsizetype i = 0; i < regs.size() && i < values.size(); ++i)
            after.insert(regs[i], values[i]);
    }
    push(changes.size() == 1 ? tr("更改 %1").arg(settingPlace(changes.first().first)) : tr("更改 %1 项").arg(changes.size()),
         after);
}

void SettingSheet::discard(const QList<SettingAt> &settings)
{
    Shown after;
    for (const SettingAt &at : settings) {
        if (!isEdited(at))
            continue;
        for (quint16 reg : settingRegisters(*at.setting, at.index))
            after.insert(reg, m_controller.contains(reg) ? std::optional(m_controller.value(reg)) : std::nullopt);
    }
    if (!after.isEmpty())
        push(tr("放弃 %1 项更改").arg(settings.size()), after);
}

void SettingSheet::load(const QMap<quint16, quint16> &values)
{
    m_undo.clear();
    for (auto it = values.begin(); it != values.end(); ++it)
        m_shown.insert(it.key(), it.value());
    emit changed();
}

QList<SettingAt> SettingSheet::compareWith(const QMap<quint16, quint16> &other, const QString &otherName)
{
    m_compared = other;
    m_comparedName = otherName;
    m_differing.clear();
    // Only what the other side holds is compared: a read cut short leaves
    // the rest unmarked.
    QList<SettingAt> differing;
    for (const SettingDifference &difference : settingDifferences(m_shown, other)) {
        differing.append(difference.at);
        m_differing.insert(settingRegisters(*difference.at.setting, difference.at.index).first());
    }
    emit changed();
    return differing;
}

void SettingSheet::clearComparison()
{
    if (m_differing.isEmpty())
        return;
    m_differing.clear();
    emit changed();
}

bool SettingSheet::differs(const SettingAt &at) const
{
    return m_differing.contains(settingRegisters(*at.setting, at.index).first());
}

QString SettingSheet::comparedText(const SettingAt &at) const
{
    return tr("%1：%2").arg(m_comparedName, settingText(at, m_compared, ValueNotation::Operator));
}
