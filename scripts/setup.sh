#!/usr/bin/env bash
# Installs what the build and the tests need, where it is missing (Debian).
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev googletest libbenchmark-dev
          python3-ezdxf fp-utils zip zlib1g-dev clang clang-format libclang-rt-14-dev
          libpng-dev libagg-dev pkg-config libassimp-dev libmeshoptimizer-dev libpugixml-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
