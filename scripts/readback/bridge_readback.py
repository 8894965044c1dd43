#!/usr/bin/env python3
"""Files bookmarks into a running browser through the Markstow bridge, and reads them back.

A throwaway home holds the browser's profile and the bridge's host manifest
(markstow-cli bridge install). With the browser running headless and without
the extension, markstow-cli refuses the bookmark, or holds it with the holding
option on. Then the extension is loaded (Firefox: a temporary add-on over its
remote protocol; Chromium: --load-extension), and markstow-cli files a
bookmark into a folder the browser just made: the browser's own tree shows it
at once in that folder, at that place, with its title. After the browser quits,
its database or Bookmarks file holds it exactly once. The time from the start
of `markstow-cli add` to the browser's answer is measured (median of 20).

Usage: bridge_readback.py --cli PATH/markstow-cli --browser firefox|chromium [--keep DIR]
Exit 0 when every check passed, 1 when one failed, 2 when the browser could not be driven.
"""

import argparse
import glob
import json
import os
import shutil
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

import readback_common as common

FOLDER = "Made by the browser"
URL = "https://bridge.example/filed?q=1"
TITLE = "Filed through the bridge"
FIRST_URL = "https://bridge.example/first"
HELD_URL = "https://held.example/"
TIMED = 20


def setup_home(work):
    """The home, configuration and runtime folders every process of the run uses."""
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "run")
    os.makedirs(home, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                      XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_RUNTIME_DIR=runtime)
    return home


def set_holding(on):
    """The holding option in the settings markstow-cli reads."""
    ini = os.path.join(os.environ["XDG_CONFIG_HOME"], "Markstow", "Markstow.ini")
    with open(ini, encoding="utf-8") as f:
        lines = f.read().splitlines()
    lines = [line for line in lines if not line.lower().startswith("use holding for netscape=")]
    at = next(i for i, line in enumerate(lines) if line.strip().lower() == "[general]")
    lines.insert(at + 1, "Use Holding for Netscape=%s" % ("True" if on else "False"))
    with open(ini, "w", encoding="utf-8") as f:
        f.write("\r\n".join(lines) + "\r\n")


def holding_file_has(url):
    """Whether Markstow's holding file keeps a bookmark of the URL."""
    path = os.path.join(os.environ["XDG_DATA_HOME"], "Markstow", "Bookhold.mkw")
    try:
        with open(path, encoding="utf-8") as f:
            return url in f.read()
    except OSError:
        return False


def bridge_tree(timeout=1.0):
    """The browser's own tree (bookmarks.getTree), asked of the live bridge; None when there is none."""
    for path in glob.glob(os.path.join(os.environ["XDG_RUNTIME_DIR"], "markstow", "bridge-*.sock")):
        try:
            with socket.socket(socket.AF_UNIX) as s:
                s.settimeout(timeout)
                s.connect(path)
                s.sendall(b'{"id":1,"op":"tree"}\n')
                data = b""
                while not data.endswith(b"\n"):
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    data += chunk
            reply = json.loads(data)
            if "result" in reply:
                return reply["result"]
        except (OSError, ValueError):
            continue
    return None


