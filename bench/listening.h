#pragma once

// qv27ctl monitor on the simulator's tap while a master keeps a 115200 baud
// line busy without pause for 10 s, against a bare reader of the same tap
// under the same traffic: the CPU per second of traffic, the wake-ups per
// exchange, and that every exchange the master made was heard, paired,
// exactly once.
bool benchListening();
