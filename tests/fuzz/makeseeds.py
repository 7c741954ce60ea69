#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

Seeds are real frames and real field texts in the input formats described at
the top of fuzz_receive.cpp and fuzz_fields.cpp. Inputs that found a defect
stay here as regression cases, marked as such; any that are not seeds are kept
beside them as regression-* files.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def crc16(data):
    value = 0xFFFF
    for byte in data:
        value ^= byte
        for _ in range(8):
            value = (value >> 1) ^ 0xA001 if value & 1 else value >> 1
    return value


def sealed(hex_text):
    body = bytes.fromhex(hex_text)
    crc = crc16(body)
    return body + bytes([crc & 0xFF, crc >> 8])


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# fuzz_receive: kind, flags, then records.
LOG = 1
LOCALE = {"C": 0, "en_US": 1, "de_DE": 2, "fr_FR": 3, "ar_EG": 4, "zh_CN": 5, "he_IL": 6, "fa_IR": 7}
WAIT_ENDS = bytes([0x98])


def piece(data):
    out = b""
    while data:
        chunk, data = data[:0x7F], data[0x7F:]
        out += bytes([len(chunk)]) + chunk
    return out


def request(k, hex_text):
    """A request of kind k goes out: six bytes, its CRC added by the harness."""
    return bytes([0x80 | k]) + bytes.fromhex(hex_text)


def flood(byte, blocks):
    return bytes([0xC7, byte, blocks - 1])


def receive(name, k, *records, flags=LOG):
    write("fuzz_receive", name, bytes([k, flags]) + b"".join(records))


def answered(name, k, asked, reply_hex, flags=LOG):
    receive(name, k, request(k, asked), piece(sealed(reply_hex)), flags=flags)


READ1 = "000300020001"
READ8 = "0003001E0008"
EIGHT_IDS = "000310" "0028" "00FF" "0000" "0001" "0002" "0003" "0004" "0005"

answered("update-time", 1, READ1, "000302000A")
answered("device-address", 2, "070300010001", "07030212FF")
answered("channel-count-0", 3, READ1, "0003020000")
answered("probe-id", 4, READ8, EIGHT_IDS)
answered("probe-id-odd-count", 4, READ8, "000307" "0028" "00FF" "00")
answered("table-id", 5, "000303F80008", EIGHT_IDS)
answered("eeprom-ffff", 6, READ1, "000302FFFF")
answered("upper-limit-minus-12.8", 7, READ1, "000302FF80")
answered("upper-limit-de", 7, READ1, "000302007D", flags=LOG | LOCALE["de_DE"] << 1)
# Regression: the limit shown in Arabic could not be read back (its minus
# sign is two characters, which QLocale cannot read).
answered("upper-limit-ar", 7, READ1, "0003028000", flags=LOG | LOCALE["ar_EG"] << 1)
answered("lower-limit-he", 8, READ1, "000302FFC9", flags=LOG | LOCALE["he_IL"] << 1)
answered("correction-fa", 11, READ1, "000302FF80", flags=LOG | LOCALE["fa_IR"] << 1)
answered("lower-limit", 8, READ1, "000302FFC9")
answered("upper-delay-60", 9, READ1, "000302003C")
answered("lower-delay", 10, READ1, "000302FFFF")
answered("correction-12.7", 11, READ1, "000302007F")
answered("relay-mode-red", 12, READ1, "0003020001")
answered("device-baud-9600", 13, "070300030001", "0703020005")
answered("device-baud-past-list", 13, "070300030001", "070302000B")
answered("display-switch", 14, READ1, "0003020001")
answered("write-echo", 0, "0006000C0001", "0006000C0001")
answered("write16-echo", 0, "001000650032", "001000650032")
answered("no-such-kind", 15, READ1, "000302FF80")
answered("exception-illegal-address", 11, READ1, "008302")
answered("exception-under-probe-id", 4, "0703001E0008", "078304")
receive("no-request", 7, piece(sealed("000302FF80")))
receive("request-01-03-00-01-00-01", 7, request(7, READ1), piece(bytes.fromhex("010300010001D5CA")))
receive("request-station-0-write", 0, request(0, READ1), piece(bytes.fromhex("0006000C000189D8")))
reply = sealed("000302FF80")
receive("split-3-then-rest", 7, request(7, READ1), piece(reply[:3]), piece(reply[3:]))
receive("split-every-byte", 7, request(7, READ1), *[piece(reply[i:i + 1]) for i in range(len(reply))])
receive("trailing-zeros", 7, request(7, READ1), piece(reply), piece(b"\0"), piece(b"\0\0"))
receive("stray-byte-before", 7, request(7, READ1), piece(b"\x55" + reply))
receive("second-frame-after", 7, request(7, READ1), piece(reply), piece(reply))
receive("late-reply", 7, request(7, READ1), WAIT_ENDS, piece(reply))
receive("late-reply-then-the-next", 7, request(7, READ1), WAIT_ENDS, request(8, READ1), piece(reply),
        WAIT_ENDS, piece(sealed("000302FFC9")))
