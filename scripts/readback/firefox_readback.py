#!/usr/bin/env python3
"""Reads what markstow-cli files into a Firefox profile back through Firefox.

A throwaway profile is made by Firefox itself (headless); markstow-cli adds a
folder, two bookmarks and a separator while Firefox is closed (and is refused
while it runs); Firefox is started again and asked, through its remote protocol
on the loopback address, for the bookmarks by URL and for the folder's
children. It is then quit cleanly through the same protocol, which writes its
own HTML export of the bookmarks; the export must hold them in the folder.

Usage: firefox_readback.py --cli PATH/markstow-cli [--firefox firefox-esr] [--keep DIR]
Exit 0 when every check passed, 1 when one failed, 2 when Firefox could not be driven.
"""

import argparse
import html.parser
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import readback_common as common

FOLDER = "Filed by Markstow"
# An IDN host in upper case, a blank and a non-ASCII query: Firefox stores the
# URL in its own form and finds it by the hash of that form.
FIRST_URL = "https://BÜCHER.example/Neue Bücher?q=ü"
FIRST_FORM = "https://xn--bcher-kva.example/Neue%20B%C3%BCcher?q=%C3%BC"
FIRST_TITLE = "Bücher <neu> & \"alt\""
SECOND_URL = "http://www.example.org:8080/path"
SECOND_TITLE = "Second, filed first"
# Firefox's own bookmark, made before Markstow touches the file, must survive.
OWN_URL = "https://own.example/kept"
OWN_FOLDER = "Made by Firefox"

# What Firefox's triggers and its maintenance keep consistent, row by row.
KEPT_ROWS = (
    "SELECT 'b', b.id, b.type, b.fk, b.parent, b.position, b.title, b.guid, b.syncChangeCounter"
    " FROM moz_bookmarks b UNION ALL"
    " SELECT 'p', p.id, p.url, p.url_hash, p.rev_host, p.guid, p.foreign_count, p.origin_id, p.hidden"
    " FROM moz_places p UNION ALL"
    " SELECT 'o', o.id, o.prefix, o.host, NULL, NULL, NULL, NULL, NULL FROM moz_origins o")

PREFS = {
    # The remote protocol on a port of our choosing, loopback only.
    "marionette.port": 0,
    # Firefox writes its bookmarks as HTML when it quits cleanly.
    "browser.bookmarks.autoExportHTML": True,
    "browser.bookmarks.file": "",
    # Network off: every connection goes to a closed loopback port, and the
    # services that would call home are off.
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.socks": "127.0.0.1",
    "network.proxy.socks_port": 9,
    "network.proxy.allow_hijacking_localhost": False,
    "network.proxy.no_proxies_on": "127.0.0.1",
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "app.update.auto": False,
    "app.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "extensions.update.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/v1",
    "browser.newtabpage.enabled": False,
    "browser.aboutwelcome.enabled": False,
}


def write_prefs(profile, export):
    prefs = dict(PREFS, **{"browser.bookmarks.file": export})
    with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as out:
        for key, value in prefs.items():
            out.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))


class Marionette:
    """The remote protocol: messages are "length:json", commands [0, id, name, params]."""

    def __init__(self, port, deadline):
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=60)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.buffer = b""
        self.next_id = 0
        self.read()  # the greeting

    def read(self):
        while b":" not in self.buffer:
            self.fill()
        length, _, rest = self.buffer.partition(b":")
        length = int(length)
        self.buffer = rest
        while len(self.buffer) < length:
            self.fill()
        message, self.buffer = self.buffer[:length], self.buffer[length:]
        return json.loads(message)

    def fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise ConnectionError("Firefox closed the remote protocol connection")
        self.buffer += chunk

    def send(self, name, params=None):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, params or {}]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            reply = self.read()
            if reply[0] == 1 and reply[1] == self.next_id:
                if reply[2]:
                    raise RuntimeError("%s: %s" % (name, reply[2]))
                return reply[3]

    def chrome_script(self, body):
        """Runs an async function body in the browser's own (chrome) scope."""
        script = (
            "const { PlacesUtils } = ChromeUtils.importESModule('resource://gre/modules/PlacesUtils.sys.mjs');"
            "return (async () => {" + body + "})();"
        )
        return self.send("WebDriver:ExecuteScript", {"script": script, "args": []}).get("value")


