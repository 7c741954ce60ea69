#pragma once

#include "probebinder.h"

#include <QString>

// What the binding says at each step, the same in qv27ctl and the window.

// "请只连接通道 3 的探头"
QString connectAloneSentence(int channel);
// What one read of the bus brought; empty when the bus is empty.
QString readingSentence(const ProbeBinder::Reading &reading);
// "通道 3 ← 28 6D 1D 2D 00 00 00 EA（DS18B20），已校验", or with the old
// probe when it was replaced.
QString bindingSentence(const ProbeBinder::Binding &binding);
// "已绑定 2 个通道（共 3 个）：1,2；未绑定：3"
QString bindingSummary(const ProbeBinder &binder);
