#pragma once

// Our request path against libmodbus on the same simulated controller:
// Command19 (read one register) against modbus_read_registers, and ALL SET
// (Command1, 50 registers) against modbus_write_registers. Prints the rows;
// false when a line could not be set up.
bool benchRoundTrips(int requests);

// Our Command19 round trip through a TCP gateway on loopback against the same
// over a pseudo-terminal, both against the simulator on one thread.
bool benchTcpRoundTrips(int requests);

// Our Command19 round trip with the exchange log kept, as the window keeps
// it, against libmodbus and against ours without the log.
bool benchLoggedRoundTrips(int requests);
