#include "idleline.h"

#include <QEventLoop>
#include <QTimer>

void waitIdleLine()
{
    QEventLoop loop;
    QTimer::singleShot(5, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
