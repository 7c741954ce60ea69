#pragma once

// A window on one end of a pseudo-terminal and a scripted controller on the
// other, for the window's serial tests.

#include "crc.h"
#include "frames.h"
#include "mainwindow.h"
#include "pseudoterminal.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>


// The controller's end of the cable: it records what the window sends and
// answers each request with the reply it has been given.
struct Controller
{
    Controller()
    {
        QObject::connect(&line, &PseudoTerminal::received, [this] {
            const QByteArray bytes = line.readAll();
            received += bytes;
            if (!reply.isEmpty())
                line.write(reply);
        });
    }
    void answer(const QByteArray &withoutCrc)
    {
        reply = sealed(withoutCrc.toHex());
    }
    PseudoTerminal line;
    QByteArray reply;
    QByteArray received;
};

struct Window
{
    Window()
    {
        form.setMessageSink([this](const QString &text) { messages << text; });
        form.setReportHeadingSink([this](const ReportHeading &offered) {
            headingsOffered << offered;
            return std::optional(heading);
        });
        form.show();
    }
    template <typename T = QWidget> T *get(const char *name)
    {
        T *widget = form.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    void click(const char *button) { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }
    bool open(const QString &portText)
    {
        form.setPortText(portText);
        click("cmdOpenPort");
        return get("cmdClosePort")->isEnabled();
    }
    // Enabled states of the port list, "打开", "关闭" and the baud list.
    QString portControls()
    {
        QString states;
        for (const char *name : {"ComboPort", "cmdOpenPort", "cmdClosePort", "ComBPS"})
            states += get(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }
    Form1 form;
    QStringList messages;
    ReportHeading heading;                 // what a report's heading is given
    QList<ReportHeading> headingsOffered;  // what the window offered
};

inline const QString closedState = QStringLiteral("1101");
inline const QString openState = QStringLiteral("0011");

