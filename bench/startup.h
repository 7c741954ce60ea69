#pragma once

#include <QString>

// Wall time from spawning the window program until it exits after its first
// paint, and its peak resident memory, over `starts` starts on the offscreen
// platform. The reference is an empty Qt Widgets window started the same
// way, taking turns with ours.
bool benchStartUp(const QString &windowProgram, int starts);
