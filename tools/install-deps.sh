#!/usr/bin/env bash
# Installs the Debian packages Tesserine needs, by purpose, and only those that are missing:
#   (no option)       building and running the application
#   --test            and the test suite: clang and its sanitizer runtime for the sanitized
#                     development build, the benchmarks' libraries for the release build
#   --ci              and what CI runs beside the suite: the format check, shellcheck, Xvfb
#                     and xdotool for the soak, and the package checks
#   --package-checks  building and running, and the Debian package's checks
# As root it installs directly; otherwise through sudo, and says so when sudo is missing.
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-shadertools-dev qt6-svg-dev
  libgl1-mesa-dev libvulkan-dev libxkbcommon-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtqml
  qml6-module-qtqml-workerscript qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform qml6-module-qt-labs-qmlmodels qml6-module-qtqml-models
  libcmark-gfm-dev libcmark-gfm-extensions-dev
  libgif-dev
  fonts-noto-core fonts-noto-cjk fonts-material-design-icons-iconfont fonts-dejavu-core
)
test_packages=(
  clang libclang-rt-14-dev libbenchmark-dev libx11-dev libxext-dev libxtst-dev
)
ci_packages=(
  clang-format git shellcheck
  xvfb xauth xdotool imagemagick
  dbus at-spi2-core python3-pyatspi
)
package_check_packages=(
  desktop-file-utils appstream appstream-compose dpkg-dev file lintian
)

packages=("${run_packages[@]}")
for option in "$@"; do
  case "$option" in
    --test) packages+=("${test_packages[@]}") ;;
    --ci) packages+=("${test_packages[@]}" "${ci_packages[@]}" "${package_check_packages[@]}") ;;
    --package-checks) packages+=("${package_check_packages[@]}") ;;
    *) echo "tools/install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed: run this script as root" >&2
    echo "(su -c tools/install-deps.sh), or install sudo first (su -c 'apt-get install sudo')." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
