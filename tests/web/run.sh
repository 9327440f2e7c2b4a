#!/usr/bin/env bash
# The browser tests: the screenshot reader's own tests, then a built page driven in Debian's headless Chromium.
#   tests/web/run.sh [--build-dir DIR]       builds the probe (tools/web/build-probe.sh) into DIR and checks it
#   tests/web/run.sh --game [--build-dir DIR] [--assets DIR]
#                                            builds the game (./web.sh --out DIR/site --build-dir DIR/cmake,
#                                            packing the built assets folder when given), plays the site
#                                            served by ./web.sh serve by game.checks.json, checks its shape
#                                            in four windows by shape.checks.json and its sound switch, and
#                                            that it installs and plays offline by offline.checks.json (on
#                                            the test's own server, which counts what it sends)
#   tests/web/run.sh PAGE_DIR CHECKS.json    checks another built page, e.g. build/web tests/web/game.checks.json
# Exits 0 with "skipped: <reason>" only when the packages cannot be reached from this machine (the set-up
# exits 3, or npm's registry does not answer), and never under CI (CI=true): there that fails the run.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build=""
game=0
assets=""
page=""
checks=""
more_checks=()
own_server_checks=()
url=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build="$2"; shift 2 ;;
        --game) game=1; shift ;;
        --assets) assets="$2"; shift 2 ;;
        *) if [ -z "$page" ]; then page="$1"; elif [ -z "$checks" ]; then checks="$1"; else
               echo "usage: run.sh [--build-dir DIR] [PAGE_DIR CHECKS.json]" >&2; exit 2; fi
           shift ;;
    esac
done
if { [ -n "$page" ] && [ -z "$checks" ]; } || { [ "$game" -eq 1 ] && [ -n "$page" ]; }; then
    echo "usage: run.sh [--build-dir DIR] [PAGE_DIR CHECKS.json] | run.sh --game [--build-dir DIR] [--assets DIR]" >&2
    exit 2
fi
[ -n "$build" ] || build="$root/build/$([ "$game" -eq 1 ] && echo web || echo web-probe)"

skip() {
    if [ "${CI:-}" = true ]; then
        echo "web: $* (under CI the browser tests must run)"
        exit 1
    fi
    echo "skipped: $*"
    exit 0
}
mkdir -p "$build"
log="$build/run-setup.log"

rc=0
"$root/tools/web/deps.sh" > /dev/null 2> "$log" || rc=$?
if [ "$rc" -eq 3 ]; then
    skip "$(tail -n 1 "$log")"
elif [ "$rc" -ne 0 ]; then
    cat "$log"
    echo "web: setting up the web dependencies failed ($rc)"
    exit 1
fi

# playwright-core from the lock file, reinstalled when the lock changes; one installer at a time, as the
# probe's and the game's tests may start together.
exec 8> "${TMPDIR:-/tmp}/legdoctor-web-npm.lock"
flock 8
stamp="$here/node_modules/.legdoctor-lock"
lock_sum="$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)"
if [ ! -f "$here/node_modules/playwright-core/package.json" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$lock_sum" ]; then
    if ! (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >> "$log" 2>&1; then
        tail -n 20 "$log"
        if npm ping >> "$log" 2>&1; then
            echo "web: npm ci failed with the registry in reach"
            exit 1
        fi
        skip "cannot reach npm's registry for playwright-core"
    fi
    echo "$lock_sum" > "$stamp"
fi
flock -u 8

node --test "$here/png.test.mjs" "$here/offline.test.mjs" "$here/packs.test.mjs" || { echo "web: the screenshot reader's or the service worker's tests failed"; exit 1; }

if [ "$game" -eq 1 ]; then
    rc=0
    start=$SECONDS
    "$root/web.sh" --out "$build/site" --build-dir "$build/cmake" ${assets:+--assets "$assets"} 2>> "$log" || rc=$?
    if [ "$rc" -eq 3 ]; then
        skip "$(tail -n 1 "$log")"
    elif [ "$rc" -ne 0 ]; then
        tail -n 40 "$log"
        echo "web: building the game failed ($rc)"
        exit 1
    fi
    echo "web: game built in $((SECONDS - start)) s"
    page="$build/site"
    checks="$here/game.checks.json"
    more_checks=("$here/shape.checks.json" "$here/sound-kept.checks.json" "$here/sound-refused.checks.json")
    # The first visit's downloads are counted by the test's own server, which answers as a static host does.
    own_server_checks=("$here/offline.checks.json")
    # Played as hosted: from ./web.sh serve, which must hand out the site and nothing else.
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    "$root/web.sh" serve "$port" --out "$page" 2>> "$log" &
    server=$!
    trap 'kill "$server" 2>/dev/null' EXIT
    for _ in $(seq 50); do
        python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=1)' \
            "http://127.0.0.1:$port/index.html" 2>/dev/null && break
        sleep 0.2
    done
    url=(--url "http://127.0.0.1:$port/")
elif [ -z "$page" ]; then
    rc=0
    page="$("$root/tools/web/build-probe.sh" "$build" 2>> "$log")" || rc=$?
    if [ "$rc" -eq 3 ]; then
        skip "$(tail -n 1 "$log")"
    elif [ "$rc" -ne 0 ]; then
        tail -n 40 "$log"
        echo "web: building the probe failed ($rc)"
        exit 1
    fi
    checks="$here/probe.checks.json"
fi

shots="${build:-$page}/shots"
rm -rf "$shots"
status=0
for c in "$checks" "${more_checks[@]}"; do
    echo "web: $(basename "$c")"
    node "$here/browser-test.mjs" "$page" "$c" --shots "$shots" "${url[@]}" || status=1
done
for c in "${own_server_checks[@]}"; do
    echo "web: $(basename "$c")"
    node "$here/browser-test.mjs" "$page" "$c" --shots "$shots" || status=1
done
exit $status
