#!/usr/bin/env python3
"""Export files (.svconn, .svpref) built and read with plistlib and openssl alone.

    export_file.py encode PASSPHRASE OUT < payload.json   (a "$data:" prefix marks hex bytes)
    export_file.py decode PASSPHRASE IN                   (the root dictionary as JSON)

The archive is a binary property list in the keyed-archive layout, its bytes written as
upper-case hex, encrypted with AES-256-CBC under the first 48 bytes of SHA-384(passphrase).
"""
import base64
import datetime
import hashlib
import json
import plistlib
import subprocess
import sys


def key_iv(passphrase):
    d = hashlib.sha384(passphrase.encode()).hexdigest()
    return d[:64], d[64:96]


def archive(payload):
    objects = ["$null"]
    dict_class = None

    def add(value):
        nonlocal dict_class
        if isinstance(value, dict):
            index = len(objects)
            objects.append(None)
            keys = [add(k) for k in value]
            values = [add(v) for v in value.values()]
            if dict_class is None:
                dict_class = len(objects)
                objects.append({"$classname": "NSDictionary",
                                "$classes": ["NSDictionary", "NSObject"]})
            objects[index] = {"NS.keys": keys, "NS.objects": values,
                              "$class": plistlib.UID(dict_class)}
            return plistlib.UID(index)
        if isinstance(value, str) and value.startswith("$data:"):
            value = bytes.fromhex(value[6:])
        objects.append(value)
        return plistlib.UID(len(objects) - 1)

    root = add(payload)
    return plistlib.dumps({"$archiver": "NSKeyedArchiver", "$version": 100000,
                           "$top": {"root": root}, "$objects": objects},
                          fmt=plistlib.FMT_BINARY)


def encode(passphrase, out, payload):
    k, iv = key_iv(passphrase)
    text = archive(payload).hex().upper().encode()
    subprocess.run(["openssl", "enc", "-aes-256-cbc", "-K", k, "-iv", iv, "-out", out],
                   input=text, check=True)


def unarchive(data):
    a = plistlib.loads(data)
    assert a["$archiver"] == "NSKeyedArchiver", a["$archiver"]
    objects = a["$objects"]

    def value(uid):
        o = objects[uid.data]
        if isinstance(o, dict) and "NS.keys" in o:
            return {value(k): value(v) for k, v in zip(o["NS.keys"], o["NS.objects"])}
        if isinstance(o, dict) and "NS.time" in o:
            return (datetime.datetime(2001, 1, 1) +
                    datetime.timedelta(seconds=o["NS.time"])).isoformat()
        if isinstance(o, bytes):
            return "$data:" + o.hex()
        return o

    return value(a["$top"]["root"])


def decode(passphrase, path):
    k, iv = key_iv(passphrase)
    text = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-K", k, "-iv", iv,
                           "-in", path], capture_output=True, check=True).stdout
    data = bytes.fromhex(text.decode())
    return {"root": unarchive(data), "archiveBytes": len(data), "upperCase": text == text.upper()}


if __name__ == "__main__":
    if sys.argv[1] == "encode":
        encode(sys.argv[2], sys.argv[3], json.load(sys.stdin))
    else:
        print(json.dumps(decode(sys.argv[2], sys.argv[3]), sort_keys=True))
