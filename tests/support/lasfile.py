"""LAS files for the tests, written and read with Python's struct by the
layouts of the ASPRS LAS specification (1.0 to 1.4, point formats 0 to 10): a
writer of small files of chosen points, coordinate system records and damage,
and an independent reader of the points (coordinates, colours, intensities,
classes) to compare the programs' output with. It checks nothing: the
product's reader is scanfiles/ (C++)."""
import struct

RECORD_BYTES = [20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67]
# Where a record holds its colour (None: the format has none).
COLOUR_AT = [None, None, 20, 28, None, 28, None, 30, 30, None, 30]
HEADER_BYTES = {0: 227, 1: 227, 2: 227, 3: 235, 4: 375}


class Point:
    def __init__(self, raw, intensity=0, classification=0, rgb=(0, 0, 0), returns=(1, 1)):
        self.raw = raw                      # X, Y, Z as stored (32-bit integers)
        self.intensity = intensity
        self.classification = classification
        self.rgb = rgb                      # 16-bit values as stored
        self.returns = returns              # return number, number of returns


def vlr(user, record, data, description=b''):
    """A VLR: its 54-byte header and DATA."""
    return (struct.pack('<H16sHH32s', 0, user.encode(), record, len(data), description) + data)


def evlr(user, record, data):
    return struct.pack('<H16sHQ32s', 0, user.encode(), record, len(data), b'') + data


def geokeys(*keys):
    """A GeoKeyDirectory VLR of KEYS, each (key id, value) held in the key itself."""
    shorts = [1, 1, 0, len(keys)]
    for key, value in keys:
        shorts += [key, 0, 1, value]
    return vlr('LASF_Projection', 34735, struct.pack('<%dH' % len(shorts), *shorts))


def wkt(text, extended=False):
    data = text.encode() + b'\0'
    return (evlr if extended else vlr)('LASF_Projection', 2112, data)


def point_record(p, fmt, length):
    x, y, z = p.raw
    out = bytearray(length)
    struct.pack_into('<3iH', out, 0, x, y, z, p.intensity)
    number, count = p.returns
    if fmt <= 5:
        struct.pack_into('<BB', out, 14, number | count << 3, p.classification)
    else:
        struct.pack_into('<BBB', out, 14, number | count << 4, 0, p.classification)
    if COLOUR_AT[fmt] is not None:
        struct.pack_into('<3H', out, COLOUR_AT[fmt], *p.rgb)
    # The bytes past the format's own (extra bytes) are left recognisable.
    for i in range(RECORD_BYTES[fmt], length):
        out[i] = 0xA5
    return bytes(out)


def write(points, fmt=3, version=(1, 2), scale=(0.01, 0.01, 0.01), offset=(0, 0, 0), vlrs=(), evlrs=(),
          extra=0, fields=None, format_byte=None, trailing=b'', records=None):
    """The bytes of a LAS file of POINTS. FIELDS overrides header fields by
    name after they are worked out (to write damaged headers): header_size,
    point_offset, vlr_count, record_length, legacy_count, count,
    evlr_offset, evlr_count, scale, offset. RECORDS, when given, are the
    point records already packed (a large cloud), POINTS then only the raw
    coordinates (X, Y, Z triples) that give the header's bounds."""
    minor = version[1]
    header_size = HEADER_BYTES[minor]
    length = RECORD_BYTES[fmt] + extra
    count = len(points) if records is None else len(records) // length
    vlr_bytes = b''.join(vlrs)
    f = dict(header_size=header_size, point_offset=header_size + len(vlr_bytes), vlr_count=len(vlrs),
             record_length=length, legacy_count=count if fmt <= 5 else 0, count=count,
             scale=scale, offset=offset, evlr_count=len(evlrs))
    f['evlr_offset'] = f['point_offset'] + count * length if evlrs else 0
    f.update(fields or {})
    head = bytearray(header_size)
    struct.pack_into('<4sHH16sBB32s32sHHHIIBHI5I', head, 0, b'LASF', 0, 0, b'', version[0], minor,
                     b'tests', b'lasfile.py', 1, 2026, f['header_size'], f['point_offset'], f['vlr_count'],
                     fmt if format_byte is None else format_byte, f['record_length'], f['legacy_count'],
                     0, 0, 0, 0, 0)
    raws = [p.raw for p in points] if records is None else points
    xs = [r[0] * scale[0] + offset[0] for r in raws] or [0]
    ys = [r[1] * scale[1] + offset[1] for r in raws] or [0]
    zs = [r[2] * scale[2] + offset[2] for r in raws] or [0]
    struct.pack_into('<12d', head, 131, *f['scale'], *f['offset'], max(xs), min(xs), max(ys), min(ys),
                     max(zs), min(zs))
    if minor >= 4:
        struct.pack_into('<QIQ', head, 235, f['evlr_offset'], f['evlr_count'], f['count'])
    body = b''.join(point_record(p, fmt, length) for p in points) if records is None else records
    return bytes(head) + vlr_bytes + body + b''.join(evlrs) + trailing


class Read:
    """The points of a LAS file, decoded on their own: xyz (scaled and offset,
    in doubles), rgb (16-bit as stored, or None), intensity, classification."""

    def __init__(self, data):
        minor = data[25]
        self.point_offset, = struct.unpack_from('<I', data, 96)
        fmt = data[104] & 0x3F
        self.format = fmt
        length, legacy = struct.unpack_from('<HI', data, 105)
        count = struct.unpack_from('<Q', data, 247)[0] if minor >= 4 else legacy
        scale = struct.unpack_from('<3d', data, 131)
        offset = struct.unpack_from('<3d', data, 155)
        self.xyz, self.rgb, self.intensity, self.classification = [], [], [], []
        for i in range(count):
            at = self.point_offset + i * length
            raw = struct.unpack_from('<3i', data, at)
            self.xyz.append(tuple(raw[a] * scale[a] + offset[a] for a in range(3)))
            self.intensity.append(struct.unpack_from('<H', data, at + 12)[0])
            self.classification.append(data[at + 15] & 0x1F if fmt <= 5 else data[at + 16])
            if COLOUR_AT[fmt] is not None:
                self.rgb.append(struct.unpack_from('<3H', data, at + COLOUR_AT[fmt]))

    def rgb8(self):
        """The colours as bytes: as they are where no value exceeds 255, else
        16-bit values rounded to 8 bits."""
        if all(v <= 255 for c in self.rgb for v in c):
            return [tuple(c) for c in self.rgb]
        return [tuple(round(v / 257) for v in c) for c in self.rgb]
