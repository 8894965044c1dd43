#!/usr/bin/env python3
"""Writes the manual pages and the shell completions from the programs' own help.

    make_manuals.py OUT_DIR DATE MARKSTOW_CLI [MARKSTOW]

Run on the programs just built, so a page or a completion can never drift from
what --help says: markstow-cli.1 (every command's help in it), markstow.1 when
the window program is given, and completions for bash, zsh and fish.
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"^\s+(?:(-\w),)?(--[\w-]+)(?:[ =]([A-Z][A-Z_]*))?(?:\s{2,}(.*))?$")
COMMAND = re.compile(r"^  ([a-z][\w-]*)\s{2,}(.*)$")


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True, check=True, env=dict(os.environ, LC_ALL="C"))
    return done.stdout


def commands_of(help_text):
    found, inside = [], False
    for line in help_text.splitlines():
        if line.rstrip().endswith(":") and not line.startswith(" "):
            inside = line.startswith("Commands")
            continue
        match = COMMAND.match(line) if inside else None
        if match:
            found.append((match.group(1), match.group(2)))
        elif inside and not line.strip():
            inside = False
    return found


def options_of(help_text):
    options = []
    for line in help_text.splitlines():
        match = OPTION.match(line)
        if match:
            options.append({"short": match.group(1), "long": match.group(2), "value": match.group(3),
                            "text": (match.group(4) or "").strip()})
    return options


def formats_of(help_text):
    flat = " ".join(help_text.split())
    match = re.search(r"FORMAT is one of: (.*?)\.(?:\s|$)", flat)
    return [name.strip() for name in match.group(1).split(",")] if match else []


def roff_text(text):
    lines = []
    for line in text.rstrip("\n").splitlines():
        line = line.replace("\\", "\\e").replace("-", "\\-")
        lines.append("\\&" + line if line.startswith((".", "'")) else line)
    return "\n".join(lines)


def page(name, summary, date, version, sections):
    out = ['.TH %s 1 "%s" "%s" "User Commands"' % (name.upper(), date, version),
           ".SH NAME", "%s \\- %s" % (name, summary.rstrip(".").replace("-", "\\-"))]
    for title, body in sections:
        out += [".SH " + title, ".nf", roff_text(body), ".fi"]
    return "\n".join(out) + "\n"


def shell_words(words):
    return " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)


def bash_completion(commands, options, formats):
    cases = []
    for name, _ in commands:
        cases.append('        %s) opts="%s" ;;' % (name, " ".join(o["long"] for o in options[name])))
    value_options = sorted({o["long"] for name, _ in commands for o in options[name] if o["value"]})
    return """# bash completion for markstow-cli, made from its --help.
_markstow_cli() {
    local cur prev command opts i
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} != -* ]] && { command=${COMP_WORDS[i]}; break; }
    done
    if [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "%s" -- "$cur")
        return
    fi
    if [[ $prev == --format ]]; then
        local IFS=$'\\n'
        mapfile -t COMPREPLY < <(compgen -W "$(printf '%%q\\n' %s)" -- "$cur")
        return
    fi
    case $prev in
        %s) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
    esac
    case $command in
%s
        *) opts= ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$opts" -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}
complete -o filenames -F _markstow_cli markstow-cli
""" % (" ".join(["--help", "--version"] + [n for n, _ in commands]), shell_words(formats),
       "|".join(o for o in value_options if o != "--format") or "--no-such-option", "\n".join(cases))


def zsh_quote(text):
    return text.replace("\\", "\\\\").replace("'", "'\\''").replace("[", "\\[").replace("]", "\\]").replace(":", "\\:")


def zsh_completion(commands, options, formats):
    lines = ["#compdef markstow-cli", "# zsh completion for markstow-cli, made from its --help.", "",
             "_markstow_cli() {", "    local -a commands formats",
             "    commands=(" + " ".join("'%s:%s'" % (n, zsh_quote(d)) for n, d in commands) + ")",
             "    formats=(" + " ".join("'%s'" % f.replace("'", "'\\''") for f in formats) + ")",
             "    if (( CURRENT == 2 )); then", "        _describe command commands", "        return", "    fi",
             "    case ${words[2]} in"]
    for name, _ in commands:
        specs = []
        for o in options[name]:
            action = ""
            if o["value"] == "FORMAT":
                action = ":format:($formats)"
            elif o["value"]:
                action = ":%s:_files" % o["value"].lower()
            specs.append("'%s[%s]%s'" % (o["long"], zsh_quote(o["text"]), action))
        lines.append("        %s) _arguments %s '*:file:_files' ;;" % (name, " ".join(specs)))
    lines += ["    esac", "}", "", '_markstow_cli "$@"', ""]
    return "\n".join(lines)


def fish_completion(commands, options, formats):
    names = " ".join(n for n, _ in commands)
    lines = ["# fish completion for markstow-cli, made from its --help.",
             "complete -c markstow-cli -n 'not __fish_seen_subcommand_from %s' -f" % names]
    for name, text in commands:
        lines.append("complete -c markstow-cli -n 'not __fish_seen_subcommand_from %s' -a %s -d %s"
                     % (names, name, shell_words([text])))
    for name, _ in commands:
        for o in options[name]:
            if o["long"] == "--help":
                continue
            line = "complete -c markstow-cli -n '__fish_seen_subcommand_from %s' -l %s" % (name, o["long"][2:])
            if o["short"]:
                line += " -s " + o["short"][1:]
            if o["value"] == "FORMAT":
                line += " -x -a %s" % shell_words([" ".join(f.replace(" ", "\\ ") for f in formats)])
            elif o["value"]:
                line += " -r"
            lines.append(line + " -d " + shell_words([o["text"]]))
    return "\n".join(lines) + "\n"


def main():
    out_dir, date, cli = sys.argv[1], sys.argv[2], sys.argv[3]
    window = sys.argv[4] if len(sys.argv) > 4 else None
    os.makedirs(out_dir, exist_ok=True)
    top = run(cli, "--help")
    version = run(cli, "--version").splitlines()[0]
    commands = commands_of(top)
    helps = {name: run(cli, name, "--help") for name, _ in commands}
    options = {name: options_of(text) for name, text in helps.items()}
    formats = formats_of(top) or formats_of(helps.get("add", ""))
    if not commands or not formats:
        sys.exit("make_manuals.py: no commands or formats found in markstow-cli --help")
    sections = [("SYNOPSIS", "markstow-cli [OPTIONS] COMMAND [ARGUMENTS]"), ("DESCRIPTION", top)]
    sections += [("COMMAND: " + name.upper(), helps[name]) for name, _ in commands]
    with open(os.path.join(out_dir, "markstow-cli.1"), "w") as f:
        f.write(page("markstow-cli", top.splitlines()[0], date, version, sections))
    if window:
        help_text = run(window, "--help")
        lines = help_text.splitlines()
        with open(os.path.join(out_dir, "markstow.1"), "w") as f:
            f.write(page("markstow", lines[1], date, run(window, "--version").splitlines()[0],
                         [("SYNOPSIS", lines[0].replace("Usage: ", "")), ("DESCRIPTION", "\n".join(lines[2:]))]))
    with open(os.path.join(out_dir, "markstow-cli.bash"), "w") as f:
        f.write(bash_completion(commands, options, formats))
    with open(os.path.join(out_dir, "_markstow-cli"), "w") as f:
        f.write(zsh_completion(commands, options, formats))
    with open(os.path.join(out_dir, "markstow-cli.fish"), "w") as f:
        f.write(fish_completion(commands, options, formats))


if __name__ == "__main__":
    main()
