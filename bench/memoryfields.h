#pragma once

#include "fields.h"

#include <QHash>

// The window's fields kept in memory, so that a benchmark times the request
// path and not a widget's repaint.
class MemoryFields : public Fields
{
public:
    QString text(const QString &control) const override { return m_texts.value(control); }
    void setText(const QString &control, const QString &text) override { m_texts[control] = text; }
    int selectedIndex(const QString &list) const override { return m_selections.value(list, -1); }
    void setSelectedIndex(const QString &list, int index) override { m_selections[list] = index; }
    void setFillColour(const QString &, quint32) override {}
    void showMessage(const QString &text) override { m_lastMessage = text; }

    QString lastMessage() const { return m_lastMessage; }

private:
    QHash<QString, QString> m_texts;
    QHash<QString, int> m_selections;
    QString m_lastMessage;
};
