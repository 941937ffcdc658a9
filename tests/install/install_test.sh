#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what an owner's desktop gets: both
# programs, answering from where they were installed, the samples, and the menu entry, icon
# and metainfo, validated by the desktop's own tools when they are installed (else the test
# is skipped after the other checks, with status 77).
set -euo pipefail
build=$1 version=$2 id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAILED: $*" >&2; exit 1; }
for f in bin/kavrilo bin/kavrilo-cli share/applications/$id.desktop \
         share/icons/hicolor/scalable/apps/$id.svg share/metainfo/$id.metainfo.xml; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/kavrilo" ] && [ -x "$prefix/bin/kavrilo-cli" ] || fail "a program is not executable"
[ "$("$prefix/bin/kavrilo" --version)" = "kavrilo $version" ] || fail "kavrilo --version"
[ "$("$prefix/bin/kavrilo-cli" --version)" = "kavrilo-cli $version" ] || fail "kavrilo-cli --version"
# The samples are profiles the installed program lists.
samples="$prefix/share/kavrilo/samples"
count=$(ls "$samples"/*.json | wc -l)
[ "$count" -gt 0 ] || fail "no samples in $samples"
"$prefix/bin/kavrilo-cli" list "$samples" | head -1 | grep -q "| $count profiles in samples" ||
  fail "the installed samples do not list"
grep -qx "Exec=kavrilo" "$prefix/share/applications/$id.desktop" || fail "Exec is not kavrilo"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "Icon is not $id"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not name version $version"

missing=()
if command -v desktop-file-validate >/dev/null; then
  said=$(desktop-file-validate "$prefix/share/applications/$id.desktop") ||
    fail "desktop-file-validate: $said"
  ! grep -q "warning:" <<<"$said" || fail "desktop-file-validate: $said"
else
  missing+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate"
else
  missing+=(appstreamcli)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "not installed, so not validated: ${missing[*]} (scripts/setup.sh installs them)"
  exit 77
fi
echo "installed and validated in $prefix"
