#!/usr/bin/python3
"""Files per second of ze6r-batch --table --groups --boiling --out on fresh copies of the demo
chromatograms, beside the scipy peer (bench/peer_batch.py) on the same copies, on the work disk
and in /dev/shm. Every round starts from a new workspace and new copies, so every file's marking
save, pp, stt, tabl.txt, tablr.txt and pasp.txt are written as on a first analysis.

usage: bench_batch.py [--build DIR] [--files N] [--rounds N] [--where disk,shm] [--strace]

--strace runs one more round of ze6r-batch under strace -f -c and prints the flushes and renames
per file.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "data", "workspace", "DATA", "DEMO")


def fresh_workspace(base, count):
    """A copy of the shipped workspace with `count` copies of the demo files in DATA/BENCH."""
    ws = tempfile.mkdtemp(prefix="ze6r-batch-", dir=base)
    shutil.copytree(os.path.join(ROOT, "data", "workspace"), os.path.join(ws, "w"))
    bench = os.path.join(ws, "w", "DATA", "BENCH")
    os.makedirs(bench)
    demos = sorted(f for f in os.listdir(DEMO) if f.lower().endswith(".hrm"))
    files = []
    for i in range(count):
        target = os.path.join(bench, f"H{i + 1}a.hrm")
        shutil.copyfile(os.path.join(DEMO, demos[i % len(demos)]), target)
        files.append(target)
    return ws, os.path.join(ws, "w"), files


def run_batch(exe, base, count, prefix=()):
    ws, w, files = fresh_workspace(base, count)
    try:
        cmd = list(prefix) + [exe, "--workspace", w, "--out", os.path.join(ws, "out"),
                              "--table", "--groups", "--boiling"] + files
        start = time.perf_counter()
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seconds = time.perf_counter() - start
        if done.returncode != 0 and not prefix:
            sys.exit("ze6r-batch failed:\n" + done.stderr[-2000:])
        return seconds, done.stderr
    finally:
        shutil.rmtree(ws, ignore_errors=True)


def run_peer(base, count):
    ws, w, files = fresh_workspace(base, count)
    try:
        cmd = ["/usr/bin/python3", os.path.join(ROOT, "bench", "peer_batch.py"), "--out", os.path.join(ws, "out")]
        start = time.perf_counter()
        subprocess.run(cmd + files, check=True)
        return time.perf_counter() - start
    finally:
        shutil.rmtree(ws, ignore_errors=True)


def strace_counts(exe, base, count):
    if not shutil.which("strace"):
        return "strace not installed"
    out = tempfile.mktemp(prefix="ze6r-strace-", dir=base)
    try:
        run_batch(exe, base, count, prefix=("strace", "-f", "-c", "-o", out, "-e",
                                            "trace=fsync,fdatasync,syncfs,sync_file_range,rename,renameat,renameat2"))
        calls = {}
        with open(out) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 5 and parts[3].isdigit() and parts[-1] != "total":
                    calls[parts[-1]] = int(parts[3])
        return ", ".join(f"{name} {n / count:.2f}" for name, n in sorted(calls.items())) + " per file"
    finally:
        if os.path.exists(out):
            os.remove(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--files", type=int, default=200)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--where", default="disk,shm")
    ap.add_argument("--strace", action="store_true")
    args = ap.parse_args()
    exe = os.path.join(args.build, "tools", "batch", "ze6r-batch")
    places = {"disk": ("work disk", args.build), "shm": ("/dev/shm", "/dev/shm")}

    print(f"load average at start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    print(f"{args.files} fresh demo copies, ze6r-batch --table --groups --boiling --out; "
          f"median (best) of {args.rounds} rounds, files/s")
    print(f"{'where':<12}{'ze6r-batch':>20}{'scipy peer':>20}{'ratio':>8}")
    for key in args.where.split(","):
        label, base = places[key]
        ours, peer = [], []
        for _ in range(args.rounds):
            ours.append(args.files / run_batch(exe, base, args.files)[0])
            peer.append(args.files / run_peer(base, args.files))
        o, p = statistics.median(ours), statistics.median(peer)
        print(f"{label:<12}{o:>11.0f} ({max(ours):>5.0f}){p:>13.0f} ({max(peer):>4.0f}){o / p:>7.1f}x")
        if args.strace:
            print(f"{'':<12}strace: {strace_counts(exe, base, args.files)}")
    print(f"load average at end: {os.getloadavg()[0]:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
