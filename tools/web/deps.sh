#!/usr/bin/env bash
# Sets up the browser toolchain and builds SDL2, SDL2_image, SDL2_mixer and zlib for WebAssembly from
# Debian's source packages, into a cache outside the repository, once per set of versions.
#   tools/web/deps.sh      prints the prefix (include/, lib/, lib/pkgconfig/, BUILDINFO) on standard output
# Everything else goes to standard error. Exit status: 0 ready, 3 the packages cannot be reached from this
# machine (no root or sudo, or the archive answers nothing), anything else a real failure.
#
# One set-up at a time on a machine: the browser tests start together, and two package installers at once
# would trip over the package manager's lock. The lock is taken before anything is looked at or installed.
#
# Environment: LD_WEB_DEPS_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/legdoctor/web-deps),
#              LD_WEB_JOBS (parallel compiles, default nproc),
#              LD_WEB_SETUP_LOCK (the lock file, default ${TMPDIR:-/tmp}/legdoctor-web-setup.lock).
set -euo pipefail
exec 3>&1 1>&2

cache="${LD_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/legdoctor/web-deps}"
jobs="${LD_WEB_JOBS:-$(nproc)}"
# emcc needs Debian's node modules (acorn) on the module path.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

say() { echo "web-deps: $*"; }
unavailable() { say "$*"; exit 3; }

lockfile="${LD_WEB_SETUP_LOCK:-${TMPDIR:-/tmp}/legdoctor-web-setup.lock}"
exec 9>>"$lockfile"
chmod a+rw "$lockfile" 2>/dev/null || true
if ! flock -n 9; then
    say "waiting for another web set-up to finish"
    flock 9
fi

sudo=""
as_root() {
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || return 1
        sudo="sudo"
    fi
    $sudo "$@"
}

# A failed package command: the archive out of reach is no fault of ours (3); anything else is (1).
unreachable_re='could not resolve|temporary failure resolving|unable to connect|could not connect|connection (failed|timed out|refused)|network is unreachable|no route to host|unable to fetch|failed to fetch'
apt_run() { # apt_run WHAT COMMAND...
    local what="$1" out rc=0
    shift
    out="$(mktemp)"
    "$@" > "$out" 2>&1 || rc=$?
    cat "$out"
    if [ "$rc" -ne 0 ]; then
        if grep -Eqi "$unreachable_re" "$out"; then
            rm -f "$out"
            unavailable "$what: the package archive cannot be reached"
        fi
        rm -f "$out"
        say "$what failed ($rc)"
        exit 1
    fi
    rm -f "$out"
}

