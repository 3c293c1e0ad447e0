#!/usr/bin/env python3
# Writes t.png (a 1x1 PNG) and imgbb.body: the multipart body an ImgBB upload of t.png sends
# with the boundary Boundary-00000000-0000-0000-0000-000000000000, the fields key=K and name=a
# and the file part "image", written out here piece by piece, independently of our writer.
import struct, zlib

def png():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(b"\x00\xff\x80\x00\xff")) + chunk(b"IEND", b""))

image = png()
open("t.png", "wb").write(image)
b = b"Boundary-00000000-0000-0000-0000-000000000000"
body = b""
for key, value in ((b"key", b"K"), (b"name", b"a")):
    body += b"--" + b + b"\r\n"
    body += b'Content-Disposition: form-data; name="' + key + b'"\r\n\r\n'
    body += value + b"\r\n"
body += b"--" + b + b"\r\n"
body += b'Content-Disposition: form-data; name="image"; filename="t.png"\r\n'
body += b"Content-Type: image/png\r\n\r\n"
body += image + b"\r\n"
body += b"--" + b + b"--\r\n"
open("imgbb.body", "wb").write(body)
