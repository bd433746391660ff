#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need (Debian 12).
set -euo pipefail
packages=(
  build-essential cmake libgtest-dev clang
  libsdl2-dev libstb-dev libxdamage-dev
  xvfb x11-utils xdotool tmux
  dosbox dosbox-debug libunicorn-dev
  xxd python3 libclang-rt-14-dev
  lld-14 chromium-headless-shell
  lintian zip unzip man-db groff-base dpkg-dev file
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# sudo resets the environment, so the setting goes in through env.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
