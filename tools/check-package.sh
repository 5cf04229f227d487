#!/usr/bin/env bash
# Checks Tesserine as a desktop application and builds its Debian package from a built build
# folder: the desktop entry and the AppStream metainfo pass their validators; "cpack -G DEB"
# builds the .deb; the .deb holds the executable, the desktop entry, the metainfo, every icon
# size, the manual page and the copyright file; lintian finds no error in it (its warnings
# are printed, not fatal).
# Usage: tools/check-package.sh BUILD_DIR
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(cd "${1:?usage: tools/check-package.sh BUILD_DIR}" && pwd)"
"$repo_root/tools/install-deps.sh"

app_id=$(sed -n 's/^set(TESSERINE_APP_ID "\(.*\)")$/\1/p' "$repo_root/CMakeLists.txt")
[ -n "$app_id" ] || { echo "no TESSERINE_APP_ID in CMakeLists.txt" >&2; exit 1; }

echo "== desktop-file-validate"
desktop-file-validate "$repo_root/packaging/$app_id.desktop"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$repo_root/packaging/$app_id.metainfo.xml"

echo "== cpack -G DEB"
rm -f "$build_dir"/tesserine_*.deb
(cd "$build_dir" && cpack -G DEB)
debs=("$build_dir"/tesserine_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb in $build_dir" >&2; exit 1; }
deb="${debs[0]}"

echo "== files of $(basename "$deb")"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
echo "$contents"
required=(
  ./usr/bin/tesserine
  "./usr/share/applications/$app_id.desktop"
  "./usr/share/metainfo/$app_id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  ./usr/share/man/man1/tesserine.1.gz
  ./usr/share/doc/tesserine/copyright
  ./usr/share/doc/tesserine/changelog.gz
)
for size in 16 32 48 64 128 256; do
  required+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
missing=0
for path in "${required[@]}"; do
  if ! grep -qxF "$path" <<<"$contents"; then
    echo "missing from the package: $path" >&2
    missing=1
  fi
done
[ $missing -eq 0 ]
echo "Depends: $(dpkg-deb --field "$deb" Depends)"

echo "== lintian"
# Errors fail; warnings and the rest are listed.
lintian --fail-on error --display-info "$deb"
echo "package checks passed: $deb"
