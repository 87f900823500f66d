#!/usr/bin/env python3
"""Writes a folder of VidEdevedu-style log files for trying Quillet out.

Each log has a header line, the summary line the sidebar reads
("<word> : <word> [Significance: n] --- [Errors: n] --- [Warnings: n]")
and log4net-style lines with timestamps, levels and messages.

usage: gen_sample_logs.py FOLDER [COUNT] [--seed N]
"""
import argparse
import datetime
import os
import random

PRODUCTS = ["NetInst", "Deploy", "Inventory", "Scheduler", "Patch", "Reporting"]
ACTIONS = ["Setup", "Update", "Scan", "Rollout", "Repair", "Cleanup"]
MODULES = ["Core", "Agent", "Database", "Network", "Packages", "Console", "Licensing"]
INFO = [
    "Connecting to server '{host}' on port {port}",
    "Installing package '{pkg}' ({n} of {m})",
    "Copied {n} files ({kb} KB) to '{path}'",
    "Service '{pkg}' started in {ms} ms",
    "Checking prerequisites for '{pkg}'",
    "Registry value '{key}' set to {n}",
]
WARN = [
    "Warning: retrying download of '{pkg}' (attempt {n} of 3)",
    "Disk space on C: is low ({kb} KB free)",
    "Package '{pkg}' is older than the installed version",
]
ERROR = [
    "Error {code}: cannot open '{path}'",
    "Installation of '{pkg}' failed with exit code {code}",
    "Connection to '{host}' timed out after {ms} ms",
]


def fill(template, rnd):
    return template.format(
        host="srv%02d.velmora.example" % rnd.randint(1, 40),
        port=rnd.choice([80, 443, 1433, 8080]),
        pkg=rnd.choice(MODULES) + "-" + str(rnd.randint(1, 9)) + "." + str(rnd.randint(0, 20)),
        n=rnd.randint(1, 12), m=12, kb=rnd.randint(10, 90000), ms=rnd.randint(5, 30000),
        path="C:\\Program Files\\NetInst\\" + rnd.choice(MODULES),
        key="HKLM\\SOFTWARE\\DidOdavori\\" + rnd.choice(MODULES),
        code=rnd.choice([2, 5, 32, 1603, 1618, 0x80070005]))


def write_log(path, rnd, start, lines):
    errors = warnings = 0
    body = []
    t = start
    thread = rnd.randint(1, 9)
    for i in range(lines):
        t += datetime.timedelta(milliseconds=rnd.randint(1, 4000))
        stamp = t.strftime("%Y-%m-%d %H:%M:%S,") + "%03d" % (t.microsecond // 1000)
        module = "Reved.%s.%s" % (rnd.choice(PRODUCTS), rnd.choice(MODULES))
        roll = rnd.random()
        if roll < 0.04:
            level, text = "ERROR", fill(rnd.choice(ERROR), rnd)
            errors += 1
        elif roll < 0.10:
            level, text = "WARN ", fill(rnd.choice(WARN), rnd)
            warnings += 1
        elif roll < 0.35:
            level, text = "DEBUG", "State %d -> %d, queue length %d" % (rnd.randint(0, 5), rnd.randint(0, 5),
                                                                        rnd.randint(0, 200))
        else:
            level, text = "INFO ", fill(rnd.choice(INFO), rnd)
        if i % 40 == 0:
            body.append("-------------------- %s --------------------" % rnd.choice(ACTIONS))
        body.append("%s [%d] %s %s - %s" % (stamp, thread, level, module, text))
    if rnd.random() < 0.1:
        body.insert(1, "[BETA_BUILD] This is a beta build, not for production use")
    significance = 3 if errors else (2 if warnings else 1)
    header = "reved VidEdevedu 4.2.%d log started %s" % (rnd.randint(1000, 9999), start.strftime("%Y-%m-%d %H:%M:%S"))
    summary = "%s : %s [Significance: %d] --- [Errors: %d] --- [Warnings: %d]" % (
        rnd.choice(PRODUCTS), rnd.choice(ACTIONS), significance, errors, warnings)
    with open(path, "w", newline="\r\n") as f:
        f.write(header + "\n" + summary + "\n" + "\n".join(body) + "\n")
    stamp = start.timestamp() + lines * 2
    os.utime(path, (stamp, stamp))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("count", nargs="?", type=int, default=36)
    parser.add_argument("--seed", type=int, default=2008)
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    os.makedirs(args.folder, exist_ok=True)
    start = datetime.datetime(2008, 11, 3, 8, 0, 0)
    for i in range(args.count):
        product = rnd.choice(PRODUCTS)
        action = rnd.choice(ACTIONS)
        when = start + datetime.timedelta(hours=i * 5 + rnd.randint(0, 4), minutes=rnd.randint(0, 59))
        name = "%s_%s_%s.log" % (product, action, when.strftime("%Y%m%d_%H%M%S"))
        if i % 9 == 8:
            name += ".%d" % rnd.randint(1, 3)  # a rotated log
        write_log(os.path.join(args.folder, name), rnd, when, rnd.randint(50, 3000))


if __name__ == "__main__":
    main()
