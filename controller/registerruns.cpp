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

QList<RegisterRun> singleRegisters(const RegisterRun &run)
{
    QList<RegisterRun> singles;
    for (quint16 i = 0; i < run.count; ++i)
        singles.append({quint16(run.first + i), 1});
    return singles;
}
