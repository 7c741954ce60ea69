#pragma once

// qv27ctl monitor on the simulator's tap while a master keeps a 115200 baud
// line busy without pause for 10 s: the monitor's CPU per second of traffic,
// and that every exchange the master made was heard, paired, exactly once.
bool benchListening();