receive("late-window-another-station", 7, request(7, "010300020001"), WAIT_ENDS, request(8, "020300020001"),
        piece(sealed("020302FFC9")), piece(sealed("010302FF80")))
receive("log-switched-off", 7, request(7, READ1), bytes([0x90]), piece(reply), flags=LOG)
receive("flood-then-reply", 7, request(7, READ1), flood(0x5A, 256), piece(reply))
receive("reply-then-flood-of-zeros", 9, request(9, READ1), piece(sealed("000302003C")), flood(0, 8), piece(b"\0"))

# fuzz_fields: locale, flags, T_ch pick, bt pick, then texts.
FIELDS = ["localAddr", "addrbok", "TCnx", "XSTIM", "T_ch", "high", "low", "wucai", "hightiam", "lowtiam",
          "idmun", "blidn", "EEPROMDATA", "ID1", "ID2", "ID3", "ID4", "ID5", "ID6", "ID7", "ID8", "bt"]
FIELD_LOCALES = {"C": 0, "en_US": 1, "de_DE": 2, "fr_FR": 3, "ar_EG": 4, "zh_CN": 5, "hi_IN": 6, "fa_IR": 7,
                 "de_CH": 8, "he_IL": 9}
WINDOW = {"localAddr": "0", "addrbok": "1", "TCnx": "6", "XSTIM": "10", "T_ch": "请选择通道", "high": "0",
          "low": "0", "wucai": "0", "hightiam": "0", "lowtiam": "0", "idmun": "1", "blidn": "1",
          "EEPROMDATA": "10", "ID1": "0", "ID2": "0", "ID3": "0", "ID4": "0", "ID5": "0", "ID6": "0", "ID7": "0",
          "ID8": "0", "bt": "请选择"}


def text_bytes(text, utf16):
    raw = text.encode("utf-16-le") if utf16 else text.encode("utf-8")
    return raw.replace(b"\\", b"\\\\") + b"\\|"


def fields(name, texts, locale="C", channel=6, baud=5, utf16=False):
    values = dict(WINDOW)
    values.update(texts)
    head = bytes([FIELD_LOCALES[locale], 1 if utf16 else 0]) + struct.pack("<ii", channel, baud)
    write("fuzz_fields", name, head + b"".join(text_bytes(values[f], utf16) for f in FIELDS))


fields("window-start", {}, channel=-1, baud=-1)
fields("typical", {"localAddr": "7", "addrbok": "255", "XSTIM": "12.5", "T_ch": "7", "high": "12.5",
                   "low": "-5.5", "wucai": "-12.8", "hightiam": "300", "lowtiam": "65535", "idmun": "2",
                   "blidn": "-125", "EEPROMDATA": "40000", "ID1": "28", "ID2": "FF", "ID3": "0", "ID4": "1",
                   "ID5": "2", "ID6": "3", "ID7": "4", "ID8": "5", "bt": "9600"})
