#!/usr/bin/env bash
# Installs what building, testing, the command and the Python module need on
# Debian 12: the command links libsodium; the tests check against libgcrypt
# and nettle.
#   bash scripts/setup.sh [extra-package ...]
set -euo pipefail
packages=(cmake make ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libsodium-dev
  libgcrypt20-dev nettle-dev python3-dev pybind11-dev python3-pytest python3-numpy python3-setuptools python3-wheel
  python3-venv "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
sudo=()
((EUID == 0)) || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
