#pragma once

#include "settingtable.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <QUndoStack>

#include <optional>

// The whole controller as the fourth tab holds it, register by register: what
// the controller was last seen to hold (read, or written and read back), and
// what the table shows, which is that plus the operator's edits and a loaded
// file. A setting whose shown registers differ from the controller's, or
// whose controller registers are unknown, is edited. A comparison marks the
// settings that differ from another set of values until the next change.
// A register another tab wrote without an answer is stale: the controller
// may or may not hold what the table shows, until it is read again.
class SettingSheet : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QMap<quint16, quint16> &shown() const { return m_shown; }
    const QMap<quint16, quint16> &controller() const { return m_controller; }

    bool isEdited(const SettingAt &at) const;
    // The registers of every edited setting among these, as the table shows them.
    QMap<quint16, quint16> edits(const QList<SettingAt> &among) const;

    // Forgets everything: a read of another controller starts on an empty
    // table, so that nothing it does not reach passes for that controller's.
    void clear();
    // Values read from the controller: the table shows them, edits of those
    // registers are gone.
    void takeFromController(const QMap<quint16, quint16> &values);
    // Values the controller was seen to hold while the table kept its own
    // (read before a write, read back after it).
    void learnController(const QMap<quint16, quint16> &values);
    // What the controller now holds, seen on another tab: a setting the
    // table shows unedited follows it; an edit stays an edit.
    void followController(const QMap<quint16, quint16> &values);
    // Registers the controller may or may not hold as shown.
    void markStale(const QList<quint16> &regs);
    bool isStale(const SettingAt &at) const;
    // Registers the controller acknowledged writing but that were not read
    // back: written, not verified.
    void markUnverified(const QList<quint16> &regs);
    bool isUnverified(const SettingAt &at) const;
    int staleCount(const QList<SettingAt> &among) const;
    // The operator's values: each a setting and its registers. Undone and
    // redone as one step (a pasted block is one).
    void edit(const QList<QPair<SettingAt, QList<quint16>>> &changes);
    // These settings show what the controller holds again, as one step.
    void discard(const QList<SettingAt> &settings);
    // The operator's steps over the table since it was last read or loaded.
    QUndoStack &undoStack() { return m_undo; }
    // A file's values, in place of the table's: differences from the
    // controller become edits.
    void load(const QMap<quint16, quint16> &values);

    // Marks the settings the other values hold whole that differ from the
    // table; returns them.
    QList<SettingAt> compareWith(const QMap<quint16, quint16> &other, const QString &otherName);
    void clearComparison();
    bool differs(const SettingAt &at) const;
    // "控制器：37.5", for a marked setting.
    QString comparedText(const SettingAt &at) const;

signals:
    void changed();

private:
    using Shown = QMap<quint16, std::optional<quint16>>; // absent: an empty cell
    friend class SheetStep;
    void show(const Shown &values);
    void push(const QString &text, const Shown &after);

    QUndoStack m_undo;
    QMap<quint16, quint16> m_controller;
    QMap<quint16, quint16> m_shown;
    QMap<quint16, quint16> m_compared;
    QString m_comparedName;
    QSet<quint16> m_differing; // the first register of each marked setting
    QSet<quint16> m_stale;
    QSet<quint16> m_unverified;
};
