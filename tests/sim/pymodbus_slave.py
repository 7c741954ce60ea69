"""A Modbus RTU slave built from pymodbus, holding the registers of a
factory-fresh QV-27 controller: a slave we did not write, for checking the
tool's link. Answers every station, 0 included, as the controller does.

Usage: /usr/bin/python3 pymodbus_slave.py PORT       a serial port
       /usr/bin/python3 pymodbus_slave.py tcp:PORT   TCP on 127.0.0.1, RTU frames
                                                     in the stream (a gateway)
Prints "ready" once serving.
"""

import asyncio
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusSerialServer, ModbusTcpServer
from pymodbus.transaction import ModbusRtuFramer


def factory_registers():
    registers = [0] * 1408  # up to the last register of ID table slot 50
    registers[1:4] = [1, 10, 5]  # address, update time, baud index
    registers[6:9] = [6, 1, 1]  # channels, relay mode, resolution
    registers[10:13] = [10, 1, 1]  # EEPROM, conversion, display
    registers[30:38] = [0x28, 0xFF, 0x4C, 0x60, 0x91, 0x16, 0x04, 0xB4]
    for channel in range(1, 51):
        registers[100 + channel] = 500
        registers[200 + channel] = -100 & 0xFFFF
        registers[300 + channel] = 10
        registers[400 + channel] = 10
    return registers


async def serve(port):
    store = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, factory_registers()), zero_mode=True)
    context = ModbusServerContext(slaves=store, single=True)
    if port.startswith("tcp:"):
        server = ModbusTcpServer(context, framer=ModbusRtuFramer, address=("127.0.0.1", int(port[4:])),
                                 allow_reuse_address=True)
        task = asyncio.create_task(server.serve_forever())
        await server.serving
        print("ready", flush=True)
        await task
        return
    else:
        server = ModbusSerialServer(context, ModbusRtuFramer, port=port, baudrate=9600)
    await server.start()
    print("ready", flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    # pymodbus logs every exception reply it sends as an error of its own.
    logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
    asyncio.run(serve(sys.argv[1]))
