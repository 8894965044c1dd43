#!/usr/bin/env python3
"""Reads what markstow-cli files into a Chromium profile back through Chromium.

A throwaway user-data folder gets a Bookmarks file written by Chromium itself
(headless, driven over --remote-debugging-pipe, one bookmark made through its
own bookmarks API); markstow-cli is refused while Chromium runs, then adds a
folder and two bookmarks once it has closed; Chromium is started again and its
loaded bookmark tree is read on chrome://bookmarks. After Chromium closes, the
file must still carry the ids and GUIDs we wrote (Chromium rewrites the file
when an id or GUID is missing or repeated).

Usage: chromium_readback.py --cli PATH/markstow-cli [--chromium chromium] [--keep DIR]
Exit 0 when every check passed, 1 when one failed, 2 when Chromium could not be driven.
"""

import argparse
import difflib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import readback_common as common

FOLDER = "Filed by Markstow"
FIRST_URL = "https://example.org/a?b=c&d=<e>"
FIRST_FORM = "https://example.org/a?b=c&d=%3Ce%3E"  # as Chromium keeps it once loaded
FIRST_TITLE = "<script> & \u201cquotes\u201d \u2028 after a line separator"
SECOND_URL = "http://www.example.com:8080/second"
SECOND_TITLE = "Second, filed first"
OWN_URL = "https://own.example/kept"
OWN_TITLE = "Chromium's own <b>"


