#include "profile.h"

#include "idleline.h"
#include "report.h"
#include "simprocess.h"
#include "toolline.h"

bool runProfileLoad(const QStringList &buttons, int requests)
{
    SimProcess simulator({});
    if (!simulator.isValid()) {
        printNote(QStringLiteral("profile load skipped: no simulator (%1)").arg(simulator.errorString()));
        return false;
    }
    ToolLine tool(simulator.slavePath());
    if (!tool.open()) {
        printNote(QStringLiteral("profile load skipped: our port does not open (%1)").arg(tool.errorString()));
        return false;
    }
    int answered = 0;
    for (int i = 0; i < requests; ++i) {
        for (const QString &button : buttons) {
            // What the operator typed, whatever the last read put there.
            tool.fields().setText(QStringLiteral("high"), QStringLiteral("-3.5"));
            waitIdleLine();
            answered += tool.press(button) ? 1 : 0;
        }
    }
    printNote(QStringLiteral("profile load: %1 of %2 requests answered").arg(answered).arg(buttons.size() * requests));
    return true;
}
