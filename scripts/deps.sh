#!/usr/bin/env bash
# Installs what building and testing Quorrel needs on Debian 12, as root.
# Idempotent: only packages that are missing are installed.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake make g++ googletest file git
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64 fonts-wine
  xvfb x11-utils xdotool imagemagick
  clang
)
# 32-bit Wine, for machines that can run i386 code (the shipped exe is i686).
i386_packages=(wine32:i386)

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    sudo_cmd=(sudo)
  else
    echo "deps: not root and no sudo; cannot install packages" >&2
    exit 1
  fi
fi

installed() {
  dpkg -s "$1" 2>/dev/null | grep -q '^Status: install ok installed'
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

need_update=0
if [[ $(dpkg --print-architecture) == amd64 ]]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "deps: enabling the i386 architecture"
    "${sudo_cmd[@]}" dpkg --add-architecture i386
    need_update=1
  fi
  for p in "${i386_packages[@]}"; do
    installed "$p" || missing+=("$p")
  done
fi

if [[ ${#missing[@]} -eq 0 && $need_update -eq 0 ]]; then
  echo "deps: all packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
if [[ ${#missing[@]} -gt 0 ]]; then
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
echo "deps: done"
