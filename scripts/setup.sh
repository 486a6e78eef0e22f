#!/usr/bin/env bash
# Installs what building, testing and the command need on Debian 12.
#   bash scripts/setup.sh [extra-package ...]
set -euo pipefail
packages=(cmake make ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nettle-dev libgcrypt20-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
sudo=()
((EUID == 0)) || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
