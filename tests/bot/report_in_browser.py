#!/usr/bin/env python3
"""The balance report opened in headless Chromium: every chart draws its marks.

usage: report_in_browser.py DOVRA_BOT WORK_DIR
Plays three levels and a free-mode map with the bot, writes the HTML report, lets Chromium run its check script and
reads the result from the page's body (data-charts-total / data-charts-rendered).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def chromium():
    for name in (os.environ.get("DOVRA_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    sys.exit("no Chromium found (install the chromium package or set DOVRA_CHROMIUM)")


def main():
    bot, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    html = os.path.join(work, "report.html")
    subprocess.run([bot, "--levels", "0:0-1,1:0,3:0", "--seed", "3", "--json", os.path.join(work, "report.json"), "--html", html],
                   check=True, stderr=subprocess.DEVNULL)
    args = [chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to start as root without it
    with tempfile.TemporaryDirectory() as profile:
        dom = subprocess.run(args + ["--user-data-dir=" + profile, "--dump-dom", "file://" + os.path.abspath(html)],
                             check=True, capture_output=True, text=True, timeout=120).stdout
    body = re.search(r"<body[^>]*>", dom)
    if not body:
        sys.exit("Chromium gave no page body")
    total = re.search(r'data-charts-total="(\d+)"', body.group(0))
    rendered = re.search(r'data-charts-rendered="(\d+)"', body.group(0))
    if not total or not rendered:
        sys.exit("the page's check script did not run: " + body.group(0))
    if int(total.group(1)) != 4 or rendered.group(1) != total.group(1):
        sys.exit(f"{rendered.group(1)} of {total.group(1)} charts rendered (4 expected)")
    print(f"{rendered.group(1)} of {total.group(1)} charts rendered")


if __name__ == "__main__":
    main()
