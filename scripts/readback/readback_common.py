"""What the read-back scripts share: running markstow-cli and keeping the checks."""

import subprocess


def run_cli(cli, *args):
    result = subprocess.run([cli, *args], capture_output=True, text=True)
    print("$ markstow-cli %s -> %d" % (" ".join(args), result.returncode))
    return result


class Checks:
    def __init__(self, browser):
        self.browser = browser
        self.failed = 0
        self.passed = 0

    def expect(self, what, ok, detail=None):
        ok = bool(ok)
        self.passed += ok
        self.failed += not ok
        print("%s %s%s" % ("PASS" if ok else "FAIL", what, "" if ok or detail is None else ": %s" % (detail,)))

    def report(self):
        print("%s read-back: %d passed, %d failed" % (self.browser, self.passed, self.failed))
        return 0 if self.failed == 0 and self.passed > 0 else 1
