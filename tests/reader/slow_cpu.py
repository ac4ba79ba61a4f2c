"""Slows the CPU of Chromium's first tab RATE times, as its developer tools
do, for as long as this runs (the slowing ends with the connection).

    python3 slow_cpu.py PORT RATE   PORT: Chromium's --remote-debugging-port
"""
import json
import sys
import time
import urllib.request

import trio
from trio_websocket import open_websocket_url


def first_tab(port):
    """The first page's address for its debugger, once Chromium answers."""
    for _ in range(100):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=2) as answer:
                pages = [t for t in json.load(answer) if t.get("type") == "page"]
            if pages:
                return pages[0]["webSocketDebuggerUrl"]
        except OSError:
            pass
        time.sleep(0.2)
    sys.exit(f"slow_cpu: no page on port {port}")


async def slow(address, rate):
    async with open_websocket_url(address) as socket:
        await socket.send_message(json.dumps(
            {"id": 1, "method": "Emulation.setCPUThrottlingRate", "params": {"rate": rate}}))
        answer = json.loads(await socket.get_message())
        if "error" in answer:
            sys.exit(f"slow_cpu: {answer['error']}")
        print(f"slow_cpu: {rate} times slower", flush=True)
        await trio.sleep_forever()


if __name__ == "__main__":
    trio.run(slow, first_tab(int(sys.argv[1])), float(sys.argv[2]))