fields("all-set-halves", {"high": "-3.5", "low": "0.05", "wucai": "12.7", "hightiam": "-1", "lowtiam": "3.5"})
fields("edges", {"localAddr": "255", "T_ch": "50", "high": "-3276.85", "low": "3276.75", "idmun": "8066",
                 "blidn": "8067", "ID1": "1a", "ID8": "100", "EEPROMDATA": "-0.6"})
fields("hostile", {"localAddr": "", "addrbok": " ", "TCnx": "abc", "XSTIM": "1e400", "T_ch": "nan", "high": "inf",
                   "low": "-0", "wucai": "9" * 400, "hightiam": "1,234", "lowtiam": "１２", "idmun": "x" * 10000,
                   "blidn": "-inf", "EEPROMDATA": "0x10", "ID1": "G1", "ID2": "", "ID3": " FF ", "bt": "COM3"})
fields("en-grouping", {"high": "1,234.5", "low": "1,2,3", "EEPROMDATA": "65,535", "T_ch": "1,0"}, locale="en_US")
fields("de-decimal-comma", {"high": "12,5", "low": "-3,5", "wucai": "1.234,5", "hightiam": "12.5"}, locale="de_DE")
fields("fr-spaces", {"high": "1\u202f234,5", "low": "1 234,5", "EEPROMDATA": "65\u00a0535"}, locale="fr_FR")
fields("ch-apostrophe", {"high": "1\u2019234.5", "EEPROMDATA": "12'345"}, locale="de_CH")
fields("arabic-digits", {"localAddr": "\u0667", "high": "\u0661\u0662\u066b\u0665", "T_ch": "\u0667"},
       locale="ar_EG")
fields("persian-digits", {"high": "\u06f1\u06f2\u066b\u06f5", "low": "\u200e\u2212\u06f1\u06f2\u066b\u06f5"},
       locale="fa_IR")
fields("hebrew-minus", {"high": "\u200e-12.5", "wucai": "\u200e+1.5", "low": "-3.5"}, locale="he_IL")
fields("full-width-utf16", {"localAddr": "\uff17", "high": "\uff11\uff12.\uff15", "T_ch": "\uff17"}, utf16=True)
fields("exponents", {"localAddr": "2.55e2", "high": "1e3", "low": "-1E-400", "EEPROMDATA": "6.5535e4",
                     "hightiam": "1e", "lowtiam": "e5"})
fields("picks-out-of-range", {"T_ch": "51", "bt": "115200"}, channel=2**31 - 1, baud=70000)
fields("picks-negative", {}, channel=-(2**31), baud=-2)
fields("port-texts", {"localAddr": "COM3", "addrbok": "/dev/ttyUSB0", "TCnx": "COM12", "XSTIM": "9600,n,8,1",
                      "T_ch": "19200,e,7,2", "high": "115200,x,9,3", "low": "-1,n,8,1", "wucai": "99999999999,n,8,1",
                      "hightiam": "COM-1", "lowtiam": "COM1e9", "idmun": "ttyS0", "blidn": ",,,"})

# fuzz_backupfile: whole backup files, as the tool writes them and as a
# person might edit them, and some it must refuse.
import copy
import json

BAUDS = [300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 43000, 57600, 115200]


def backup(station=1, saved="2026-12-13T10:46:00Z", upper=50, lower=-10, delay=10, correction=0,
           id_bytes="00 00 00 00 00 00 00 00"):
    return {
        "format": "qv27-backup", "version": 1, "saved": saved, "station": station,
        "device": {"address": station, "update_time": 10, "baud": 9600, "channels": 6, "relay_mode": "auto",
                   "resolution": 0.0625, "conversion": "simultaneous", "display": "on"},
        "channels": [{"channel": c, "upper_limit": upper, "lower_limit": lower, "upper_delay": delay,
                      "lower_delay": delay, "correction": correction} for c in range(1, 51)],
        "id_table": [{"slot": n, "id": id_bytes} for n in range(51)],
    }


def backup_file(name, document, indent=None):
    text = document if isinstance(document, str) else json.dumps(document, indent=indent, sort_keys=True)
    write("fuzz_backupfile", name, text.encode("utf-8"))


