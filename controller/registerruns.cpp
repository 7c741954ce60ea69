#include "registerruns.h"

QList<RegisterRun> registerRuns(const QList<quint16> &ascending, int longest)
{
    QList<RegisterRun> runs;
    for (quint16 reg : ascending) {
        if (!runs.isEmpty()) {
            RegisterRun &last = runs.last();
            if (quint32(last.first) + last.count == reg && last.count < longest) {
                ++last.count;
                continue;
            }
        }
        runs.append({reg, 1});
    }
    return runs;
}
