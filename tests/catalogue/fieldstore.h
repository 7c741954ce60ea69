#pragma once

#include "fields.h"

#include <QMap>
#include <QStringList>

// The window's fields over plain maps. Every write the catalogue makes is
// also logged, so a test sees exactly which fields a reply touched:
// "high=-12.8" for a text, "bt[5]" for a list's item, "LEDOO=0x000000FF"
// for a lamp's colour.
class FieldStore : public Fields
{
public:
    // The fields as the window starts.
    static FieldStore window()
    {
        FieldStore store;
        store.texts = {
            {"localAddr", "0"}, {"addrbok", "1"}, {"TCnx", "6"}, {"XSTIM", "10"}, {"bt", "请选择"},
            {"high", "0"}, {"low", "0"}, {"wucai", "0"}, {"hightiam", "0"}, {"lowtiam", "0"},
            {"T_ch", "请选择通道"}, {"idmun", "1"}, {"blid", "技术支持"}, {"blidn", "1"}, {"EEPROMDATA", "10"},
        };
        for (int k = 1; k <= 8; ++k)
            store.texts.insert(QStringLiteral("ID%1").arg(k), QStringLiteral("0"));
        return store;
    }

    // Picks item `index` of a list, whose box then shows `text`.
    void select(const QString &list, int index, const QString &text)
    {
        selections[list] = index;
        texts[list] = text;
    }

    QString text(const QString &control) const override { return texts.value(control); }
    void setText(const QString &control, const QString &text) override
    {
        texts[control] = text;
        writes << control + QLatin1Char('=') + text;
    }
    int selectedIndex(const QString &list) const override { return selections.value(list, -1); }
    void setSelectedIndex(const QString &list, int index) override
    {
        selections[list] = index;
        writes << QStringLiteral("%1[%2]").arg(list).arg(index);
    }
    void setFillColour(const QString &lamp, quint32 bgr) override
    {
        writes << QStringLiteral("%1=0x%2").arg(lamp, QString::number(bgr, 16).toUpper().rightJustified(8, u'0'));
    }
    void showMessage(const QString &text) override { messages << text; }

    QMap<QString, QString> texts;
    QMap<QString, int> selections;
    QStringList writes;
    QStringList messages;
};
