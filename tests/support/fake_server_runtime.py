#!/usr/bin/env python3
"""Stand-in for the server runtime in the server manager's tests.

The test copies this file to <project>/scripts/server_runtime.py and writes
<project>/fake-runtime.json:

  {
    "steps":   [ ...step... ],   run at start, in order
    "on_stop": [ ...step... ],   run when the stop command arrives, then exit 0
    "ignore_stop": false,        true: record the command and keep running,
                                 also after standard input closes
    "ignore_term": false         true: ignore SIGTERM (only SIGKILL ends it)
  }

Every SIGTERM it gets is recorded as a line "TERM" in <project>/signals.txt
before it takes effect, so a test can tell an exit of its own from one the
manager forced.

Steps (one key each):
  {"line": {...}}        write the object as one JSON line
  {"write": "text"}      write raw text (UTF-8), no line feed added
  {"repeat": ["x", n]}   write the text n times in one go
  {"drain": true}        wait until the manager has read everything written
  {"touch": "name"}      create <project>/name
  {"wait_file": "name"}  wait until <project>/name exists
  {"exit": code}         exit with that code
  {"crash": true}        end by SIGKILL
  {"sleep": seconds}     wait that long, writing nothing

It records what it was started with in <project>/record.json (arguments as
the interpreter saw them, working folder, environment) and appends every
byte it reads from standard input to <project>/stdin.bin.
"""
import fcntl
import json
import os
import signal
import struct
import sys
import termios
import time

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def path(name):
    return os.path.join(PROJECT, name)


def write_atomically(name, data):
    with open(path(name) + ".tmp", "w", encoding="utf-8") as handle:
        json.dump(data, handle)
    os.replace(path(name) + ".tmp", path(name))


def unread_bytes():
    raw = fcntl.ioctl(1, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", raw)[0]


def wait_for(condition, limit=30.0):
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            sys.exit(97)
        time.sleep(0.005)


def out(data):
    sys.stdout.buffer.write(data)
    sys.stdout.buffer.flush()


def run(step):
    if "line" in step:
        out(json.dumps(step["line"], ensure_ascii=False).encode("utf-8") + b"\n")
    elif "write" in step:
        out(step["write"].encode("utf-8"))
    elif "repeat" in step:
        text, count = step["repeat"]
        out(text.encode("utf-8") * count)
    elif "drain" in step:
        wait_for(lambda: unread_bytes() == 0)
    elif "touch" in step:
        open(path(step["touch"]), "a").close()
    elif "wait_file" in step:
        wait_for(lambda: os.path.exists(path(step["wait_file"])))
    elif "exit" in step:
        sys.exit(step["exit"])
    elif "crash" in step:
        os.kill(os.getpid(), signal.SIGKILL)
    elif "sleep" in step:
        time.sleep(step["sleep"])


def on_term(ignore):
    def handler(number, frame):
        with open(path("signals.txt"), "a", encoding="utf-8") as handle:
            handle.write("TERM\n")
        if not ignore:
            signal.signal(signal.SIGTERM, signal.SIG_DFL)
            os.kill(os.getpid(), signal.SIGTERM)
    return handler


def main():
    with open(path("fake-runtime.json"), encoding="utf-8") as handle:
        scenario = json.load(handle)
    signal.signal(signal.SIGTERM, on_term(scenario.get("ignore_term", False)))
    write_atomically("record.json", {
        "argv": sys.orig_argv[1:],
        "cwd": os.getcwd(),
        "env": dict(os.environ),
        "pid": os.getpid(),
    })
    for step in scenario.get("steps", []):
        run(step)

    received = b""
    while True:
        chunk = os.read(0, 4096)
        if not chunk:
            break
        received += chunk
        with open(path("stdin.bin"), "ab") as handle:
            handle.write(chunk)
        if b"\n" in received and not scenario.get("ignore_stop"):
            for step in scenario.get("on_stop", []):
                run(step)
            return 0
    if scenario.get("ignore_stop"):
        while True:
            time.sleep(0.05)
    return 0


if __name__ == "__main__":
    sys.exit(main())
