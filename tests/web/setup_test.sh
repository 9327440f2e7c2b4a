#!/usr/bin/env bash
# The web set-up's verdicts, on a package archive that cannot be reached and on one that is broken:
#   tests/web/setup_test.sh
# Chromium is hidden from PATH so that the set-up must ask the package manager, which is pointed (through
# APT_CONFIG) at lists and a status of its own: nothing installed, and an archive on a closed local port or
# a malformed source list. Only the first may be a skip, and never under CI; the second is a failure.
# Nothing of the machine's own package state is read or changed. Last, the lock: a set-up started while
# another holds it waits, and has looked at nothing, until it is free.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
command -v apt-get >/dev/null || { echo "setup_test: no apt-get here"; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/bin"
for f in /usr/bin/*; do
    case "$(basename "$f")" in chromium | chromium-browser) ;; *) ln -s "$f" "$tmp/bin/" ;; esac
done

apt_dir() { # apt_dir NAME SOURCE-LINE: a package manager world of its own
    local d="$tmp/$1"
    mkdir -p "$d/lists/partial" "$d/cache/archives/partial" "$d/parts"
    echo "$2" > "$d/sources.list"
    : > "$d/status"
    cat > "$d/apt.conf" <<CONF
Dir::Etc::sourcelist "$d/sources.list";
Dir::Etc::sourceparts "$d/parts";
Dir::State::lists "$d/lists";
Dir::State::status "$d/status";
Dir::Cache "$d/cache";
Acquire::Retries "0";
CONF
    echo "$d/apt.conf"
}
unreachable="$(apt_dir unreachable "deb http://127.0.0.1:9/debian bookworm main")"
broken="$(apt_dir broken "deb this-is-no-archive")"

failures=0
check() { # check WHAT WANT GOT
    if [ "$2" = "$3" ]; then echo "ok    $1"; else echo "FAIL  $1: $3, not $2"; failures=$((failures + 1)); fi
}
in_world() { # in_world APT_CONFIG COMMAND...: with chromium hidden and a lock and caches of this test's own
    local conf="$1"
    shift
    env PATH="$tmp/bin:/usr/sbin:/sbin" APT_CONFIG="$conf" LD_WEB_SETUP_LOCK="$tmp/lock" \
        LD_WEB_DEPS_CACHE="$tmp/cache" "$@"
}

for world in unreachable broken; do
    conf="$unreachable"
    [ "$world" = broken ] && conf="$broken"
    rc=0
    in_world "$conf" bash "$root/tools/web/deps.sh" > /dev/null 2> "$tmp/$world.deps.err" || rc=$?
    check "$world archive: the set-up's exit status" "$([ "$world" = unreachable ] && echo 3 || echo 1)" "$rc"
    for ci in "" true; do
        rc=0
        in_world "$conf" env CI="$ci" bash "$here/run.sh" --build-dir "$tmp/build-$world" > "$tmp/out" 2>&1 || rc=$?
        skipped=no
        grep -q '^skipped: ' "$tmp/out" && skipped=yes
        if [ "$world" = unreachable ] && [ -z "$ci" ]; then
            check "$world archive, not under CI: skipped" "0 yes" "$rc $skipped"
        else
            check "$world archive${ci:+, CI=$ci}: fails" "failed no" "$([ "$rc" -ne 0 ] && echo failed || echo passed) $skipped"
        fi
    done
done
# One set-up at a time: while another holds the lock, the set-up waits before it looks at anything.
exec 7>> "$tmp/lock"
flock 7
in_world "$unreachable" bash "$root/tools/web/deps.sh" > /dev/null 2> "$tmp/waiting.err" &
waiter=$!
for _ in $(seq 100); do [ -s "$tmp/waiting.err" ] && break; sleep 0.1; done
sleep 0.5
check "while the lock is held: still waiting" "running" "$(kill -0 "$waiter" 2>/dev/null && echo running || echo ended)"
check "while the lock is held: nothing looked at" "web-deps: waiting for another web set-up to finish" "$(cat "$tmp/waiting.err")"
flock -u 7
rc=0
wait "$waiter" || rc=$?
check "once the lock is free: the set-up goes on" 3 "$rc"

[ "$failures" -eq 0 ] || { tail -n 5 "$tmp"/*.deps.err; exit 1; }
echo "setup_test: one set-up at a time; skips only where the archive cannot be reached, and never under CI"
