#pragma once

#include "exchangepairer.h"

#include <QJsonObject>
#include <QString>

// What a listener heard, in the exchange log's fields: the time, the
// station, the request's bytes, the reply's (or "无应答"), the response time
// in ms, and what it meant: "2026-12-13T15:40:08.031	5	05 06 00 6B 01 77 B8 24
// 05 06 00 6B 01 77 B8 24	12	设置通道 7 上限值 = 37.5".
// `time` is the request's, as WallClock::isoText() writes it.
QString heardLine(const QString &time, const HeardExchange &exchange);
// The same as one JSON object: time, station, function, start, count,
// values (the registers written, or read back; null where there are none
// or the reply is in doubt), exception (the code of a refusal, or null),
// request, request_crc_ok, reply (its bytes, or null when none came),
// reply_crc_ok, response_ms, doubt (the reply may be an earlier request's)
// and meaning; "lone" marks a frame on its own.
QJsonObject heardJson(const QString &time, const HeardExchange &exchange);
// What it meant; a frame with a bad CRC is marked and not decoded, a reply
// in doubt is marked and only the request said, a frame of another function
// is named by its function code.
QString heardMeaning(const HeardExchange &exchange);

// A frame's bytes as the monitor writes them: "01 03 00 6B".
QString heardBytes(const QByteArray &bytes);
// The reply column: its bytes, "无应答", or empty for a frame on its own.
QString heardReply(const HeardExchange &exchange);