def wait_for_bridge(seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if bridge_tree() is not None:
            return True
        time.sleep(0.5)
    return False


def find_in_tree(node, url, path=()):
    """Each bookmark of the URL: (folder titles from the top, index, title)."""
    hits = []
    for index, child in enumerate(node.get("children", [])):
        if child.get("url") == url:
            hits.append((list(path) + [node.get("title", "")], index, child.get("title")))
        hits += find_in_tree(child, url, path + ((node.get("title", ""),) if path or node.get("title") else ()))
    return hits


def timed_adds(cli, places, folder, checks, answered):
    """Median time from the start of `markstow-cli add` to the browser's answer, over TIMED adds."""
    times = []
    for i in range(TIMED):
        start = time.monotonic()
        result = subprocess.run([cli, "add", places, "--url", "https://timed.example/%d" % i, "--folder", folder,
                                 "--description", "Timed %d" % i] + format_args(places), capture_output=True, text=True)
        if result.returncode != 0:
            checks.expect("timed add %d" % i, False, result.stderr.strip())
            return None
        # The answer came before the command ended: its end bounds the answer's time from above.
        times.append((time.monotonic() - start) * 1000)
    median = statistics.median(times)
    print("add -> browser's answer: median %.1f ms, min %.1f, max %.1f (each the whole add, an upper bound)"
          % (median, min(times), max(times)))
    answered.append(median)
    return median


def format_args(path):
    return ["--format", "Firefox" if path.endswith("places.sqlite") else "Chromium"]


def cli_run(cli, *args):
    return common.run_cli(cli, *args)


# ---- Firefox

def run_firefox(args, work, checks):
    import firefox_readback as fx
    profile = os.path.join(work, "profile")
    os.makedirs(profile, exist_ok=True)
    fx.write_prefs(profile, os.path.join(work, "bookmarks-export.html"))
    places = os.path.join(profile, "places.sqlite")
    firefox = fx.Firefox(args.firefox, profile)

    refused = cli_run(args.cli, "add", places, "--format", "Firefox", "--folder", "Bookmarks Menu", "--url",
                      HELD_URL, "--description", "Held")
    checks.expect("without the extension, a save while Firefox runs is refused",
                  refused.returncode == 1 and "Firefox is running" in refused.stderr, refused.stderr.strip())
    set_holding(True)
    held = cli_run(args.cli, "add", places, "--format", "Firefox", "--folder", "Bookmarks Menu", "--url", HELD_URL,
                   "--description", "Held", "--yes")
    checks.expect("... and held with the holding option on", held.returncode == 0 and holding_file_has(HELD_URL),
                  held.stderr.strip())

    extension = os.path.join(os.path.dirname(os.path.dirname(args.cli)), "extension", "firefox")
    firefox.remote.send("Addon:Install", {"path": extension, "temporary": True})
    checks.expect("the bridge answers once the extension is loaded", wait_for_bridge(), "no live bridge")
    firefox.remote.chrome_script(
        "await PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.menuGuid,"
        " type: PlacesUtils.bookmarks.TYPE_FOLDER, title: %s}); return 1;" % json.dumps(FOLDER))
    listed = cli_run(args.cli, "folders", places, "--format", "Firefox")
    checks.expect("folders lists the folder Firefox just made", "\t%s\t" % FOLDER in listed.stdout, listed.stdout)

    last = cli_run(args.cli, "add", places, "--format", "Firefox", "--folder", FOLDER, "--last", "--url", URL,
                   "--description", TITLE)
    first = cli_run(args.cli, "add", places, "--format", "Firefox", "--folder", FOLDER, "--first", "--url",
                    FIRST_URL, "--description", "First")
    checks.expect("add files into the running Firefox and says so",
                  last.returncode == 0 and "filed into the running Firefox" in last.stderr, last.stderr.strip())
    checks.expect("... the second, first", first.returncode == 0, first.stderr.strip())
    found = firefox.remote.chrome_script(
        "const out = {};"
        "for (const url of %s) {"
        "  const hits = [];"
        "  await PlacesUtils.bookmarks.fetch({url: new URL(url)}, b => hits.push(b), {includePath: true});"
        "  out[url] = hits.map(b => ({title: b.title, index: b.index, path: b.path.map(p => p.title)}));"
        "}"
        "return out;" % json.dumps([URL, FIRST_URL]))
    print(json.dumps(found, indent=1))
    checks.expect("Firefox's own tree shows it at once, in the folder, last, with its title",
                  found.get(URL) == [{"title": TITLE, "index": 1, "path": ["menu", FOLDER]}], found.get(URL))
    checks.expect("... and the one filed first at the top",
                  found.get(FIRST_URL) == [{"title": "First", "index": 0, "path": ["menu", FOLDER]}],
                  found.get(FIRST_URL))
    answered = []
    timed_adds(args.cli, places, FOLDER, checks, answered)
    checks.expect("Firefox quits cleanly", firefox.quit() == 0)

    db = sqlite3.connect(places)
    rows = db.execute("SELECT b.title, f.title, b.position FROM moz_bookmarks b JOIN moz_places h ON h.id = b.fk"
                      " JOIN moz_bookmarks f ON f.id = b.parent WHERE h.url = ?", (URL,)).fetchall()
    held_rows = db.execute("SELECT count(*) FROM moz_bookmarks b JOIN moz_places h ON h.id = b.fk WHERE h.url = ?",
                           (HELD_URL,)).fetchone()[0]
    db.close()
    checks.expect("after Firefox quit, its database holds the bookmark exactly once, in the folder",
                  rows == [(TITLE, FOLDER, 1)], rows)
    checks.expect("the held bookmark still waits (only the window's timer files it)", held_rows == 0, held_rows)
    return answered


# ---- Chromium

def run_chromium(args, work, checks):
    import chromium_readback as cr
    user_data = os.path.join(os.environ["XDG_CONFIG_HOME"], "chromium")
    bookmarks = os.path.join(user_data, "Default", "Bookmarks")
    extension = os.path.join(os.path.dirname(os.path.dirname(args.cli)), "extension", "chromium")

    # Chromium writes its Bookmarks file once it holds a bookmark: one of its own.
    chromium = cr.Chromium(args.chromium, user_data)
    chromium.evaluate("new Promise(done => chrome.bookmarks.create({parentId: '1', title: 'Own',"
                      " url: 'https://own.example/'}, done))")
    deadline = time.monotonic() + 30
    while not os.path.exists(bookmarks) and time.monotonic() < deadline:
        time.sleep(0.3)
    refused = cli_run(args.cli, "add", bookmarks, "--format", "Chromium", "--folder", "Bookmarks bar", "--url",
                      HELD_URL, "--description", "Held")
    checks.expect("without the extension, a save while Chromium runs is refused",
                  refused.returncode == 1 and "Chromium is running" in refused.stderr, refused.stderr.strip())
    set_holding(True)
    held = cli_run(args.cli, "add", bookmarks, "--format", "Chromium", "--folder", "Bookmarks bar", "--url",
                   HELD_URL, "--description", "Held", "--yes")
    checks.expect("... and held with the holding option on", held.returncode == 0 and holding_file_has(HELD_URL),
                  held.stderr.strip())
    checks.expect("Chromium closes", chromium.close() == 0)

    chromium = cr.Chromium(args.chromium, user_data, extension)
    checks.expect("the bridge answers once the extension is loaded", wait_for_bridge(), "no live bridge")
    chromium.evaluate("new Promise(done => chrome.bookmarks.create({parentId: '1', title: %s}, done))"
                      % json.dumps(FOLDER))
    listed = cli_run(args.cli, "folders", bookmarks, "--format", "Chromium")
    checks.expect("folders lists the folder Chromium just made", "\t%s\t" % FOLDER in listed.stdout, listed.stdout)

    last = cli_run(args.cli, "add", bookmarks, "--format", "Chromium", "--folder", FOLDER, "--last", "--url", URL,
                   "--description", TITLE)
    first = cli_run(args.cli, "add", bookmarks, "--format", "Chromium", "--folder", FOLDER, "--first", "--url",
                    FIRST_URL, "--description", "First")
    checks.expect("add files into the running Chromium and says so",
                  last.returncode == 0 and "filed into the running Chromium" in last.stderr, last.stderr.strip())
    checks.expect("... the second, first", first.returncode == 0, first.stderr.strip())
    tree = chromium.evaluate("new Promise(done => chrome.bookmarks.getTree(done))") or []
    root = tree[0] if tree else {}
    hits, first_hits = find_in_tree(root, URL), find_in_tree(root, FIRST_URL)
    print(json.dumps({"url": hits, "first": first_hits}))
    checks.expect("Chromium's own tree shows it at once, in the folder, last, with its title",
                  len(hits) == 1 and hits[0][0][-1] == FOLDER and hits[0][1] == 1 and hits[0][2] == TITLE, hits)
    checks.expect("... and the one filed first at the top", len(first_hits) == 1 and first_hits[0][1] == 0,
                  first_hits)
    answered = []
    timed_adds(args.cli, bookmarks, FOLDER, checks, answered)
    checks.expect("Chromium closes", chromium.close() == 0)

    with open(bookmarks, encoding="utf-8") as f:
        saved = json.load(f)
    placed = []

    def walk(node, folder):
        for child in node.get("children", []):
            if child.get("url") == URL:
                placed.append((folder, child.get("name")))
            walk(child, child.get("name"))
    for root_node in saved["roots"].values():
        if isinstance(root_node, dict):
            walk(root_node, root_node.get("name"))
    checks.expect("after Chromium closed, its Bookmarks file holds the bookmark exactly once, in the folder",
                  placed == [(FOLDER, TITLE)], placed)
    checks.expect("the held bookmark still waits (only the window's timer files it)",
                  HELD_URL not in json.dumps(saved) and holding_file_has(HELD_URL))
    return answered


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--browser", choices=["firefox", "chromium"], required=True)
    parser.add_argument("--firefox", default=shutil.which("firefox-esr") or shutil.which("firefox") or "firefox-esr")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--keep", help="make the throwaway home here and leave it")
    args = parser.parse_args()
    args.cli = os.path.abspath(args.cli)
    work = args.keep or tempfile.mkdtemp(prefix="markstow-bridge-")
    os.makedirs(work, exist_ok=True)
    setup_home(work)
    name = "Firefox" if args.browser == "firefox" else "Chromium"
    checks = common.Checks(name + " bridge")
    cli_run(args.cli, "settings")  # the settings file, seeded
    install = cli_run(args.cli, "bridge", "install", "--browser", args.browser)
    checks.expect("bridge install writes the host manifest into the throwaway home", install.returncode == 0,
                  install.stdout + install.stderr)
    try:
        (run_firefox if args.browser == "firefox" else run_chromium)(args, work, checks)
    except Exception as error:  # noqa: BLE001 - any failure to drive the browser
        print("could not drive %s: %s" % (name, error))
        return 2
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
