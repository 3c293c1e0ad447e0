#!/usr/bin/env python3
"""A TCP proxy on loopback that holds every byte for a fixed time in each direction, as a link
with that one-way delay would (no bandwidth limit, no loss): what a long round trip does to a
protocol that waits for answers.

    delay-proxy.py TARGET_PORT DELAY_MS PORT_FILE

Listens on a free port of 127.0.0.1, writes that port to PORT_FILE once it accepts connections
and forwards each connection to 127.0.0.1:TARGET_PORT until it is killed.
"""
import asyncio
import os
import sys
import time

CHUNK = 256 * 1024


async def pump(reader, writer, delay):
    """Copies reader to writer, each piece sent `delay` seconds after it arrived."""
    queue = asyncio.Queue()

    async def take():
        try:
            while True:
                data = await reader.read(CHUNK)
                queue.put_nowait((time.monotonic() + delay, data))
                if not data:
                    return
        except (ConnectionError, OSError):
            queue.put_nowait((time.monotonic() + delay, b""))

    async def give():
        while True:
            due, data = await queue.get()
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                if writer.can_write_eof():
                    writer.write_eof()
                return
            writer.write(data)
            await writer.drain()

    try:
        await asyncio.gather(take(), give())
    except (ConnectionError, OSError):
        pass


async def main():
    target, delay, port_file = int(sys.argv[1]), float(sys.argv[2]) / 1000, sys.argv[3]

    async def accepted(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(pump(client_reader, server_writer, delay),
                             pump(server_reader, client_writer, delay))
        for w in (client_writer, server_writer):
            w.close()

    server = await asyncio.start_server(accepted, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(port_file + ".part", "w") as f:
        f.write(f"{port}\n")
    os.replace(port_file + ".part", port_file)
    async with server:
        await server.serve_forever()


asyncio.run(main())
