#include "readplan.h"

#include "settingtable.h"

#include <QHash>

namespace {

bool settingRegister(quint16 reg)
{
    return settingAt(reg).isValid();
}

// One more register, after the block or before it, of those the controller
// answers for.
bool widen(RegisterRun &run, int longest, const std::function<bool(quint16)> &readable)
{
    if (run.count >= longest)
        return false;
    if (run.first + run.count <= 0xFFFF && readable(quint16(run.first + run.count))) {
        ++run.count;
        return true;
    }
    if (run.first > 0 && readable(quint16(run.first - 1))) {
        --run.first;
        ++run.count;
        return true;
    }
    return false;
}

// Cuts a run longer than a read can take into blocks of falling lengths
// (125, 124, 123, ...), when that takes no more reads than blocks of the
// longest: the ID table's 408 registers go as 125, 124, 123 and 36, each of
// its own shape.
QList<RegisterRun> cut(const RegisterRun &run, int longest)
{
    const int pieces = (run.count + longest - 1) / longest;
    const bool falling = pieces > 1 && pieces <= longest && pieces * longest - pieces * (pieces - 1) / 2 >= run.count;
    QList<RegisterRun> blocks;
    quint32 first = run.first;
    int left = run.count;
    for (int size = longest; left > 0; size -= falling ? 1 : 0) {
        const int count = qMin(left, size);
        blocks.append({quint16(first), quint16(count)});
        first += quint32(count);
        left -= count;
    }
    return blocks;
}

} // namespace

QList<RegisterRun> readPlan(const QList<quint16> &ascending, int longest, int avoidCount,
                            const std::function<bool(quint16)> &readable)
{
    const std::function<bool(quint16)> answers = readable ? readable : settingRegister;
    QList<RegisterRun> pool;
    for (const RegisterRun &run : registerRuns(ascending, 0xFFFF))
        pool += cut(run, longest);
    QList<RegisterRun> plan;
    int previous = avoidCount;
    while (!pool.isEmpty()) {
        QHash<int, int> ofCount;
        for (const RegisterRun &run : std::as_const(pool))
            ++ofCount[run.count];
        // The commonest length other than the last one's, the lowest
        // registers first among equals.
        qsizetype pick = -1;
        for (qsizetype i = 0; i < pool.size(); ++i)
            if (pool[i].count != previous && (pick < 0 || ofCount[pool[i].count] > ofCount[pool[pick].count]))
                pick = i;
        if (pick >= 0) {
            previous = pool[pick].count;
            plan.append(pool.takeAt(pick));
            continue;
        }
        // Every block left has the last one's length.
        RegisterRun run = pool.takeFirst();
        if (!widen(run, longest, answers) && run.count >= 3) {
            // Two pieces of different lengths, both shorter than the last.
            const quint16 head = quint16(run.count / 2 + 1);
            pool.prepend({quint16(run.first + head), quint16(run.count - head)});
            run.count = head;
        }
        previous = run.count;
        plan.append(run);
    }
    return plan;
}

bool sameShapeNeighbours(const QList<RegisterRun> &plan, int avoidCount)
{
    int previous = avoidCount;
    for (const RegisterRun &run : plan) {
        if (run.count == previous)
            return true;
        previous = run.count;
    }
    return false;
}
