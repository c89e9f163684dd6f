#!/usr/bin/env bash
# Installs the Debian packages that building and testing Ombrel need (Debian 12).
# Run as root or with sudo; does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-translations-l10n libsqlite3-dev libexiv2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-utils python3
  exiv2 imagemagick mdbtools mdbtools-dev gpsbabel xtide-coastline
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
