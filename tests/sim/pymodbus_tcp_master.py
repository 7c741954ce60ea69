"""A Modbus RTU master built from pymodbus, talking to a transparent serial
gateway over TCP (RTU frames in the stream, no MBAP header): a master we did
not write, for checking qv27-sim --tcp.

Usage: /usr/bin/python3 pymodbus_tcp_master.py HOST PORT OP...
  OP is r:STATION:REGISTER:COUNT (function 3) or w:STATION:REGISTER:VALUE,...
  (function 16). Prints one line per OP: the registers read, "written",
  "exception N" or "no reply".
"""

import logging
import sys

from pymodbus.client import ModbusTcpClient
from pymodbus.exceptions import ModbusIOException
from pymodbus.pdu import ExceptionResponse
from pymodbus.transaction import ModbusRtuFramer


def run(client, op):
    kind, station, register, rest = op.split(":")
    if kind == "r":
        reply = client.read_holding_registers(int(register), int(rest), slave=int(station))
    else:
        values = [int(v) for v in rest.split(",")]
        reply = client.write_registers(int(register), values, slave=int(station))
    if isinstance(reply, ModbusIOException):
        return "no reply"
    if isinstance(reply, ExceptionResponse):
        return f"exception {reply.exception_code:02d}"
    return " ".join(str(v) for v in reply.registers) if kind == "r" else "written"


def main(host, port, ops):
    client = ModbusTcpClient(host, port=int(port), framer=ModbusRtuFramer, timeout=1, retries=0)
    if not client.connect():
        print("cannot connect", flush=True)
        return 1
    for op in ops:
        print(run(client, op), flush=True)
    client.close()
    return 0


if __name__ == "__main__":
    # pymodbus logs a missing reply as an error of its own.
    logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
