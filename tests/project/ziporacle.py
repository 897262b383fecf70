#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Outside checks and input archives for the archive tests, with the
# standard library only (zipfile, zlib):
#   check ARCHIVE TREE LEVEL   the archive a writer made of the folder TREE
#   names ARCHIVE              entry names in central directory order
#   foreign KIND DIR           DIR/src/tree and DIR/a.zip made by zipfile or zip
#   hostile KIND DIR           DIR/a.zip, a damaged or dangerous archive
import io
import os
import random
import struct
import subprocess
import sys
import time
import zipfile
import zlib

STORED = {"7z", "bin", "deb", "exe", "gz", "gz2", "jar", "rar", "rpm", "tar", "tgz", "z", "zip"}
FAST = {"asf", "avi", "divx", "doc", "docx", "flv", "gif", "iso", "jpg", "jpeg", "mka", "mkv",
        "mp3", "mp4", "mpeg", "mpg", "odt", "ogg", "ogm", "ra", "rm", "wma", "wmv"}
BEST = {"asp", "bat", "c", "conf", "cpp", "css", "csv", "cxx", "h", "hpp", "htm", "html", "hxx",
        "ini", "js", "php", "pl", "py", "rtf", "sh", "tsv", "txt", "vb", "vbs", "xml", "xst"}


def expected_level(name, size, level):
    if size < 60:
        return 0
    if level == 10:
        return 5
    if level in (11, 12):
        base = name.rsplit("/", 1)[-1]
        suffix = base.split(".", 1)[1].lower() if "." in base else ""
        if suffix in STORED:
            return 0
        if suffix in FAST:
            return 2
        if suffix in BEST:
            return 9
        return 5
    return level


def raw_deflate(data, level):
    c = zlib.compressobj(level, zlib.DEFLATED, -15, 8)
    return c.compress(data) + c.flush()


def check(archive, tree, level):
    errors = []
    top = os.path.dirname(os.path.abspath(tree))
    expected = {}
    for root, dirs, files in os.walk(tree):
        rel = os.path.relpath(root, top).replace(os.sep, "/")
        if not files:
            expected[rel + "/"] = None
        for f in files:
            expected[rel + "/" + f] = os.path.join(root, f)
    with zipfile.ZipFile(archive) as z:
        bad = z.testzip()
        if bad is not None:
            errors.append("testzip: bad entry %s" % bad)
        infos = z.infolist()
        names = [i.filename for i in infos]
        if names != sorted(names):
            errors.append("central directory not in name order")
        if set(names) != set(expected):
            errors.append("names differ: extra %s missing %s"
                          % (sorted(set(names) - set(expected)), sorted(set(expected) - set(names))))
        if z.comment:
            errors.append("archive comment written")
        for i in infos:
            if (i.create_system, i.create_version, i.extract_version, i.flag_bits) != (0, 0, 20, 0) \
                    or i.extra or i.comment or i.external_attr or i.volume or i.internal_attr:
                fields = (i.create_system, i.create_version, i.extract_version, i.flag_bits,
                          i.extra, i.comment, i.external_attr)
                errors.append("%s: header fields %r" % (i.filename, fields))
            path = expected.get(i.filename)
            if path is None:
                if i.compress_type != 0 or i.file_size or i.compress_size or i.CRC:
                    errors.append("%s: folder entry not empty and stored" % i.filename)
                continue
            data = open(path, "rb").read()
            if z.read(i) != data:
                errors.append("%s: bytes differ" % i.filename)
            if i.CRC != zlib.crc32(data):
                errors.append("%s: crc" % i.filename)
            mtime = time.localtime(os.stat(path).st_mtime)[:6]
            diff = abs(time.mktime(mtime + (0, 0, -1)) - time.mktime(i.date_time + (0, 0, -1)))
            if diff > 2:
                errors.append("%s: date_time %r for %r" % (i.filename, i.date_time, mtime))
            want = expected_level(i.filename, len(data), level)
            if want == 0:
                if i.compress_type != 0:
                    errors.append("%s: should be stored" % i.filename)
            elif i.compress_type != 8:
                errors.append("%s: should be deflated" % i.filename)
            elif i.compress_size != len(raw_deflate(data, want)):
                errors.append("%s: not deflated at level %d (%d bytes, zlib %d)"
                              % (i.filename, want, i.compress_size, len(raw_deflate(data, want))))
    return errors


