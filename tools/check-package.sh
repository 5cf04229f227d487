#!/usr/bin/env bash
# Checks Tesserine as a desktop application and as a Debian package:
# - the desktop entry and the AppStream metainfo pass their validators;
# - tools/build-package.sh builds the .deb in BUILD_DIR (default build/package), with
#   Debian's build flags; the .deb holds the executable, the desktop entry, the metainfo,
#   every icon size, the manual page and the copyright file;
# - lintian finds no error and no hardening tag in it (the rest is listed);
# - the AppStream data composed from the installed files reads back whole in English and in
#   Chinese (tools/check_appstream.py);
# - configuring works without Debian's copyright files and font paths, given by cache
#   variables instead;
# - the Flatpak manifest is valid and keeps the sandbox shut (tools/check_flatpak.py);
# - with CHECK_REPRODUCIBLE=1, a second build in another folder (BUILD_DIR-again) gives a
#   byte-identical .deb.
# Usage: tools/check-package.sh [BUILD_DIR]
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$repo_root/build/package}"
"$repo_root/tools/install-deps.sh" --package-checks

app_id=$(sed -n 's/^set(TESSERINE_APP_ID "\(.*\)")$/\1/p' "$repo_root/CMakeLists.txt")
[ -n "$app_id" ] || { echo "no TESSERINE_APP_ID in CMakeLists.txt" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== desktop-file-validate"
desktop-file-validate "$repo_root/packaging/$app_id.desktop"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$repo_root/packaging/$app_id.metainfo.xml"

echo "== the Flatpak manifest, as far as it can be checked without building it"
python3 "$repo_root/tools/check_flatpak.py" "$repo_root/packaging/flatpak/$app_id.json" "$app_id"

echo "== tools/build-package.sh $build_dir"
deb=$("$repo_root/tools/build-package.sh" "$build_dir" | tail -n 1)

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
echo "Built-Using: $(dpkg-deb --field "$deb" Built-Using)"

echo "== lintian"
# Errors fail, and so does any hardening tag; the rest is listed.
lintian --fail-on error --display-info "$deb" 2>&1 | grep -v 'running with root privileges' \
  | tee "$work/lintian.txt"
if grep -q 'hardening-' "$work/lintian.txt"; then
  echo "lintian found the executable built without Debian's hardening flags" >&2
  exit 1
fi

echo "== AppStream data composed from the package, read back"
dpkg-deb -x "$deb" "$work/root"
appstreamcli compose --no-net --origin=tesserine --result-root="$work/composed" \
  --prefix=/usr "$work/root" > "$work/compose.log" 2>&1 || { cat "$work/compose.log"; exit 1; }
python3 "$repo_root/tools/check_appstream.py" \
  "$work/composed/usr/share/swcatalog/xml/tesserine.xml.gz" "$app_id"

echo "== configure without Debian's paths"
mkdir -p "$work/fonts"
cp /usr/share/fonts/truetype/noto/NotoSans-{Regular,Bold,Italic,BoldItalic}.ttf "$work/fonts/"
cp /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf "$work/fonts/"
portable=(-DTESSERINE_NOTO_DIR="$work/fonts"
          -DTESSERINE_MATERIAL_ICONS_FONT="$work/fonts/MaterialIcons-Regular.ttf")
for id in QTBASE QTDECLARATIVE CMARK_GFM GIFLIB NOTO_SANS NOTO_SANS_CJK MATERIAL_ICONS; do
  portable+=("-DTESSERINE_COPYRIGHT_$id=$work/absent/copyright")
done
cmake -S "$repo_root" -B "$work/portable" -G Ninja -DTESSERINE_BUILD_TESTS=OFF "${portable[@]}" \
  > "$work/portable.log" 2>&1 || { cat "$work/portable.log"; exit 1; }
noto_text=$(find "$work/portable" -path '*/licenses/noto-sans.txt' | head -n 1)
[ -n "$noto_text" ] && grep -q 'License: OFL-1.1' "$noto_text"
echo "configured with the fonts and licence texts given by cache variables"

if [ "${CHECK_REPRODUCIBLE:-0}" = 1 ]; then
  # Beside the first, so at the same depth: moc's output includes the headers by paths
  # relative to the build folder, and those paths reach the debug information that the
  # build id is a hash of (a package build happens in a folder of one depth, /build/...).
  echo "== a second build, in another folder beside the first"
  again="${build_dir%/}-again"
  rm -rf "$again"
  second=$("$repo_root/tools/build-package.sh" "$again" | tail -n 1)
  if cmp -s "$deb" "$second"; then
    echo "the two builds are byte-identical: $(sha256sum "$deb" | cut -d' ' -f1)"
    rm -rf "$again"
  else
    echo "the second build differs from the first" >&2
    exit 1
  fi
fi
echo "package checks passed: $deb"