with open(os.path.join(HERE, "..", "controller", "data", "station-5.json"), "rb") as golden:
    write("fuzz_backupfile", "station-5-as-written", golden.read())
factory = backup()
backup_file("factory-compact", factory)
edges = backup(station=0, saved="2026-06-30T23:59:59.999+08:00", upper=3276.7, lower=-3276.8, delay=255,
               correction=-12.8, id_bytes="ff 00 a5 5a 01 10 7f 80")
edges["device"].update(baud=115200, channels=50, relay_mode="manual", resolution=0.1, conversion="time-shared",
                       display="off", update_time=255)
backup_file("edges", edges, indent=2)
shuffled = copy.deepcopy(factory)
shuffled["channels"].reverse()
backup_file("channels-in-reverse", shuffled)
for name, edit in [
    ("missing-baud", lambda d: d["device"].pop("baud")),
    ("baud-as-text", lambda d: d["device"].update(baud="9600")),
    ("baud-not-listed", lambda d: d["device"].update(baud=14400)),
    ("upper-limit-hundredths", lambda d: d["channels"][2].update(upper_limit=30.35)),
    ("correction-past-range", lambda d: d["channels"][49].update(correction=12.8)),
    ("channel-twice", lambda d: d["channels"][7].update(channel=7)),
    ("49-channels", lambda d: d["channels"].pop()),
    ("slot-51", lambda d: d["id_table"][50].update(slot=51)),
    ("id-seven-bytes", lambda d: d["id_table"][3].update(id="28 FF 4C 60 91 16 03")),
    ("eeprom-is-no-setting", lambda d: d["device"].update(eeprom=10)),
    ("version-2", lambda d: d.update(version=2)),
    ("another-format", lambda d: d.update(format="qv28-backup")),
]:
    document = copy.deepcopy(factory)
    edit(document)
    backup_file(name, document)
text = json.dumps(factory, sort_keys=True)
backup_file("cut-short", text[:len(text) // 2])
backup_file("a-list", "[1, 2, 3]")

# fuzz_backupsheet: the backup as a spreadsheet, as the tool writes it and as
# spreadsheets save it again, whole or a designer's part of it.
DEVICE_KEYS = ["address", "update_time", "baud", "channels", "relay_mode", "resolution", "conversion", "display"]
CHANNEL_KEYS = ["upper_limit", "lower_limit", "upper_delay", "lower_delay", "correction"]


def number(value):
    return ("%r" % value).rstrip("0").rstrip(".") if isinstance(value, float) else str(value)


def sheet(document, separator=",", bom=True, newline="\r\n", decimal="."):
    def cell(value):
        text = number(value) if not isinstance(value, str) else value
        return text.replace(".", decimal) if decimal != "." and not isinstance(value, str) else text
    rows = [["key", "value"], ["station", str(document["station"])], ["saved", document["saved"]]]
    rows += [[key, cell(document["device"][key])] for key in DEVICE_KEYS]
    rows += [[], ["channel"] + CHANNEL_KEYS]
    rows += [[str(c["channel"])] + [cell(c[key]) for key in CHANNEL_KEYS] for c in document["channels"]]
    rows += [[], ["slot", "id"]] + [[str(s["slot"]), s["id"]] for s in document["id_table"]]
    text = newline.join(separator.join(row) for row in rows) + newline
    return (b"\xef\xbb\xbf" if bom else b"") + text.encode("utf-8")


write("fuzz_backupsheet", "factory-as-written", sheet(factory))
write("fuzz_backupsheet", "edges-semicolons-decimal-commas", sheet(edges, ";", False, "\r\n", ","))
write("fuzz_backupsheet", "factory-lf", sheet(factory, ",", False, "\n"))
write("fuzz_backupsheet", "channels-only",
      b"channel;upper_limit;lower_limit\r\n3;41,5;-2\r\n7;\"30,7\";-2,1\r\n")
write("fuzz_backupsheet", "quoted-id", b"slot,id\r\n2,\"28 FF 4C 60 91 16 04 9A\"\r\n")
write("fuzz_backupsheet", "bad-cell", b"channel,upper_limit\r\n3,abc\r\n")
