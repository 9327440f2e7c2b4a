#!/usr/bin/env bash
# Installs the Debian packages the build, the content and the tests need, when any is missing.
# Everything it prints goes to standard error.
set -euo pipefail
exec 1>&2

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-bin sox libsox-fmt-mp3 lame espeak-ng festival festvox-us-slt-hts python3
    openjdk-17-jdk-headless
    xvfb
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}"; exit 1; }
    sudo="sudo"
fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
