#!/usr/bin/env python3
"""Runs command-line cases against the built programs, byte for byte.

A cases file holds cases separated by blank lines; '#' starts a comment line.
Each case is a list of 'field: value' lines:

  name:        what the case shows (required)
  run:         the command line, split like a shell would (shlex); its first
               word is the program, looked up by its last path component in
               --bin-dir, and passed to it unchanged as argv[0]
  argv0:       a different argv[0] for the program (optional)
  stdin:       bytes for standard input (default: none, /dev/null)
  stdin-from:  a path opened read-only as standard input instead, relative to
               the case's scratch folder (a directory gives a read error)
  stdout-to:   /dev/full, 'closed-pipe N': a pipe closed after N bytes, or
               '> NAME' or '>> NAME': a file of the scratch folder, emptied or
               appended to as by a shell's redirection, opened after stdin
  sigpipe:     'ignored' to start the program with SIGPIPE ignored
  closed:      standard descriptors to close before the program starts, any of
               'stdin', 'stdout' and 'stderr' (as a shell's <&- >&- 2>&- do); a
               closed one's expected bytes are "" (nothing reaches the runner)
  stderr-to:   'stdout' to send standard error into the pipe of standard
               output, so that 'stdout' holds both streams in the order written
  given NAME:  a file created in the scratch folder before the run
  unwritable:  a folder created in the scratch folder without write access;
               run by root, the program runs as nobody (root writes anywhere)
  stdout:      expected standard output
  stderr:      expected standard error
  stderr-has:  a text that standard error must contain (for check stops)
  status:      expected exit status, or 'signal NAME'
  file NAME:   expected contents of a file in the scratch folder, 'absent',
               or 'size N' for its length in bytes
  timeout:     seconds (default 20)

A value is one or more pieces, joined: C-escaped double-quoted strings, each
optionally followed by '* N' to repeat it N times, and @golden/NAME for a file
of the golden folder beside this script. Continuation
lines start with blanks.
With --program NAME, every '{program}' in a case's fields reads NAME: one cases
file for what several programs share, run once per program.
Prints one line per failure and ends with 'N passed, M failed'.
"""

import argparse
import codecs
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STANDARD_DESCRIPTORS = {"stdin": 0, "stdout": 1, "stderr": 2}


def decode_value(text, where):
    """Returns the bytes of a value: quoted C strings and @golden/NAME pieces, joined."""
    out = b""
    i = 0
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        if text.startswith("@golden/", i):
            j = i
            while j < len(text) and not text[j].isspace():
                j += 1
            with open(os.path.join(HERE, "golden", text[i + len("@golden/"):j]), "rb") as f:
                out += f.read()
            i = j
            continue
        if text[i] != '"':
            raise ValueError(f"{where}: expected a quoted string at {text[i:]!r}")
        j = i + 1
        while j < len(text) and text[j] != '"':
            j += 2 if text[j] == "\\" else 1
        if j >= len(text):
            raise ValueError(f"{where}: unterminated string")
        piece = codecs.escape_decode(text[i + 1:j].encode("latin-1"))[0]
        i = j + 1
        # "..." * N repeats the string N times.
        rest = text[i:].lstrip()
        if rest.startswith("*"):
            digits = rest[1:].lstrip()
            n = len(digits) - len(digits.lstrip("0123456789"))
            piece *= int(digits[:n])
            i = len(text) - len(digits) + n
        out += piece
    return out


def read_cases(path):
    """Returns the cases of a file as (line number, {field: raw text}) pairs."""
    cases = []
    fields = {}
    start = 0
    last = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines + [""], 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                cases.append((start, fields))
            fields, last = {}, None
            continue
        if line[0].isspace() and last is not None:
            fields[last] += " " + line.strip()
            continue
        key, sep, value = line.partition(":")
        if not sep:
            raise ValueError(f"{path}:{number}: no field name")
        if not fields:
            start = number
        key = key.strip()
        if key in fields:
            raise ValueError(f"{path}:{number}: field {key!r} given twice")
        fields[key] = value.strip()
        last = key
    return cases


def status_text(code):
    if code < 0:
        return "signal " + signal.Signals(-code).name
    return str(code)


