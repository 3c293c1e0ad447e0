# Clients of a local HTTP server for load tests, run by tests/support/LoopbackClients.h:
#   python3 loopback_clients.py [--as UID] PORT TASK COUNT [SIZE]
# --as UID      drop to that user (and group) first; the caller is root
# TASK idle     COUNT connections that say nothing
#      slow     COUNT clients that send a request head a byte every 0.2 s, connecting again
#               whenever the server closes on them
#      body     COUNT clients that send unsigned POST /upload requests of SIZE bytes with a
#               Content-Length, one after another, streamed (never held in memory)
#      chunked  the same without a length, in chunks
# Prints "ready" once its connections are open, works until its standard input ends, then prints
# "opened N answered BYTES": the connections it made (those the server reset at once included)
# and the bytes of answers it received.
import os
import socket
import sys
import threading
import time

args = sys.argv[1:]
if args[0] == "--as":
    uid = int(args[1])
    os.setgroups([])
    os.setgid(uid)
    os.setuid(uid)
    args = args[2:]
port, task, count = int(args[0]), args[1], int(args[2])
size = int(args[3]) if len(args) > 3 else 0

stop = threading.Event()
lock = threading.Lock()
totals = {"opened": 0, "answered": 0}
# Released by each worker once its first connection is made (or failed).
started = threading.Semaphore(0)


def add(key, n):
    with lock:
        totals[key] += n


def connect():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(10)
    try:
        s.connect(("127.0.0.1", port))
    except ConnectionResetError:
        # Taken and reset by the server before connect() returned.
        add("opened", 1)
        s.close()
        raise
    add("opened", 1)
    return s


def take_answer(s):
    """Whatever the server sent so far, without waiting; False once it closed."""
    timeout = s.gettimeout()
    s.settimeout(0)
    try:
        data = s.recv(65536)
    except BlockingIOError:
        return True
    except OSError:
        return False
    finally:
        s.settimeout(timeout)
    add("answered", len(data))
    return bool(data)


def slow_client():
    head = b"GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + b"x" * 4000 + b"\r\n\r\n"
    first = True
    while not stop.is_set():
        try:
            s = connect()
        except OSError:
            time.sleep(0.05)
            continue
        finally:
            if first:
                started.release()
                first = False
        try:
            for byte in head:
                if stop.is_set() or not take_answer(s):
                    break
                s.send(bytes([byte]))
                time.sleep(0.2)
        except OSError:
            pass
        s.close()


def body_client(chunked):
    zeros = bytes(65536)
    first = True
    while not stop.is_set():
        try:
            s = connect()
        except OSError:
            time.sleep(0.05)
            continue
        finally:
            if first:
                started.release()
                first = False
        stamp = "%.3f" % (time.time() - 978307200)
        head = ("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Skyvessel-Timestamp: %s\r\n"
                "X-Skyvessel-Filename: flood.bin\r\nX-Skyvessel-Signature: unsigned\r\n" % stamp)
        head += "Transfer-Encoding: chunked\r\n\r\n" if chunked else "Content-Length: %d\r\n\r\n" % size
        try:
            s.sendall(head.encode())
            sent = 0
            while sent < size and not stop.is_set():
                piece = zeros[: min(len(zeros), size - sent)]
                s.sendall(b"%x\r\n%s\r\n" % (len(piece), piece) if chunked else piece)
                sent += len(piece)
                if not take_answer(s):
                    break
            if chunked and sent >= size:
                s.sendall(b"0\r\n\r\n")
            s.settimeout(5)
            while True:
                data = s.recv(65536)
                if not data:
                    break
                add("answered", len(data))
        except OSError:
            pass
        s.close()


held = []
if task == "idle":
    for _ in range(count):
        try:
            held.append(connect())
        except OSError:
            pass
else:
    work = {"slow": slow_client, "body": lambda: body_client(False), "chunked": lambda: body_client(True)}[task]
    for _ in range(count):
        threading.Thread(target=work, daemon=True).start()
    for _ in range(count):
        started.acquire(timeout=10)
print("ready", flush=True)
sys.stdin.read()
stop.set()
for s in held:
    take_answer(s)
    s.close()
time.sleep(0.3)
print("opened %d answered %d" % (totals["opened"], totals["answered"]), flush=True)
