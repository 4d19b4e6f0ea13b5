#!/usr/bin/python3
"""The README's commands work after the two set-up commands alone.

Every command the README shows (indented blocks, and inline code that starts
with a program) must come from a package the set-up installs for that part of
the README -- the `run` set before "For developers", the `test` set from
there on, or what those bring with them -- or from a package every Debian
system has (priority required), or the README must name the package that
brings it. Then the "Installing" block
and the manual page command run for real, into a scratch prefix.

usage: check_readme.py README BUILD_DIR INSTALL_DEPS
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# Our own programs and the repository's scripts need no package.
OWN = re.compile(r"^(stochord|stochord-cli|build/|scripts/|tests/|bench/|\./|\.\.\.)")
# Words that only carry the real command.
WRAPPERS = {"env", "sudo", "exec", "time", "xargs"}


def sections(text):
    """(heading, body, for_developers) for every '## ' section."""
    parts = re.split(r"^## (.*)$", text, flags=re.M)
    developers = False
    for i in range(1, len(parts), 2):
        heading = parts[i].strip()
        developers = developers or heading == "For developers"
        yield heading, parts[i + 1], developers


def block_commands(body):
    """Commands of the indented blocks, continuation lines joined."""
    commands, pending, fenced = [], "", False
    for line in body.splitlines():
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced or not line.startswith("    "):
            pending = ""
            continue
        line = pending + line.strip()
        if line.endswith("\\"):
            pending = line[:-1] + " "
            continue
        pending = ""
        commands.append(line)
    return commands


def inline_commands(body):
    """Inline code spans that run a program found on this system."""
    found = []
    for span in re.findall(r"`([^`\n]+)`", body):
        words = span.split()
        if len(words) < 2 or words[0].startswith("-"):
            continue
        first = words[0]
        if OWN.match(first) or shutil.which(first):
            found.append(span)
    return found


def programs(command):
    """The program each piece of a pipeline or command list starts."""
    names = []
    # Only a bar between spaces is a pipe: "OUT.svg|OUT.png" is one word.
    for piece in re.split(r"\s(?:\|\||&&|\|)\s|;", command):
        try:
            words = shlex.split(piece, comments=True)
        except ValueError:
            words = piece.split()
        while words and (words[0] in WRAPPERS or re.match(r"^[A-Z_][A-Z0-9_]*=", words[0])):
            words.pop(0)
            # env's and xargs's own options
            while words and words[0].startswith("-"):
                words.pop(0)
        if words and not OWN.match(words[0]) and not words[0].startswith(("<", ">", "$")):
            names.append(words[0])
    return names


def package_of(program):
    path = shutil.which(program)
    if path is None:
        return None, None
    candidates = [path, os.path.realpath(path)]
    for base in (path, os.path.realpath(path)):
        if base.startswith("/usr/"):
            candidates.append(base[len("/usr"):])
        else:
            candidates.append("/usr" + base)
    for candidate in candidates:
        out = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if out.returncode == 0:
            return path, out.stdout.split(":")[0].strip()
    return path, None


def installed_with(packages):
    """The packages and everything apt installs with them (their dependencies)."""
    out = subprocess.run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
                          "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances"]
                         + packages, capture_output=True, text=True, check=True)
    return {line.strip() for line in out.stdout.splitlines() if not line.startswith(" ")}


def always_there(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Priority} ${Essential}", package],
                         capture_output=True, text=True)
    return out.returncode == 0 and (out.stdout.startswith("required") or "yes" in out.stdout)


def check_packages(text, install_deps):
    sets = {}
    for which in ("run", "test"):
        out = subprocess.run(["bash", install_deps, "list", which], capture_output=True,
                             text=True, check=True)
        sets[which] = installed_with(out.stdout.split())
    failures = []
    for heading, body, developers in sections(text):
        wanted = sets["test" if developers else "run"]
        for command in block_commands(body) + inline_commands(body):
            for program in programs(command):
                path, package = package_of(program)
                if path is None:
                    failures.append(f'"{heading}": {program} ({command}) is not on this system')
                elif package is None:
                    failures.append(f'"{heading}": no Debian package holds {path} ({command})')
                elif not (package in wanted or always_there(package) or package in text):
                    which = "test" if developers else "run"
                    failures.append(f'"{heading}": {program} comes with {package}, which the '
                                    f'{which} set does not install and the README does not name')
    return failures


def run_install_block(text, build):
    """The "Installing" block and the manual page command, into a scratch prefix."""
    failures = []
    body = next(b for h, b, _ in sections(text) if h == "Installing")
    manual = re.search(r"`(man -l [^`]+)`", text)
    commands = block_commands(body) + ([manual.group(1)] if manual else [])
    if not manual:
        failures.append("the README shows no `man -l` command for the manual pages")
    with tempfile.TemporaryDirectory() as prefix:
        env = dict(os.environ, MANPAGER="cat", PAGER="cat", MANWIDTH="80")
        desktop = os.path.isfile(os.path.join(build, "app", "stochord"))
        for command in commands:
            command = command.replace("~/.local", prefix).replace("build/release", build)
            # A build without the desktop program installs no MIME type or
            # desktop entry for the database updates to read.
            if not desktop and command.startswith(("update-mime-database", "update-desktop-database")):
                continue
            out = subprocess.run(["bash", "-c", command], capture_output=True, text=True, env=env)
            if out.returncode != 0:
                failures.append(f"{command}: status {out.returncode}: {out.stderr.strip()}")
            elif command.startswith("man "):
                if "stochord-cli" not in out.stdout:
                    failures.append(f"{command}: the page did not come out")
        mime = os.path.join(prefix, "share/mime/mime.cache")
        apps = os.path.join(prefix, "share/applications/mimeinfo.cache")
        if desktop and not os.path.isfile(mime):
            failures.append("no MIME database after the README's update-mime-database")
        if os.path.isfile(os.path.join(prefix, "share/applications/stochord.desktop")):
            if not os.path.isfile(apps) or "stochord.desktop" not in open(apps).read():
                failures.append("the desktop database does not list stochord.desktop")
    return failures


def main():
    readme, build, install_deps = sys.argv[1:4]
    if not (shutil.which("dpkg") and shutil.which("apt-cache")):
        print("no dpkg and apt-cache here: the README's packages cannot be checked")
        return 77
    text = open(readme, encoding="utf-8").read()
    failures = check_packages(text, install_deps) + run_install_block(text, build)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
