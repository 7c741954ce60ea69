#pragma once

#include "exchange.h"

#include <QList>
#include <QMap>
#include <QtGlobal>

#include <optional>

// What one exchange tells about the registers of the controller it reached:
// a read's reply and a write's echo say what the controller holds now; a
// write left without a reply may or may not have been taken.
struct HeldRegisters
{
    quint8 station = 0;
    bool write = false;
    QMap<quint16, quint16> known;
    QList<quint16> unknown;
};

// Nothing for a request that changed nothing and told nothing: dropped before
// it left, refused with an exception, an unanswered read, another function.
std::optional<HeldRegisters> heldRegisters(const ExchangeResult &result);
