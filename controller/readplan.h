#pragma once

#include "registerruns.h"

#include <QList>
#include <QtGlobal>

#include <functional>

// The order in which a read's blocks go on the line.
//
// A reply to function 3 names no register: two reads of the same length have
// replies of one shape, and a duplicate of one reply, or a reply come late,
// would pass for the other's. So no two neighbours on the line have the same
// length. A run too long for one read is cut into blocks of falling lengths
// where that takes no more reads; blocks of the commonest length are spread
// among the others; where
// that is not enough, a block is widened by a register beside it that the
// controller also holds (read, not kept), or else cut in two of different
// lengths. On a clean line this costs nothing: the same registers go in
// the same number of requests, in another order. A duplicate now fits no
// neighbour, is seen, and the read reads again what it could have touched.
//
// `avoidCount`: the register count of the read just before, whose reply
// the first block must not share the shape of (0 for none).
// `readable`: registers the controller answers for though not asked for;
// by default every register of a setting.
QList<RegisterRun> readPlan(const QList<quint16> &ascending, int longest, int avoidCount = 0,
                            const std::function<bool(quint16)> &readable = {});

// Whether two neighbours of the plan have replies of one shape.
bool sameShapeNeighbours(const QList<RegisterRun> &plan, int avoidCount = 0);
