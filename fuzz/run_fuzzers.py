#!/usr/bin/env python3
"""Builds and runs the libFuzzer harnesses of fuzz/ (see the README's "Fuzzing").

  fuzz/run_fuzzers.py                       build, then run every harness for 60 s
  fuzz/run_fuzzers.py --seconds 600 scene_file scenario
  fuzz/run_fuzzers.py --build-only          (what the fuzz/build CTest does)
  fuzz/run_fuzzers.py --no-build --seconds 30 utc

Each harness starts from seed corpora made of the shipped files (content/, tests/scenarios/)
and keeps what it learns in build/fuzz/corpus/<name>/. A finding (crash, sanitizer report,
leak, timeout) is written to build/fuzz/findings/ and makes the run exit 1. Without clang the
run is skipped (exit 77).
"""
import argparse
import glob
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "fuzz")
HARNESSES = ["remote_level_config", "scene_file", "template_file", "scenario", "service_settings", "stored_texts", "utc"]
SKIP = 77


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode())


def scenarios():
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "scenarios", "**", "*.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            yield path, json.load(f)


def make_seeds(name):
    """The seed folder of one harness, rebuilt from the shipped files."""
    seeds = os.path.join(BUILD, "seeds", name)
    shutil.rmtree(seeds, ignore_errors=True)
    os.makedirs(seeds)
    if name == "remote_level_config":
        with open(os.path.join(ROOT, "content", "remote_config.json"), encoding="utf-8") as f:
            values = json.load(f)
        for key in ("Carrier_Modes_Ammo_Control", "Free_Modes_Ammo_Control"):
            write(os.path.join(seeds, key + ".json"), values[key])
    elif name == "scene_file":
        for path in glob.glob(os.path.join(ROOT, "content", "scenes", "*.json")):
            shutil.copy(path, seeds)
        for path in glob.glob(os.path.join(ROOT, "tests", "fixtures", "**", "*.json"), recursive=True):
            shutil.copy(path, os.path.join(seeds, "fixture_" + os.path.basename(path)))
    elif name == "template_file":
        for path in glob.glob(os.path.join(ROOT, "content", "templates", "**", "*.json"), recursive=True):
            write(os.path.join(seeds, os.path.relpath(path, ROOT).replace(os.sep, "_")), open(path, "rb").read())
    elif name == "scenario":
        for path, _ in scenarios():
            write(os.path.join(seeds, os.path.relpath(path, ROOT).replace(os.sep, "_")), open(path, "rb").read())
    elif name == "service_settings":
        write(os.path.join(seeds, "empty.json"), "{}")
        n = 0
        for _, sc in scenarios():
            if isinstance(sc, dict) and "services" in sc:
                write(os.path.join(seeds, "services_%03d.json" % n), json.dumps(sc["services"]))
                n += 1
    elif name == "stored_texts":
        db = os.path.join(seeds, "store.db")
        con = sqlite3.connect(db)
        con.executescript("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                          "PRAGMA user_version=1;")
        con.executemany("INSERT INTO prefs VALUES(?, ?, ?)",
                        [("CoinSave", "int", 500), ("Vol", "float", 0.5), ("Name", "text", "Pilot"),
                         ("Odd", "int", "12"), ("Big", "int", 2**40)])
        con.commit()
        con.close()
        write(os.path.join(seeds, "empty.db"), b"")
    elif name == "utc":
        texts = {"2026-12-23T10:00:00Z", "2026-12-23T12:00:00.5+02:00", "1970-01-01", "2024-02-29T23:59:60-0930"}
        for _, sc in scenarios():
            for m in re.finditer(r'"utc":\s*"([^"]*)"', json.dumps(sc)):
                texts.add(m.group(1))
        for i, t in enumerate(sorted(texts)):
            write(os.path.join(seeds, "utc_%03d.txt" % i), t)
    return seeds


def build():
    if not shutil.which("clang++"):
        print("fuzz: clang++ is not installed; skipping (tools/setup.sh installs it)")
        return SKIP
    jobs = os.environ.get("DOVRA_FUZZ_JOBS", "4")
    for cmd in (["cmake", "--preset", "fuzz"], ["cmake", "--build", "--preset", "fuzz", "-j", jobs]):
        r = subprocess.run(cmd, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            print(r.stdout[-6000:])
            print("fuzz: %s failed" % " ".join(cmd))
            return 1
    return 0


def run(name, seconds):
    exe = os.path.join(BUILD, "fuzz", name + "_fuzz")
    if not os.path.exists(exe):
        print("fuzz: %s is not built (run without --no-build)" % exe)
        return 1
    corpus = os.path.join(BUILD, "corpus", name)
    findings = os.path.join(BUILD, "findings")
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(findings, exist_ok=True)
    seeds = make_seeds(name)
    cmd = [exe, "-max_total_time=%d" % seconds, "-timeout=25", "-rss_limit_mb=3072", "-max_len=65536",
           "-print_final_stats=1", "-error_exitcode=1", "-timeout_exitcode=1", "-artifact_prefix=" + os.path.join(findings, name + "-"), corpus, seeds]
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env.setdefault("DOVRA_CONTENT", os.path.join(ROOT, "content"))
    r = subprocess.run(cmd, cwd=BUILD, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       errors="replace")
    stats = dict(re.findall(r"^stat::(\w+):\s+(\d+)", r.stdout, re.M))
    cov = re.findall(r"cov: (\d+) ft: (\d+) corp: (\d+)", r.stdout)
    line = "fuzz %-20s %4d s  runs %s  exec/s %s  cov %s  ft %s  corpus %s  peak %s MB" % (
        name, seconds, stats.get("number_of_executed_units", "?"), stats.get("average_exec_per_sec", "?"),
        cov[-1][0] if cov else "?", cov[-1][1] if cov else "?", cov[-1][2] if cov else "?",
        stats.get("peak_rss_mb", "?"))
    if r.returncode != 0:
        print(r.stdout[-12000:])
        print(line + "  FINDING (exit %d; see %s)" % (r.returncode, findings))
        return 1
    print(line + "  no finding")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seconds", type=int, default=60)
    ap.add_argument("--build-only", action="store_true")
    ap.add_argument("--no-build", action="store_true")
    ap.add_argument("names", nargs="*", help="harnesses to run (default: all): " + " ".join(HARNESSES))
    a = ap.parse_args()
    for name in a.names:
        if name not in HARNESSES:
            ap.error("no harness named %s" % name)
    if not a.no_build:
        rc = build()
        if rc or a.build_only:
            return rc
    elif not shutil.which("clang++"):
        print("fuzz: clang++ is not installed; skipping")
        return SKIP
    worst = 0
    for name in a.names or HARNESSES:
        worst = max(worst, run(name, a.seconds))
    return worst


if __name__ == "__main__":
    sys.exit(main())
