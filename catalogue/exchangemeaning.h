#pragma once

#include <QByteArray>
#include <QString>

// What one exchange with the controller meant, in words, for the exchange
// log: "通道 7 上限值 = 37.5", "设置通道 1–50 上限值 = -3.5",
// "异常应答 02 非法数据地址". `reply` is empty when none came. Empty when the
// request is not one the controller's register map explains.
QString describeExchange(const QByteArray &request, const QByteArray &reply);