apt_updated=0
apt_update() {
    [ "$apt_updated" -eq 1 ] && return 0
    have_root || unavailable "cannot run apt-get update: need root or sudo"
    apt_run "apt-get update" as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt_updated=1
}
have_root() { [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null; }

# --- packages --------------------------------------------------------------------------------------------

missing=()
command -v emcc >/dev/null && [ -f /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake ] ||
    missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
# A node from another source may bring its own npm; Debian's npm would conflict with it.
command -v npm >/dev/null || missing+=(npm)
command -v chromium >/dev/null || missing+=(chromium)
command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
command -v python3 >/dev/null || missing+=(python3)
command -v lame >/dev/null || missing+=(lame)
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    apt_update
    # An update that reached nothing leaves the packages without a candidate.
    for p in "${missing[@]}"; do
        [[ "$(apt-cache policy "$p" 2>/dev/null)" =~ Candidate:\ [^\(] ]] ||
            unavailable "no package $p in the package lists (the archive cannot be reached)"
    done
    apt_run "installing ${missing[*]}" as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- source entries for Debian's main archive ---------------------------------------------------------------

# A stanza or line of the main archive (URI ending in /debian), not the security or other archives.
main_archive_re='[^[:space:]]*/debian/?'

has_deb_src() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        grep -Eq "^[[:space:]]*deb-src([[:space:]]+\[[^]]*\])?[[:space:]]+${main_archive_re}[[:space:]]" "$f" &&
            return 0
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v re="URIs:[[:space:]]*(.*[[:space:]])?${main_archive_re}([[:space:]]|$)" '
            BEGIN { RS = ""; found = 0 }
            /(^|\n)Types:[^\n]*deb-src/ && $0 ~ re && !/(^|\n)Enabled:[[:space:]]*no/ { found = 1 }
            END { exit found ? 0 : 1 }' "$f" && return 0
    done
    return 1
}

add_deb_src() {
    local tmp f codename
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v re="URIs:[[:space:]]*(.*[[:space:]])?${main_archive_re}([[:space:]]|$)" '
            BEGIN { RS = ""; ORS = "\n\n" }
            /(^|\n)Types:[^\n]*deb/ && $0 ~ re && !/(^|\n)Enabled:[[:space:]]*no/ {
                sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$tmp"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -nE "s#^[[:space:]]*deb(([[:space:]]+\[[^]]*\])?[[:space:]]+${main_archive_re}[[:space:]].*)#deb-src\1#p" \
            "$f" | sed -E 's/^/# one-line: /' >> "$tmp"
    done
    if grep -q '^# one-line: ' "$tmp"; then
        grep '^# one-line: ' "$tmp" | sed 's/^# one-line: //' |
            as_root tee /etc/apt/sources.list.d/legdoctor-deb-src.list >/dev/null
        sed -i '/^# one-line: /d' "$tmp"
    fi
    if ! grep -q '[^[:space:]]' "$tmp" && [ ! -f /etc/apt/sources.list.d/legdoctor-deb-src.list ]; then
        codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\n' \
            "$codename" "$codename" > "$tmp"
        [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
            echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >> "$tmp"
    fi
    if grep -q '[^[:space:]]' "$tmp"; then
        as_root tee /etc/apt/sources.list.d/legdoctor-deb-src.sources < "$tmp" >/dev/null
    fi
    rm -f "$tmp"
}

if ! has_deb_src; then
    say "adding source entries for Debian's main archive"
    have_root || unavailable "cannot add deb-src entries: need root or sudo"
    add_deb_src || { say "cannot add deb-src entries"; exit 1; }
    apt_updated=0
    apt_update
fi

# --- versions and the cache key ------------------------------------------------------------------------------

sources=(libsdl2 libsdl2-image libsdl2-mixer zlib)

# The newest version in the source lists, which apt-get source fetches.
declare -A version
read_versions() {
    local pkg v
    version=()
    while read -r pkg v; do
        if [ -z "${version[$pkg]:-}" ] || dpkg --compare-versions "$v" gt "${version[$pkg]}"; then
            version[$pkg]="$v"
        fi
    done < <(apt-cache showsrc --only-source "${sources[@]}" 2>/dev/null |
        awk '/^Package: /{p=$2} /^Version: /{print p, $2}')
    for pkg in "${sources[@]}"; do [ -n "${version[$pkg]:-}" ] || return 1; done
}
if ! read_versions; then
    apt_update
    read_versions || unavailable "no source packages ${sources[*]} in the apt lists"
fi

emcc_version="$(emcc -dumpversion)"
# The recipe is the build below; changes to the set-up above need no new build.
recipe="$(sed -n '/^# --- build ---/,$p' "$0" | sha256sum | cut -c1-10)"
key="sdl2-${version[libsdl2]}_image-${version[libsdl2-image]}_mixer-${version[libsdl2-mixer]}"
key="${key}_zlib-${version[zlib]}_emcc-${emcc_version}_r${recipe}"
key="$(echo "$key" | tr -c 'A-Za-z0-9._+\n-' '_')"
prefix="$cache/$key"

mkdir -p "$cache"

if [ -f "$prefix/.complete" ]; then
    touch "$prefix/.complete" # last used, for pruning
    echo "$prefix" >&3
    exit 0
fi

# --- build ---------------------------------------------------------------------------------------------------

start=$SECONDS
work="$(mktemp -d "$cache/.build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage/include/SDL2" "$stage/lib/pkgconfig" "$work/src"
log="$work/build.log"

say "fetching sources: ${sources[*]}"
for s in "${sources[@]}"; do
    (cd "$work/src" && apt-get source -qq --only-source "$s") >> "$log" 2>&1 || {
        tail -n 20 "$log"
        if tail -n 20 "$log" | grep -Eqi "$unreachable_re"; then
            unavailable "cannot fetch the source package $s ${version[$s]}: the archive cannot be reached"
        fi
        say "apt-get source $s failed"
        exit 1
    }
    [ -f "$work/src/${s}_${version[$s]#*:}.dsc" ] || { say "apt-get source $s did not fetch ${version[$s]}"; exit 1; }
done
srcdir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
sdl="$(srcdir libsdl2)"
img="$(srcdir libsdl2-image)"
mix="$(srcdir libsdl2-mixer)"
zlib="$(srcdir zlib)"

# Flags common to every library; each adds its own definitions.
cflags=(-O2 -DNDEBUG -fno-common)

# compile NAME SRCROOT FLAGS... -- FILES...: objects of FILES (relative to SRCROOT), then lib/libNAME.a
compile() {
    local name="$1" root="$2" out="$work/obj/$1"
    shift 2
    local flags=()
    while [ "$1" != "--" ]; do flags+=("$1"); shift; done
    shift
    [ $# -gt 0 ] || { say "no sources for $name in $root"; exit 1; }
    mkdir -p "$out"
    {
        echo "lib$name.a: emcc -c ${cflags[*]} ${flags[*]}" | sed "s#$work/src/#<src>/#g; s#$stage/#<prefix>/#g"
        printf '    %s\n' "$@"
    } >> "$stage/BUILDINFO"
    printf '%s\n' "$@" | ROOT="$root" OUT="$out" xargs -P "$jobs" -I{} sh -c \
        'src="$1"; shift; emcc -c "$ROOT/$src" -o "$OUT/$(echo "$src" | tr / _).o" "$@"' _ {} "${cflags[@]}" "${flags[@]}" \
        >> "$log" 2>&1 || { tail -n 40 "$log"; say "compiling $name failed"; exit 1; }
    emar rcs "$stage/lib/lib$name.a" "$out"/*.o
}

{
    echo "emcc $emcc_version"
    for s in "${sources[@]}"; do echo "$s ${version[$s]}"; done
    echo
} > "$stage/BUILDINFO"

# SDL2: its own static configuration for Emscripten (include/SDL_config_emscripten.h): the emscripten
# video (WebGL ES2 renderer and software renderer), audio, joystick, power, filesystem and locale backends,
# unix timer, threads disabled (generic thread stubs), dlopen loader, dummy sensor and haptic.
say "building SDL2 ${version[libsdl2]}"
sdl_files=()
while IFS= read -r f; do sdl_files+=("$f"); done < <(
    cd "$sdl/src" && ls ./*.c \
        atomic/*.c audio/*.c cpuinfo/*.c dynapi/*.c events/*.c file/*.c haptic/*.c joystick/*.c libm/*.c \
        locale/*.c misc/*.c power/*.c render/*.c sensor/*.c stdlib/*.c thread/*.c timer/*.c video/*.c \
        render/software/*.c render/opengles2/*.c video/yuv2rgb/*.c \
        audio/emscripten/*.c audio/disk/*.c audio/dummy/*.c video/emscripten/*.c \
        joystick/emscripten/*.c haptic/dummy/*.c sensor/dummy/*.c power/emscripten/*.c \
        filesystem/emscripten/*.c timer/unix/*.c thread/generic/*.c loadso/dlopen/*.c \
        locale/emscripten/*.c misc/emscripten/*.c | sed 's#^\./##')
compile SDL2 "$sdl/src" -I"$sdl/include" -I"$sdl/src" -- "${sdl_files[@]}"
cp "$sdl"/include/*.h "$stage/include/SDL2/"

say "building SDL2_image ${version[libsdl2-image]} (stb, PNG)"
img_files=()
while IFS= read -r f; do img_files+=("$f"); done < <(cd "$img" && ls IMG.c IMG_*.c | grep -v '^IMG_WIC\.c$')
compile SDL2_image "$img" -I"$stage/include/SDL2" -I"$img" -DLOAD_PNG -DUSE_STBIMAGE \
    -DSDL_IMAGE_SAVE_PNG=1 -DSDL_IMAGE_SAVE_JPG=0 -- "${img_files[@]}"
cp "$img/SDL_image.h" "$stage/include/SDL2/"

say "building SDL2_mixer ${version[libsdl2-mixer]} (wav, dr_mp3)"
compile SDL2_mixer "$mix" -I"$stage/include/SDL2" -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" \
    -DMUSIC_WAV -DMUSIC_MP3_DRMP3 -- \
    src/mixer.c src/music.c src/utils.c src/effect_position.c src/effect_stereoreverse.c \
    src/effects_internal.c src/codecs/load_aiff.c src/codecs/load_voc.c src/codecs/mp3utils.c \
    src/codecs/music_wav.c src/codecs/music_drmp3.c
cp "$mix/include/SDL_mixer.h" "$stage/include/SDL2/"

say "building zlib ${version[zlib]}"
compile z "$zlib" -I"$zlib" -DHAVE_UNISTD_H -DHAVE_STDARG_H -- \
    adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c inffast.c \
    inflate.c inftrees.c trees.c uncompr.c zutil.c
cp "$zlib/zlib.h" "$zlib/zconf.h" "$stage/include/"

# Link flags every program that links our SDL2 needs; a response file keeps the $ away from build tools.
echo "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['\$autoResumeAudioContext','\$dynCall']" > "$stage/lib/sdl2-link.rsp"
{
    echo
    echo "link: @lib/sdl2-link.rsp = $(cat "$stage/lib/sdl2-link.rsp")"
} >> "$stage/BUILDINFO"

sdl_ver="$(sed -nE 's/^([0-9.]+).*/\1/p' <<<"${version[libsdl2]}")"
img_ver="$(sed -nE 's/^([0-9.]+).*/\1/p' <<<"${version[libsdl2-image]}")"
mix_ver="$(sed -nE 's/^([0-9.]+).*/\1/p' <<<"${version[libsdl2-mixer]}")"
zlib_ver="$(sed -nE 's/^([0-9]+:)?([0-9.]+[0-9]).*/\2/p' <<<"${version[zlib]}")"
pc() { # name version requires cflags libs
    printf 'prefix=%s\nName: %s\nDescription: %s for the browser\nVersion: %s\nRequires: %s\nCflags: %s\nLibs: %s\n' \
        "$prefix" "$1" "$1" "$2" "$3" "$4" "$5" > "$stage/lib/pkgconfig/$1.pc"
}
pc sdl2 "$sdl_ver" "" "-I\${prefix}/include/SDL2" "\${prefix}/lib/libSDL2.a @\${prefix}/lib/sdl2-link.rsp"
pc SDL2_image "$img_ver" "sdl2" "-I\${prefix}/include/SDL2" "\${prefix}/lib/libSDL2_image.a"
pc SDL2_mixer "$mix_ver" "sdl2" "-I\${prefix}/include/SDL2" "\${prefix}/lib/libSDL2_mixer.a"
pc zlib "$zlib_ver" "" "-I\${prefix}/include" "\${prefix}/lib/libz.a"
{
    echo "set(LD_WEB_SDL2_VERSION \"$sdl_ver\")"
    echo "set(LD_WEB_SDL2_IMAGE_VERSION \"$img_ver\")"
    echo "set(LD_WEB_SDL2_MIXER_VERSION \"$mix_ver\")"
    echo "set(LD_WEB_ZLIB_VERSION \"$zlib_ver\")"
} > "$stage/versions.cmake"

cp "$log" "$stage/build.log"
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
say "built $prefix in $((SECONDS - start)) s"
# Builds for other versions or recipes that no checkout has used for a month.
find "$cache" -mindepth 2 -maxdepth 2 -name .complete -mtime +30 -printf '%h\n' | while IFS= read -r old; do
    if [ "$old" != "$prefix" ]; then rm -rf "$old"; say "pruned $old"; fi
done
echo "$prefix" >&3
