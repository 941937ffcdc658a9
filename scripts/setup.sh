#!/usr/bin/env bash
# Installs every Debian package Kavrilo needs to build, test, benchmark and fuzz.
# Runs as root or through sudo; does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev
  qt6-qpa-plugins libqt6opengl6-dev
  libcurl4-openssl-dev libjpeg-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  rapidjson-dev libsimdjson-dev nlohmann-json3-dev
  xvfb xauth python3 python3-pyftpdlib fonts-dejavu-core fonts-wqy-microhei locales
  desktop-file-utils appstream dpkg-dev
)

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

# Tests check that numbers in JSON text ignore a locale with a decimal comma.
ensure_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_comma_locale
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_comma_locale
