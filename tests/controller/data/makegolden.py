#!/usr/bin/python3
"""Writes station-5.json, the backup file the tests expect for the register
values of tests/support/controllervalues.h, from the file format alone: an
independent check of the tool's writer. Qt writes JSON objects with their
keys sorted and four spaces of indentation, as json.dumps does here.
"""

import json
import os

BAUDS = [300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 43000, 57600, 115200]


def signed(word):
    return word - 0x10000 if word >= 0x8000 else word


def tenths(word):
    value = signed(word) / 10
    return int(value) if value == int(value) else value


def backup():
    channels = []
    for c in range(1, 51):
        channels.append({
            "channel": c,
            "upper_limit": tenths(300 + c),
            "lower_limit": tenths(-3 * c & 0xFFFF),
            "upper_delay": c,
            "lower_delay": 255 - c,
            "correction": tenths((-c if c % 2 else c) & 0xFFFF),
        })
    slots = [{"slot": n, "id": "28 FF 4C 60 91 16 %02X 9A" % n} for n in range(51)]
    return {
        "format": "qv27-backup",
        "version": 1,
        "saved": "2026-12-13T10:46:00Z",
        "station": 5,
        "device": {
            "address": 5, "update_time": 25, "baud": BAUDS[7], "channels": 12,
            "relay_mode": "manual", "resolution": 0.1, "conversion": "time-shared", "display": "off",
        },
        "channels": channels,
        "id_table": slots,
    }


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "station-5.json"), "w") as f:
        f.write(json.dumps(backup(), indent=4, sort_keys=True) + "\n")
