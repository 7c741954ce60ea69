#pragma once

#include "fields.h"
#include "messagebox.h"

class QWidget;

// The catalogue's view of the window: fields found by their control names
// among the window's widgets.
class WidgetFields : public Fields
{
public:
    WidgetFields(QWidget &window, MessageSink message);

    QString text(const QString &control) const override;
    void setText(const QString &control, const QString &text) override;
    int selectedIndex(const QString &list) const override;
    void setSelectedIndex(const QString &list, int index) override;
    void setFillColour(const QString &lamp, quint32 bgr) override;
    void showMessage(const QString &text) override;

private:
    QWidget *find(const QString &control) const;

    QWidget &m_window;
    MessageSink m_message;
};