class Unseekable:
    """A stream zipfile cannot seek or tell in: it writes data descriptors."""
    def __init__(self):
        self.buf = io.BytesIO()

    def write(self, b):
        return self.buf.write(b)

    def flush(self):
        pass


def make_tree(root, jpg=False):
    rnd = random.Random(7)
    os.makedirs(os.path.join(root, "tree", "sub", "deeper"))
    os.makedirs(os.path.join(root, "tree", "empty"))
    text = "".join("line %d of the measurement notes\n" % i for i in range(4000)).encode()
    files = {"tree/notes.txt": text, "tree/empty.dat": b"",
             "tree/sub/random.bin": bytes(rnd.getrandbits(8) for _ in range(300000)),
             "tree/sub/deeper/small.txt": b"small"}
    if jpg:
        files["tree/sub/photo.jpg"] = bytes(rnd.getrandbits(8) for _ in range(5000))
    stamp = time.mktime((2021, 6, 15, 10, 31, 42, 0, 0, -1))
    for name, data in files.items():
        path = os.path.join(root, name)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (stamp, stamp))
        stamp += 3600 * 24 * 40 + 7


def foreign(kind, out):
    src = os.path.join(out, "src")
    make_tree(src, jpg=kind == "zip-n-jpg")
    archive = os.path.abspath(os.path.join(out, "a.zip"))
    if kind.startswith("zip"):
        args = {"zip-r": ["-r"], "zip-n-jpg": ["-r", "-n", ".jpg"], "zip-0": ["-r", "-0"]}.get(kind)
        if kind == "zip-stream":
            with open(archive, "wb") as f:
                p = subprocess.Popen(["zip", "-q", "-r", "-", "tree"], cwd=src, stdout=subprocess.PIPE)
                for chunk in iter(lambda: p.stdout.read(65536), b""):
                    f.write(chunk)
                if p.wait() != 0:
                    sys.exit("zip failed")
        else:
            subprocess.run(["zip", "-q"] + args + [archive, "tree"], cwd=src, check=True)
        return
    method = zipfile.ZIP_STORED if kind == "py-stored" else zipfile.ZIP_DEFLATED
    stream = Unseekable() if kind == "py-stream" else open(archive, "wb")
    with zipfile.ZipFile(stream, "w", method) as z:
        for root, dirs, files in sorted(os.walk(os.path.join(src, "tree"))):
            rel = os.path.relpath(root, src)
            z.write(root, rel)
            for f in sorted(files):
                z.write(os.path.join(root, f), os.path.join(rel, f))
                z.getinfo(os.path.join(rel, f)).comment = b"entry comment " + f.encode()
        if kind.startswith("py-comment-"):
            n = int(kind.rsplit("-", 1)[1])
            z.comment = bytes((65 + i % 26) for i in range(n))
    if kind == "py-stream":
        with open(archive, "wb") as f:
            f.write(stream.buf.getvalue())
    else:
        stream.close()


def central_records(data):
    """Offsets of the central directory records, from the end record."""
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    pos, out = offset, []
    for _ in range(count):
        out.append(pos)
        n, e, m = struct.unpack_from("<HHH", data, pos + 28)
        pos += 46 + n + e + m
    return out


def patch_entry(data, name, local_field, central_field, fmt, value):
    """Sets one field in the local header and the central record of name."""
    for pos in central_records(data):
        n = struct.unpack_from("<H", data, pos + 28)[0]
        if bytes(data[pos + 46:pos + 46 + n]) == name:
            local = struct.unpack_from("<I", data, pos + 42)[0]
            if local_field is not None:
                struct.pack_into(fmt, data, local + local_field, value)
            if central_field is not None:
                struct.pack_into(fmt, data, pos + central_field, value)
            return local
    raise KeyError(name)