class Firefox:
    def __init__(self, binary, profile):
        self.profile = profile
        port_file = os.path.join(profile, "MarionetteActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        env = dict(os.environ, MOZ_HEADLESS="1", MOZ_CRASHREPORTER_DISABLE="1")
        self.log = open(os.path.join(os.path.dirname(profile), "firefox.log"), "ab")
        self.process = subprocess.Popen(
            [binary, "-headless", "-no-remote", "-profile", profile, "--marionette", "-remote-allow-system-access"],
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        deadline = time.monotonic() + 90
        while not os.path.exists(port_file):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("Firefox did not open its remote protocol (see firefox.log)")
            time.sleep(0.2)
        time.sleep(0.2)
        with open(port_file) as f:
            port = int(f.read().strip())
        self.remote = Marionette(port, deadline)
        self.remote.send("WebDriver:NewSession", {})
        self.remote.send("Marionette:SetContext", {"value": "chrome"})
        # Places is ready once its first query answers.
        self.remote.chrome_script("await PlacesUtils.bookmarks.fetch(PlacesUtils.bookmarks.menuGuid); return 1;")

    def quit(self):
        """A clean quit: Firefox runs its shutdown, which writes the HTML export."""
        try:
            self.remote.send("Marionette:Quit", {"flags": ["eAttemptQuit"]})
        except (ConnectionError, OSError):
            pass
        try:
            return self.process.wait(timeout=90)
        finally:
            self.log.close()


class Export_Reader(html.parser.HTMLParser):
    """Firefox's HTML export: the folder path of each link."""

    def __init__(self):
        super().__init__()
        self.path, self.pending, self.in_h3, self.links = [], None, False, []

    def handle_starttag(self, tag, attrs):
        if tag == "h3":
            self.in_h3, self.pending = True, ""
        elif tag == "dl" and self.pending is not None:
            self.path.append(self.pending)
            self.pending = None
        elif tag == "a":
            self.links.append((dict(attrs).get("href"), list(self.path)))

    def handle_endtag(self, tag):
        if tag == "h3":
            self.in_h3 = False
        elif tag == "dl" and self.path:
            self.path.pop()

    def handle_data(self, data):
        if self.in_h3:
            self.pending += data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--firefox", default=shutil.which("firefox-esr") or shutil.which("firefox") or "firefox-esr")
    parser.add_argument("--keep", help="make the throwaway profile here and leave it")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="markstow-firefox-")
    os.makedirs(work, exist_ok=True)
    profile = os.path.join(work, "profile")
    os.makedirs(profile, exist_ok=True)
    export = os.path.join(work, "bookmarks-export.html")
    write_prefs(profile, export)
    places = os.path.join(profile, "places.sqlite")
    checks = common.Checks("Firefox")
    version = subprocess.run([args.firefox, "--version"], capture_output=True, text=True).stdout.strip()
    print("browser: %s; profile: %s" % (version, profile))

    try:
        firefox = Firefox(args.firefox, profile)
    except Exception as error:  # noqa: BLE001 - any failure to drive the browser
        print("could not drive Firefox: %s" % error)
        return 2
    firefox.remote.chrome_script(
        "await PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.toolbarGuid,"
        " url: %s, title: 'Firefox own'});"
        "await PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.menuGuid,"
        " type: PlacesUtils.bookmarks.TYPE_FOLDER, title: %s}); return 1;" % (json.dumps(OWN_URL), json.dumps(OWN_FOLDER)))
    listed = common.run_cli(args.cli, "folders", "--format", "Firefox", places)
    checks.expect("while Firefox runs, its folders are listed (read from a copy)",
                  listed.returncode == 0 and OWN_FOLDER in listed.stdout, listed.stdout + listed.stderr)
    refused = common.run_cli(args.cli, "add", "--format", "Firefox", "--folder", "Bookmarks Menu",
                             "--url", "https://refused.example/", "--description", "x", places)
    checks.expect("a save while Firefox runs is refused (exit 1, naming Firefox)",
                  refused.returncode == 1 and "Firefox" in refused.stderr, refused.stderr.strip())
    checks.expect("Firefox quits cleanly", firefox.quit() == 0)

    steps = [
        ("add-folder", "--format", "Firefox", "--folder", "Bookmarks Menu", "--name", FOLDER, places),
        ("add", "--format", "Firefox", "--folder", FOLDER, "--last", "--url", FIRST_URL,
         "--description", FIRST_TITLE, places),
        ("add-separator", "--format", "Firefox", "--folder", FOLDER, places),
        ("add", "--format", "Firefox", "--folder", FOLDER, "--first", "--url", SECOND_URL,
         "--description", SECOND_TITLE, places),
    ]
    for step in steps:
        result = common.run_cli(args.cli, *step)
        checks.expect("markstow-cli " + step[0], result.returncode == 0, result.stderr.strip())

    try:
        firefox = Firefox(args.firefox, profile)
    except Exception as error:  # noqa: BLE001
        print("could not drive Firefox: %s" % error)
        return 2
    found = firefox.remote.chrome_script(
        "const out = {};"
        "for (const url of %s) {"
        "  const hits = [];"
        "  await PlacesUtils.bookmarks.fetch({url: new URL(url)}, b => hits.push(b), {includePath: true});"
        "  out[url] = hits.map(b => ({title: b.title, index: b.index, path: b.path.map(p => p.title),"
        "                             url: b.url.href}));"
        "}"
        "const folder = (await PlacesUtils.promiseBookmarksTree(PlacesUtils.bookmarks.menuGuid))"
        "  .children.find(c => c.title == %s);"
        "out.children = folder ? folder.children.map(c => c.type + ' ' + (c.title || '') + ' ' + (c.uri || '')) : null;"
        "const db = await PlacesUtils.promiseDBConnection();"
        "out.integrity = (await db.execute('PRAGMA integrity_check'))[0].getResultByIndex(0);"
        # Firefox's own maintenance mends whatever it finds incoherent: it must find nothing to mend.
        "const rows = async () => (await db.execute(%s)).map(r => JSON.stringify("
        "  Array.from({length: r.numEntries}, (_, i) => r.getResultByIndex(i))));"
        "const before = await rows();"
        "const { PlacesDBUtils } = ChromeUtils.importESModule('resource://gre/modules/PlacesDBUtils.sys.mjs');"
        "const tasks = await PlacesDBUtils.checkAndFixDatabase();"
        "out.maintenance_failed = [...tasks].filter(([, task]) => !task.succeeded).map(([name]) => name);"
        "const after = await rows();"
        "out.mended = before.filter(r => !after.includes(r)).concat(after.filter(r => !before.includes(r)));"
        "return out;" % (json.dumps([FIRST_URL, FIRST_FORM, SECOND_URL, OWN_URL]), json.dumps(FOLDER),
                         json.dumps(KEPT_ROWS)))
    print(json.dumps(found, ensure_ascii=False, indent=1))

    def one(url):
        hits = found.get(url) or []
        return hits[0] if len(hits) == 1 else None

    first, second, own = one(FIRST_URL), one(SECOND_URL), one(OWN_URL)
    checks.expect("Firefox finds the first bookmark by the URL as copied", first is not None)
    checks.expect("... and by its stored form", one(FIRST_FORM) is not None)
    checks.expect("... in the folder, with its title",
                  first and first["path"] == ["menu", FOLDER] and first["title"] == FIRST_TITLE
                  and first["url"] == FIRST_FORM, first)
    checks.expect("the bookmark filed first is first in the folder", second and second["index"] == 0, second)
    checks.expect("the folder holds: the second, the first, the separator",
                  found["children"] == [
                      "text/x-moz-place %s %s" % (SECOND_TITLE, SECOND_URL),
                      "text/x-moz-place %s %s" % (FIRST_TITLE, FIRST_FORM),
                      "text/x-moz-place-separator  ",
                  ], found["children"])
    checks.expect("Firefox's own bookmark is kept", own and own["path"] == ["toolbar"], own)
    checks.expect("the database passes SQLite's integrity check", found.get("integrity") == "ok",
                  found.get("integrity"))
    checks.expect("Firefox's maintenance runs each of its tasks", found.get("maintenance_failed") == [],
                  found.get("maintenance_failed"))
    checks.expect("... and finds nothing to mend in bookmarks, pages and origins", found.get("mended") == [],
                  found.get("mended"))
    checks.expect("Firefox quits cleanly again", firefox.quit() == 0)

    reader = Export_Reader()
    try:
        with open(export, encoding="utf-8") as f:
            reader.feed(f.read())
    except OSError as error:
        checks.expect("Firefox wrote its HTML export on quitting", False, str(error))
    else:
        links = dict(reader.links)
        checks.expect("Firefox's HTML export holds the first bookmark in the folder",
                      links.get(FIRST_FORM, [])[-1:] == [FOLDER], links.get(FIRST_FORM))
        checks.expect("... and the second", links.get(SECOND_URL, [])[-1:] == [FOLDER], links.get(SECOND_URL))
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
