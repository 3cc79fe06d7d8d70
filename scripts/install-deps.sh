#!/usr/bin/env bash
# Installs every Debian package the build and the tests need; with the
# argument "fuzz" also clang and its libFuzzer runtime, which only the fuzz
# preset (scripts/fuzz.sh) uses. Idempotent: when everything is present it
# prints nothing and touches nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libtiff-dev libtiff-tools libpng-dev libexpat1-dev
  libjpeg62-turbo-dev libopenjp2-7-dev libopenjp2-tools python3-pil
  libglib2.0-dev libgtk-3-dev libcairo2-dev libpango1.0-dev libfontconfig-dev
  libharfbuzz-dev libfreetype-dev python3-fonttools
  liblcms2-dev libgs-common icc-profiles-free fonts-dejavu-core
  xvfb xauth locales imagemagick openbox xdotool x11-utils xclip
  qpdf poppler-utils python3 ghostscript libpoppler-glib-dev
  libcurl4-openssl-dev openssl curl
  xdg-utils shared-mime-info desktop-file-utils libglib2.0-bin
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests write numbers under a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
