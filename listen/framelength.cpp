/*
 * Works out how long a Modbus RTU frame is from the bytes heard so far. It reads either a layout's
 * fixed size or the count byte the frame carries. A length that cannot be known yet (notYet, 0) is
 * kept apart from one that cannot be known at all (unknown, -1). frameLength picks the request or
 * reply table by role, while replyLengthOf predicts a reply's length from a whole request.
 */
#include "framelength.h"

namespace {

// The bytes of a frame from its start, or -1 for one not yet heard.
class FrameBytes
{
public:
    FrameBytes(const QByteArray &bytes, qsizetype from) : m_bytes(bytes), m_from(from) {}

    // Indexes from the frame's start; a byte past what has been heard gives -1 instead of failing,
    // so every caller can answer notYet.
    int at(qsizetype i) const { return m_from + i < m_bytes.size() ? int(quint8(m_bytes[m_from + i])) : -1; }
    // `fixed` bytes and as many more as the count at `i` says.
    qsizetype counted(qsizetype i, qsizetype fixed) const
    {
        // A count byte not yet in makes the whole length notYet. For function 16 writing two
        // registers, byte 6 holds 4, giving 9 + 4 = 13.
        const int count = at(i);
        return count < 0 ? FrameLength::notYet : fixed + count;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_from;
};

constexpr int deviceIdentification = 14; // the MEI type of function 43 with a public layout

qsizetype requestLength(const FrameBytes &frame, int function)
{
    switch (function) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8:
        return 8;
    case 7: case 11: case 12: case 17:
        return 4;
    case 15: case 16:
        return frame.counted(6, 9);
    case 20: case 21:
        return frame.counted(2, 5);
    case 22:
        return 10;
    case 23:
        return frame.counted(10, 13);
    case 24:
        return 6;
    // Only MEI type 14 has a known request length; any other type is unknown, but a missing byte 2
    // is still just notYet.
    case 43: {
        const int mei = frame.at(2);
        return mei < 0 ? FrameLength::notYet : mei == deviceIdentification ? 7 : FrameLength::unknown;
    }
    default:
        return FrameLength::unknown;
    }
}

// Station, 43, 14, code, conformity, more follows, next object, object
// count, then each object's id, length and value, then the CRC.
qsizetype deviceIdentificationLength(const FrameBytes &frame)
{
    const int objects = frame.at(7);
    if (objects < 0)
        return FrameLength::notYet;
    qsizetype at = 8;
    // Objects are walked one by one because each length byte sits after the previous value: one
    // object of length 3 moves `at` from 8 to 13, for a frame of 15. Outgrowing the longest frame
    // ends the walk as unknown rather than waiting for bytes no real frame would have.
    for (int i = 0; i < objects; ++i) {
        const int length = frame.at(at + 1);
        if (length < 0)
            return FrameLength::notYet;
        at += 2 + length;
        if (at + 2 > FrameLength::longest)
            return FrameLength::unknown;
    }
    return at + 2;
}

qsizetype replyLength(const FrameBytes &frame, int function)
{
    switch (function) {
    case 1: case 2: case 3: case 4: case 12: case 17: case 20: case 21: case 23:
        return frame.counted(2, 5);
    case 5: case 6: case 8: case 11: case 15: case 16:
        return 8;
    case 7:
        return 5;
    case 22:
        return 10;
    case 24: {
        const int high = frame.at(2);
        const int low = frame.at(3);
        // A two-byte count, high byte first: 0x00 0x04 gives 6 + 4 = 10.
        return high < 0 || low < 0 ? FrameLength::notYet : 6 + (high << 8 | low);
    }
    case 43: {
        const int mei = frame.at(2);
        if (mei < 0)
            return FrameLength::notYet;
        return mei == deviceIdentification ? deviceIdentificationLength(frame) : FrameLength::unknown;
    }
    default:
        return FrameLength::unknown;
    }
}

} // namespace

qsizetype frameLength(const QByteArray &bytes, qsizetype from, FrameRole role)
{
    const FrameBytes frame(bytes, from);
    const int function = frame.at(1);
    if (function < 0)
        return FrameLength::notYet;
    // The exception bit is tested before the role, so an exception reply is 5 bytes even when the
    // role is Unknown.
    if (function & 0x80)
        return 5;
    // A frame of Unknown role gets no table and stays unknown.
    qsizetype length = FrameLength::unknown;
    if (role == FrameRole::Request)
        length = requestLength(frame, function);
    else if (role == FrameRole::Reply)
        length = replyLength(frame, function);
    // Caps any counted length at the longest frame, so a spoilt count byte cannot make a reader
    // wait for more than a frame can hold.
    return length > FrameLength::longest ? FrameLength::unknown : length;
}

qsizetype replyLengthOf(const QByteArray &request)
{
    if (request.size() < 4)
        return 0;
    // The quantity at bytes 4-5 is read only from a request of at least 8 bytes; shorter ones
    // leave it -1 and the counted reads give 0.
    const int quantity = request.size() >= 8 ? (quint8(request[4]) << 8 | quint8(request[5])) : -1;
    qsizetype length = 0;
    switch (quint8(request[1])) {
    case 1: case 2:
        // Coils pack eight to a byte, rounded up: 10 coils give 5 + 2 = 7 bytes, while 10
        // registers for function 3 give 5 + 20 = 25.
        length = quantity < 0 ? 0 : 5 + (quantity + 7) / 8;
        break;
    case 3: case 4: case 23:
        length = quantity < 0 ? 0 : 5 + 2 * qsizetype(quantity);
        break;
    case 5: case 6: case 8: case 11: case 15: case 16:
        length = 8;
        break;
    case 7:
        length = 5;
        break;
    case 22:
        length = 10;
        break;
    default:
        break;
    }
    // A quantity whose reply would outgrow the longest frame returns 0, the same as a length the
    // request cannot set.
    return length > FrameLength::longest ? 0 : length;
}