HOSTILE_NAMES = {"dotdot": "../x", "abs": "/abs", "climb": "a/../../x", "doubleslash": "a//b",
                 "backslash": "a\\..\\x", "duplicate": "a.txt", "dupclean": "b/./c"}


def hostile(kind, out):
    archive = os.path.join(out, "a.zip")
    good = b"the good entry that comes first\n" * 10
    rnd = random.Random(11)
    text = "".join("value %d\n" % rnd.randrange(1000) for _ in range(20000)).encode()
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("a.txt", good)
        if kind == "dupclean":
            z.writestr("b/c", b"first\n")
        if kind in HOSTILE_NAMES:
            # zipfile cleans names it is given: a placeholder of the same
            # length is written and replaced in the bytes below.
            z.writestr(zipfile.ZipInfo("n" * len(HOSTILE_NAMES[kind])), b"inside\n")
        elif kind == "nul":
            z.writestr(zipfile.ZipInfo("zXb"), b"nul\n")
        elif kind == "symlink":
            info = zipfile.ZipInfo("z_link")
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, b"/etc/passwd")
        elif kind == "bzip2":
            z.writestr(zipfile.ZipInfo("z.bin"), text, compress_type=zipfile.ZIP_BZIP2)
        elif kind in ("zip64", "zip64-local"):
            with z.open("z.bin", "w", force_zip64=True) as f:
                f.write(text)
        elif kind in ("bomb", "smaller", "flipbit", "flipcrc", "localname", "truncated-cd", "end-past"):
            data = bytes(10 * 1024 * 1024) if kind == "bomb" else text
            z.writestr("z.bin", data)
            if kind == "truncated-cd":
                z.writestr("z2.bin", text)
    data = bytearray(buf.getvalue())
    if kind in HOSTILE_NAMES:
        name = HOSTILE_NAMES[kind].encode()
        data = bytearray(bytes(data).replace(b"n" * len(name), name))
    elif kind == "nul":
        data = bytearray(bytes(data).replace(b"zXb", b"z\0b"))
    elif kind in ("zip64", "zip64-local"):
        # Versions of zipfile differ in the version needed (45 or 20) they
        # write for an entry with ZIP64 fields: it is set here.
        # "zip64-local" keeps the sign in the local header alone.
        if kind == "zip64":
            patch_entry(data, b"z.bin", None, 6, "<H", 45)
        else:
            patch_entry(data, b"z.bin", 4, 6, "<H", 20)
            patch_entry(data, b"z.bin", 4, None, "<H", 45)
    elif kind in ("bomb", "smaller"):
        patch_entry(data, b"z.bin", 22, 24, "<I", 1024 if kind == "bomb" else 100)
    elif kind == "flipcrc":
        for pos in central_records(data):
            if data[pos + 46:pos + 51] == b"z.bin":
                crc = struct.unpack_from("<I", data, pos + 16)[0] ^ 0x00010000
        patch_entry(data, b"z.bin", 14, 16, "<I", crc)
    elif kind == "flipbit":
        local = patch_entry(data, b"z.bin", None, None, "<I", 0)
        data[local + 30 + 5 + 200] ^= 0x10
    elif kind == "localname":
        local = patch_entry(data, b"z.bin", None, None, "<I", 0)
        data[local + 30] = ord("y")
    elif kind == "truncated-cd":
        # The last central record is cut away; the end record stays.
        last = central_records(data)[-1]
        end = data.rfind(b"PK\x05\x06")
        data = data[:last] + data[end:]
    elif kind == "end-past":
        end = data.rfind(b"PK\x05\x06")
        struct.pack_into("<I", data, end + 16, len(data) + 1000)
    with open(archive, "wb") as f:
        f.write(data)


def main():
    cmd = sys.argv[1]
    if cmd == "check":
        errors = check(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        for e in errors:
            print(e)
        sys.exit(1 if errors else 0)
    if cmd == "names":
        with zipfile.ZipFile(sys.argv[2]) as z:
            print("\n".join(i.filename for i in z.infolist()))
        return
    os.makedirs(sys.argv[3], exist_ok=True)
    {"foreign": foreign, "hostile": hostile}[cmd](sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    main()