def run_case(bin_dir, path, start, fields):
    """Runs one case; returns a list of failure texts."""
    where = f"{path}:{start}"
    name = fields.get("name", "?")
    words = shlex.split(fields["run"])
    program = os.path.join(bin_dir, os.path.basename(words[0]))
    argv = [fields.get("argv0", words[0])] + words[1:]
    timeout = float(fields.get("timeout", "20"))
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for key, value in fields.items():
            if key.startswith("given "):
                with open(os.path.join(scratch, key[6:].strip()), "wb") as f:
                    f.write(decode_value(value, where))
        run_as = None
        if "unwritable" in fields:
            folder = os.path.join(scratch, fields["unwritable"])
            os.mkdir(folder)
            os.chmod(folder, 0o555)
            if os.geteuid() == 0:
                # nobody reaches the scratch folder, and a copy of the program
                # there (the build folder may be private).
                os.chmod(scratch, 0o755)
                copy = os.path.join(scratch, ".program")
                shutil.copy(program, copy)
                program, run_as = copy, 65534
        user = {} if run_as is None else {"user": run_as, "group": run_as, "extra_groups": []}
        # Standard input is always a file: bytes given are written to one first.
        stdin_path = os.devnull
        if "stdin" in fields:
            stdin_path = os.path.join(scratch, ".stdin")
            with open(stdin_path, "wb") as f:
                f.write(decode_value(fields["stdin"], where))
        if "stdin-from" in fields:
            stdin_path = os.path.join(scratch, fields["stdin-from"])
        stdin_fd = os.open(stdin_path, os.O_RDONLY)
        stdout_to = fields.get("stdout-to", "")
        ignore_sigpipe = fields.get("sigpipe") == "ignored"
        closed = []
        for descriptor in fields.get("closed", "").split():
            if descriptor not in STANDARD_DESCRIPTORS:
                raise ValueError(f"{where}: closed: {descriptor!r} is no standard descriptor")
            closed.append(STANDARD_DESCRIPTORS[descriptor])

        # Runs in the child once its standard descriptors are in place.
        def preexec():
            if ignore_sigpipe:
                signal.signal(signal.SIGPIPE, signal.SIG_IGN)
            for fd in closed:
                os.close(fd)
        try:
            if stdout_to.startswith("closed-pipe"):
                limit = int(stdout_to.split()[1])
                proc = subprocess.Popen(argv, executable=program, cwd=scratch,
                                        stdin=stdin_fd, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, preexec_fn=preexec, **user)
                out = proc.stdout.read(limit)
                proc.stdout.close()
                try:
                    err = proc.stderr.read()
                    proc.wait(timeout=timeout)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
                    return [f"{where}: {name}: timed out"]
                code = proc.returncode
            else:
                out_target = subprocess.PIPE
                if stdout_to == "/dev/full":
                    out_target = open("/dev/full", "wb")
                elif stdout_to.startswith(">"):
                    mode, _, name = stdout_to.partition(" ")
                    if mode not in (">", ">>") or not name.strip():
                        raise ValueError(f"{where}: stdout-to: {stdout_to!r}")
                    out_target = open(os.path.join(scratch, name.strip()),
                                      "ab" if mode == ">>" else "wb")
                err_target = subprocess.PIPE
                if fields.get("stderr-to") == "stdout":
                    err_target = subprocess.STDOUT
                try:
                    result = subprocess.run(
                        argv, executable=program, cwd=scratch, stdin=stdin_fd,
                        stdout=out_target, stderr=err_target, timeout=timeout,
                        preexec_fn=preexec, **user)
                except subprocess.TimeoutExpired:
                    return [f"{where}: {name}: timed out"]
                finally:
                    if out_target is not subprocess.PIPE:
                        out_target.close()
                out, err, code = result.stdout or b"", result.stderr or b"", result.returncode
        finally:
            os.close(stdin_fd)

        def compare(label, expected, actual):
            if expected != actual:
                failures.append(f"{where}: {name}: {label} differs:\n"
                                f"    expected {expected[:400]!r}\n"
                                f"    actual   {actual[:400]!r}")

        if "stdout" in fields:
            compare("stdout", decode_value(fields["stdout"], where), out)
        if "stderr" in fields:
            compare("stderr", decode_value(fields["stderr"], where), err)
        if "stderr-has" in fields:
            wanted = decode_value(fields["stderr-has"], where)
            if wanted not in err:
                failures.append(f"{where}: {name}: stderr lacks {wanted!r}: {err[:400]!r}")
        if "status" in fields and fields["status"] != status_text(code):
            failures.append(f"{where}: {name}: status {status_text(code)}, "
                            f"expected {fields['status']}")
        for key, value in fields.items():
            if not key.startswith("file "):
                continue
            file_path = os.path.join(scratch, key[5:].strip())
            if value.strip() == "absent":
                if os.path.lexists(file_path):
                    failures.append(f"{where}: {name}: {key[5:]} exists")
            elif value.strip().startswith("size "):
                size = os.path.getsize(file_path) if os.path.exists(file_path) else None
                if size != int(value.split()[1]):
                    failures.append(f"{where}: {name}: {key[5:]} has size {size}, "
                                    f"expected {value.split()[1]}")
            elif not os.path.exists(file_path):
                failures.append(f"{where}: {name}: {key[5:]} was not written")
            else:
                with open(file_path, "rb") as f:
                    compare(key, decode_value(value, where), f.read())
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--program", help="the name that '{program}' stands for")
    parser.add_argument("cases", nargs="+")
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin_dir)
    passed = failed = 0
    for path in args.cases:
        for start, fields in read_cases(path):
            if args.program is not None:
                fields = {key: value.replace("{program}", args.program)
                          for key, value in fields.items()}
            for required in ("name", "run"):
                if required not in fields:
                    print(f"{path}:{start}: case without {required}")
                    failed += 1
                    break
            else:
                failures = run_case(bin_dir, path, start, fields)
                for failure in failures:
                    print(failure)
                if failures:
                    failed += 1
                else:
                    passed += 1
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed or not passed else 0)


if __name__ == "__main__":
    main()
