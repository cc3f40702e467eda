#!/usr/bin/env bash
# setup.sh - tools/setup end to end against stand-ins for apt-get, dpkg-query
# and id on the PATH, so that nothing is installed: a copy of the script in a
# scratch tree (its log lands at that tree's root), packages "installed" as
# files in a state folder. What a user sees on standard error, the exit status,
# apt-get's output in setup.log, one install when two setups run at once, and no
# lock left held by a daemon that an install starts.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
daemon_pid=
trap '[ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/tools" "$scratch/fake" "$scratch/state"
cp "$root/tools/setup" "$scratch/tree/tools/setup"
setup=$scratch/tree/tools/setup
log=$scratch/tree/setup.log
export FAKE_STATE=$scratch/state
passed=0
failed=0

cat >"$scratch/fake/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# dpkg-query -W -f=FORMAT PACKAGE: installed when the state folder has its file.
[ -e "$FAKE_STATE/${!#}" ] && printf 'install ok installed'
EOF
cat >"$scratch/fake/id" <<'EOF'
#!/usr/bin/env bash
echo "${FAKE_UID:-0}"
EOF
cat >"$scratch/fake/apt-get" <<'EOF'
#!/usr/bin/env bash
# Thirty lines of output per call, as apt-get's progress; install marks each
# package installed, and fails with status 100 on a package named "broken".
echo "apt-get $*" >>"$FAKE_STATE/calls"
for i in $(seq 30); do echo "apt-get $1: line $i"; done
case " $* " in
*" install "*)
  sleep "${FAKE_INSTALL_SECONDS:-0}"
  for p in "$@"; do
    case $p in
    -* | install | DPkg::*) ;;
    broken) echo "E: Unable to locate package broken" >&2; exit 100 ;;
    *) touch "$FAKE_STATE/$p" ;;
    esac
  done
  if [ -n "${FAKE_DAEMON:-}" ]; then
    sleep 60 </dev/null >/dev/null 2>&1 &
    echo $! >"$FAKE_STATE/daemon"
  fi
  ;;
esac
exit 0
EOF
chmod +x "$scratch/fake"/*
export PATH=$scratch/fake:$PATH

# Every build package is taken as installed, so that only the named ones are missing.
for p in cmake make g++ libgsl-dev libssl-dev; do touch "$FAKE_STATE/$p"; done

fail() {
  echo "FAIL $1: $2" >&2
  failed=$((failed + 1))
}

# check NAME STATUS STDERR [ARGS...] - runs the setup copy with the arguments,
# after a fresh start (no log, no calls); compares its status, its standard
# error and that it wrote nothing on standard output.
check() {
  local name=$1 status=$2 err=$3
  shift 3
  rm -f "$log" "$FAKE_STATE/calls"
  "$setup" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null
  local got=$? problem=
  [ "$got" = "$status" ] || problem="status $got, not $status"
  [ "$(cat "$scratch/err")" = "$err" ] || problem="$problem; stderr: $(cat "$scratch/err")"
  [ -s "$scratch/out" ] && problem="$problem; stdout: $(cat "$scratch/out")"
  if [ -n "$problem" ]; then fail "$name" "$problem"; else passed=$((passed + 1)); fi
}

check "nothing missing: silent, no apt-get, no log" 0 "" cmake
[ -e "$log" ] || [ -e "$FAKE_STATE/calls" ] && fail "nothing missing" "apt-get ran or the log was made"

FAKE_UID=1000 check "not root: the packages named, and how to install them" 1 \
  "setup: missing packages: hello; install them with: sudo apt-get install hello" hello
[ -e "$FAKE_STATE/calls" ] && fail "not root" "apt-get ran"

check "an install: one line naming the packages" 0 "setup: installing hello sl" hello sl
[ "$(grep -c '^apt-get ' "$log")" = 60 ] || fail "an install" "the log lacks apt-get's 60 lines: $(cat "$log")"
[ -e "$FAKE_STATE/hello" ] && [ -e "$FAKE_STATE/sl" ] || fail "an install" "not installed"

check "a failed install: one more line pointing at the log, apt-get's status" 100 \
  "setup: installing broken
setup: apt-get failed (status 100); its output is in $log" broken
grep -qx 'E: Unable to locate package broken' "$log" || fail "a failed install" "the log lacks the error"

# The next setup does not keep the log of the one before when it installs.
check "the log holds the last install only" 0 "setup: installing hello2" hello2
grep -q broken "$log" && fail "the log holds the last install only" "the failed install's lines are kept"

# Two at once: the second waits for the first and then finds nothing missing.
rm -f "$log" "$FAKE_STATE/calls"
FAKE_INSTALL_SECONDS=1 "$setup" test-pkg 2>"$scratch/err1" &
first=$!
sleep 0.3
FAKE_INSTALL_SECONDS=1 "$setup" test-pkg 2>"$scratch/err2"
second=$?
wait $first
first=$?
installs=$(grep -c ' install ' "$FAKE_STATE/calls")
if [ "$first$second" != 00 ] || [ "$installs" != 1 ] ||
   [ "$(cat "$scratch/err1" "$scratch/err2")" != "setup: installing test-pkg" ]; then
  fail "two at once" "statuses $first and $second, $installs installs, stderr: $(cat "$scratch/err1" "$scratch/err2")"
else
  passed=$((passed + 1))
fi

# A daemon started by an install outlives it: it holds neither setup's lock nor
# a lock that setup's caller holds on descriptor 9 (as ./run does).
exec 9>"$scratch/caller.lock"
flock 9
FAKE_DAEMON=1 "$setup" daemon-pkg 2>/dev/null
exec 9>&-
daemon_pid=$(cat "$FAKE_STATE/daemon" 2>/dev/null)
if [ -z "$daemon_pid" ] || ! kill -0 "$daemon_pid" 2>/dev/null; then
  fail "a daemon" "the stand-in started none"
elif ! flock -n "$scratch/caller.lock" true || ! flock -n "$log" true; then
  fail "a daemon" "it holds a lock: $(ls -l /proc/"$daemon_pid"/fd | tail -n +2)"
else
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
((failed == 0 && passed > 0))
