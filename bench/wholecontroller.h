#pragma once

// The whole-controller engine against the simulator pacing its replies at
// 9600 baud, as a real line would: a whole backup in block reads over the
// wire time of its bytes and over libmodbus making the same block reads;
// the same backup one register at a time; a restore of one changed channel
// and the requests it makes. Prints the rows; false when a line could not be
// set up or a backup came back short.
bool benchWholeController(int rounds);
