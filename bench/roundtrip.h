#pragma once

// Our request path against libmodbus on the same simulated controller:
// Command19 (read one register) against modbus_read_registers, and ALL SET
// (Command1, 50 registers) against modbus_write_registers. Prints the rows;
// false when a line could not be set up.
bool benchRoundTrips(int requests);