class Chromium:
    """The DevTools protocol over the pipe: JSON messages ended by a NUL byte, fd 3 in and fd 4 out."""

    def __init__(self, binary, user_data, extension=None):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        # The pipes' own descriptors close on exec; their copies at 3 and 4 stay.
        # Copied away first, since either may itself be 3 or 4.
        def child_pipes():
            read_end, write_end = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        flags = [
            "--headless", "--remote-debugging-pipe", "--user-data-dir=" + user_data,
            "--no-first-run", "--no-default-browser-check", "--disable-sync",
            "--disable-background-networking", "--disable-component-update", "--disable-default-apps",
            "--disable-extensions", "--metrics-recording-only", "--no-pings",
            # Network off: every connection goes to a closed loopback port.
            "--proxy-server=127.0.0.1:9", "--proxy-bypass-list=<-loopback>",
            "--disable-gpu", "about:blank",
        ]
        if extension:  # the one extension loaded, unpacked
            flags[flags.index("--disable-extensions")] = "--load-extension=" + extension
            flags.insert(0, "--disable-extensions-except=" + extension)
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium's sandbox refuses to start as root
        self.log = open(os.path.join(os.path.dirname(user_data), "chromium.log"), "ab")
        self.process = subprocess.Popen([binary, *flags], stdout=self.log, stderr=subprocess.STDOUT,
                                        preexec_fn=child_pipes, close_fds=False)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        target = self.send("Target.createTarget", {"url": "chrome://bookmarks"})["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        deadline = time.monotonic() + 60
        while self.evaluate("typeof chrome !== 'undefined' && !!chrome.bookmarks") is not True:
            if time.monotonic() > deadline:
                raise RuntimeError("chrome://bookmarks did not offer its bookmarks API")
            time.sleep(0.2)

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = os.read(self.from_browser, 65536)
                if not chunk:
                    raise ConnectionError("Chromium closed its debugging pipe")
                self.buffer += chunk
            raw, _, self.buffer = self.buffer.partition(b"\0")
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, self.session)
        if "exceptionDetails" in result:
            raise RuntimeError(json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    def close(self):
        """Browser.close shuts down as the window's own quit does: pending bookmark writes are flushed."""
        try:
            self.send("Browser.close")
        except (ConnectionError, OSError):
            pass
        try:
            return self.process.wait(timeout=60)
        finally:
            os.close(self.to_browser)
            os.close(self.from_browser)
            self.log.close()


def nodes(node, path=()):
    """Every node of a bookmark tree with the titles of the folders above it."""
    yield node, path
    for child in node.get("children", []):
        yield from nodes(child, path + (node.get("title", ""),))


def ids_and_guids(bookmarks_path):
    with open(bookmarks_path, encoding="utf-8") as f:
        document = json.load(f)
    seen = []
    for root in document["roots"].values():
        if isinstance(root, dict):
            seen += [(n.get("id"), n.get("guid")) for n, _ in nodes(root)]
    return seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--keep", help="make the throwaway profile here and leave it")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="markstow-chromium-")
    user_data = os.path.join(work, "user-data")
    os.makedirs(user_data, exist_ok=True)
    bookmarks = os.path.join(user_data, "Default", "Bookmarks")
    checks = common.Checks("Chromium")
    version = subprocess.run([args.chromium, "--version"], capture_output=True, text=True).stdout.strip()
    print("browser: %s; profile: %s" % (version, user_data))

    try:
        chromium = Chromium(args.chromium, user_data)
        chromium.evaluate("new Promise(done => chrome.bookmarks.create("
                          "{parentId: '1', title: %s, url: %s}, done))" % (json.dumps(OWN_TITLE), json.dumps(OWN_URL)))
    except Exception as error:  # noqa: BLE001 - any failure to drive the browser
        print("could not drive Chromium: %s" % error)
        return 2
    # Chromium writes its bookmarks a moment after a change.
    deadline = time.monotonic() + 30
    while not os.path.exists(bookmarks) and time.monotonic() < deadline:
        time.sleep(0.2)
    refused = common.run_cli(args.cli, "add", "--format", "Chromium", "--folder", "Other bookmarks",
                             "--url", "https://refused.example/", "--description", "x", bookmarks)
    checks.expect("a save while Chromium runs is refused (exit 1, naming the browser)",
                  refused.returncode == 1 and "Chromium is running" in refused.stderr, refused.stderr.strip())
    checks.expect("Chromium closes cleanly", chromium.close() == 0)
    checks.expect("Chromium wrote its Bookmarks file", os.path.exists(bookmarks))

    with open(bookmarks, "rb") as f:
        browser_written = f.read()
    steps = [
        ("add-folder", "--format", "Chromium", "--folder", "Bookmarks bar", "--name", FOLDER, bookmarks),
        ("add", "--format", "Chromium", "--folder", FOLDER, "--last", "--url", FIRST_URL,
         "--description", FIRST_TITLE, bookmarks),
        ("add", "--format", "Chromium", "--folder", FOLDER, "--first", "--url", SECOND_URL,
         "--description", SECOND_TITLE, bookmarks),
    ]
    for step in steps:
        result = common.run_cli(args.cli, *step)
        checks.expect("markstow-cli " + step[0], result.returncode == 0, result.stderr.strip())
    with open(bookmarks, "rb") as f:
        written = f.read()
    ours = ids_and_guids(bookmarks)
    # Our additions are new lines; of the browser's own lines only the checksum
    # and the changed folders' times may differ.
    changed = [line for line in difflib.ndiff(browser_written.decode().splitlines(), written.decode().splitlines())
               if line.startswith("- ")]
    checks.expect("every line Chromium wrote is kept but the checksum and the folders' date_modified",
                  changed and all('"checksum"' in line or '"date_modified"' in line for line in changed), changed)

    try:
        chromium = Chromium(args.chromium, user_data)
        tree = chromium.evaluate("new Promise(done => chrome.bookmarks.getTree(done))")
    except Exception as error:  # noqa: BLE001
        print("could not drive Chromium: %s" % error)
        return 2
    found = {n["url"]: (n, path) for n, path in nodes(tree[0]) if "url" in n}
    folder = next((n for n, _ in nodes(tree[0]) if n.get("title") == FOLDER and "url" not in n), None)
    print(json.dumps(folder, ensure_ascii=False, indent=1))
    first, second, own = found.get(FIRST_FORM), found.get(SECOND_URL), found.get(OWN_URL)
    checks.expect("Chromium loads the folder in the bookmarks bar",
                  folder is not None and folder.get("parentId") == "1", folder)
    # Chromium shows a line separator in a title as a blank, as it does for its own titles.
    checks.expect("... the first bookmark in it, with its title",
                  first and first[1][-1] == FOLDER and first[0]["title"] == FIRST_TITLE.replace("\u2028", " "), first)
    checks.expect("... the bookmark filed first at the top",
                  folder and [c.get("url") for c in folder.get("children", [])] == [SECOND_URL, FIRST_FORM],
                  folder and folder.get("children"))
    checks.expect("Chromium's own bookmark is kept", own and own[0]["title"] == OWN_TITLE, own)
    checks.expect("Chromium closes cleanly again", chromium.close() == 0)
    after = ids_and_guids(bookmarks)
    checks.expect("after Chromium ran, the file keeps the ids and GUIDs we wrote", after == ours,
                  [x for x in after if x not in ours])
    with open(bookmarks, "rb") as f:
        print("the file after Chromium ran is %s the file markstow-cli wrote"
              % ("byte for byte" if f.read() == written else "not byte for byte"))
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
